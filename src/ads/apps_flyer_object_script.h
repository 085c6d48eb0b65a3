#pragma once
// Starts the attribution SDK when its scene object starts, and logs the conversion callbacks it
// receives. Persistent; lives on an object of the loading scene. Main thread only.
#include <string>

#include "platform/core/component.h"
#include "platform/sdk/attribution_sdk.h"

namespace ads {

class AppsFlyerObjectScript : public engine::Component, public engine::ConversionDataReceiver {
public:
    // The program's attribution SDK; tests hand in their own.
    AppsFlyerObjectScript();
    explicit AppsFlyerObjectScript(engine::AttributionSdk& sdk);

    // Scene settings ("AppsFlyerObjectScript.devKey" ...), read when the component is made.
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = false;

    void Start() override;
    void OnDestroy() override;

    void DidReceiveConversionData(const std::string& conversionData) override;
    void DidReceiveConversionDataWithError(const std::string& error) override;
    void OnAppOpenAttribution(const std::string& attributionData) override;
    void OnAppOpenAttributionFailure(const std::string& error) override;

private:
    engine::AttributionSdk* sdk_;
};

}  // namespace ads
