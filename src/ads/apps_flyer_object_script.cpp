#include "ads/apps_flyer_object_script.h"

#include "platform/core/engine.h"
#include "platform/core/settings.h"

namespace ads {

// A component is made before it joins its object: the engine building it is the running one.
AppsFlyerObjectScript::AppsFlyerObjectScript()
    : AppsFlyerObjectScript(engine::AttributionSdk::Get(engine::Engine::Current())) {}

AppsFlyerObjectScript::AppsFlyerObjectScript(engine::AttributionSdk& sdk) : sdk_(&sdk) {
    const engine::Settings& settings = engine::Settings::Get(engine::Engine::Current());
    devKey = settings.GetString("AppsFlyerObjectScript.devKey");
    appID = settings.GetString("AppsFlyerObjectScript.appID");
    isDebug = settings.GetBool("AppsFlyerObjectScript.isDebug");
    getConversionData = settings.GetBool("AppsFlyerObjectScript.getConversionData");
}

void AppsFlyerObjectScript::Start() {
    sdk_->SetIsDebug(isDebug);
    // With getConversionData off the SDK gets no receiver here, so this call gives it nothing to
    // deliver conversion callbacks to.
    sdk_->InitSdk(devKey, appID, getConversionData ? this : nullptr);
    sdk_->StartSdk();
}

// The SDK outlives this component; a callback still queued must not reach it.
void AppsFlyerObjectScript::OnDestroy() {
    sdk_->DetachReceiver(this);
}

void AppsFlyerObjectScript::DidReceiveConversionData(const std::string& conversionData) {
    sdk_->LogLine("didReceiveConversionData", conversionData);
}

void AppsFlyerObjectScript::DidReceiveConversionDataWithError(const std::string& error) {
    sdk_->LogLine("didReceiveConversionDataWithError", error);
}

void AppsFlyerObjectScript::OnAppOpenAttribution(const std::string& attributionData) {
    sdk_->LogLine("onAppOpenAttribution", attributionData);
}

void AppsFlyerObjectScript::OnAppOpenAttributionFailure(const std::string& error) {
    sdk_->LogLine("onAppOpenAttributionFailure", error);
}

}  // namespace ads
