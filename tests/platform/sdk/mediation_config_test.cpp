/*
 * Checks the two ways ad settings come in and how each treats bad values. Settings loaded as text
 * fall back to defaults and log the problem, so a bad entry does not stop the start. A driver
 * command is refused with an error that names the field, and a good one changes just the fields it
 * carries.
 */
#include "platform/sdk/mediation_config.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine {
namespace {

TEST(MediationConfigTest, ReadsTheAdsSettingsAndKeepsDefaultsForTheRest) {
    Settings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadText(R"({"ads.rewarded": false, "ads.watch": "close_early", "ads.seconds": 1.5})", error));
    MediationConfig config = MediationConfig::FromSettings(settings);
    EXPECT_FALSE(config.rewarded);
    EXPECT_EQ(config.watch, WatchMode::CloseEarly);
    EXPECT_FLOAT_EQ(config.seconds, 1.5f);
    EXPECT_TRUE(config.interstitial);
    // Compared with a default-built config, so the test holds if the default number changes.
    EXPECT_FLOAT_EQ(config.interstitialLoadSeconds, MediationConfig{}.interstitialLoadSeconds);
}

TEST(MediationConfigTest, BadSettingIsLoggedAndTheDefaultKept) {
    Settings settings;
    std::string error;
    // Loading succeeds because the text is valid JSON; the values are judged later, in
    // FromSettings. They fail in different ways: wrong type, unknown word, negative, too large.
    ASSERT_TRUE(settings.LoadText(
        R"({"ads.interstitial": "yes", "ads.watch": "skip", "ads.seconds": -2, "ads.interstitialLoadSeconds": 1e9})",
        error));
    // Must exist before FromSettings runs, or the messages would not be captured.
    LogCapture log;
    MediationConfig config = MediationConfig::FromSettings(settings);
    MediationConfig defaults;
    EXPECT_EQ(config.interstitial, defaults.interstitial);
    EXPECT_EQ(config.watch, defaults.watch);
    EXPECT_FLOAT_EQ(config.seconds, defaults.seconds);
    EXPECT_FLOAT_EQ(config.interstitialLoadSeconds, defaults.interstitialLoadSeconds);
    for (const char* key : {"ads.interstitial", "ads.watch", "ads.seconds", "ads.interstitialLoadSeconds"}) {
        EXPECT_TRUE(log.Contains(key)) << key;
    }
}

TEST(MediationChangeTest, DriverCommandChangesOnlyTheFieldsGiven) {
    std::string error;
    // The "cmd" field is not a setting and must not be an error. Zero seconds is allowed.
    auto change = MediationChange::FromJson(
        nlohmann::json::parse(R"({"cmd": "ads", "interstitial": false, "watch": "close_early", "seconds": 0})"), error);
    ASSERT_TRUE(change) << error;
    MediationConfig config;
    change->ApplyTo(config);
    EXPECT_TRUE(config.rewarded);
    EXPECT_FALSE(config.interstitial);
    EXPECT_EQ(config.watch, WatchMode::CloseEarly);
    EXPECT_FLOAT_EQ(config.seconds, 0.0f);
}

TEST(MediationChangeTest, BadDriverFieldIsAnErrorNamingIt) {
    struct Case {
        const char* command;
        const char* field;
    };
    // There is no lenient reading: 1 is no bool, "3" is no number, mode names are case-sensitive,
    // and null is an error rather than "not given". A command that is not an object at all is told
    // so.
    for (const Case& c :
         {Case{R"({"rewarded": 1})", "rewarded"}, Case{R"({"offerwall": "true"})", "offerwall"},
          Case{R"({"watch": "Complete"})", "watch"}, Case{R"({"watch": null})", "watch"},
          Case{R"({"seconds": -1})", "seconds"}, Case{R"({"seconds": "3"})", "seconds"}, Case{R"([1])", "object"}}) {
        std::string error;
        EXPECT_FALSE(MediationChange::FromJson(nlohmann::json::parse(c.command), error)) << c.command;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.command << " -> " << error;
    }
}

}  // namespace
}  // namespace engine
