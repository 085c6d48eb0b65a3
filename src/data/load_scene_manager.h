#pragma once
// Controller of the loading scene: makes sure the store holds a usable profile and daily login
// record before any other scene runs, fills the loading bar for two seconds, then loads
// "MainHome".
#include <functional>
#include <string_view>

#include "platform/core/component.h"

namespace data {

class LoadSceneManager : public engine::Component {
public:
    float countDown = 2.0f;  // [Units: s] scene setting
    // Told the bar's fill (0..1) each frame; the loading screen sets it, so data stays free of UI.
    std::function<void(float)> onProgress;

    void Start() override;
    void Update() override;

    // First start: a new profile; after an application update: the profile rebuilt; and a daily
    // login record when there is none.
    void InitPlayerData();
    // Whether the stored profile was built by an older version of the application.
    bool CheckUpdateVersion();

    // The version rule on two texts: the first two "."-separated parts compared as numbers,
    // major first. A part reads as its leading decimal digits; a missing part or one without
    // leading digits reads as 0.
    static bool IsUpdate(std::string_view storedVersion, std::string_view appVersion);

private:
    bool _sceneRequested = false;
};

}  // namespace data
