/*
 * Checks how the attribution script starts its SDK and handles conversion data, and that the
 * loading scene's ad objects stay single. The script acts on an engine tick, while SDK callbacks
 * arrive on a separate SDK tick, so the tests step both by hand.
 */
#include "ads/apps_flyer_object_script.h"

#include <gtest/gtest.h>

#include "ads/ads_setup.h"
#include "ads/iron_source_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace {

// The settings go in before the component is added, so they are in place when the script starts on
// the next engine tick.
ads::AppsFlyerObjectScript& AddScript(engine::Engine& e, engine::AttributionSdk& sdk, bool conversion) {
    engine::Settings::Get(e).Set("AppsFlyerObjectScript.devKey", "dev-key");
    engine::Settings::Get(e).Set("AppsFlyerObjectScript.appID", "id123");
    engine::Settings::Get(e).Set("AppsFlyerObjectScript.isDebug", true);
    engine::Settings::Get(e).Set("AppsFlyerObjectScript.getConversionData", conversion);
    return e.CreateObject("AppsFlyerObjectScript").AddComponent<ads::AppsFlyerObjectScript>(sdk);
}

TEST(AppsFlyerObjectScriptTest, StartsTheSdkAndLogsConversionDataOnlyWhenAsked) {
    for (bool conversion : {false, true}) {
        engine::Engine e;
        engine::AttributionSdk sdk;
        engine::LogCapture log;
        AddScript(e, sdk, conversion);
        e.Tick(1.0f / 60.0f);
        EXPECT_TRUE(sdk.IsStarted());
        EXPECT_TRUE(sdk.IsDebug());
        EXPECT_EQ(sdk.AppId(), "id123");
        sdk.Tick();
        // Compares with the flag instead of expecting true, so the round without conversion data
        // also proves that the line is absent.
        EXPECT_EQ(log.Contains("AttributionSdk: didReceiveConversionData: {"), conversion) << conversion;
    }
}

TEST(AppsFlyerObjectScriptTest, CallbacksQueuedWhenTheObjectGoesAreDropped) {
    engine::AttributionSdk sdk;
    engine::LogCapture log;
    {
        // The engine, and the script with it, ends with this block while the SDK lives on with
        // conversion data still queued. The SDK tick after the block would deliver it.
        engine::Engine e;
        AddScript(e, sdk, true);
        e.Tick(1.0f / 60.0f);
    }
    sdk.Tick();
    EXPECT_FALSE(log.Contains("didReceiveConversionData"));
}

TEST(AdsSetupTest, LoadingSceneObjectsAreMadeOnceAndSurviveSceneChanges) {
    engine::Engine e;
    e.RegisterScene("Loading", [](engine::Engine& engine) { ads::BuildLoadingSceneObjects(engine); });
    e.RegisterScene("MainHome", [](engine::Engine&) {});
    e.LoadScene("Loading");
    e.Tick(1.0f / 60.0f);
    e.LoadScene("MainHome");
    e.Tick(1.0f / 60.0f);
    // The second visit runs the scene builder again, so a builder that added its objects blindly
    // would leave two of each.
    e.LoadScene("Loading");
    e.Tick(1.0f / 60.0f);
    EXPECT_EQ(e.FindObjectsOfType<ads::IronSourceManager>().size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<ads::AppsFlyerObjectScript>().size(), 1u);
    EXPECT_EQ(&ads::IronSourceManager::Instance(), e.FindObjectOfType<ads::IronSourceManager>());
    EXPECT_TRUE(ads::ManagerState(e)["requests"].is_array());
}

}  // namespace
