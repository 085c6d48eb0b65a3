/*
 * Checks how MediationInfo turns the platform's text answer into a list of ad units. A bridge is
 * loaded with prepared texts for the rewarded and interstitial methods, the readers parse them,
 * and the tests compare names, states and identifiers. In the text "$$$" separates units and "~~~"
 * separates fields; the second field is the name, the third the state and the fourth a JSON
 * configuration from which the identifier is taken.
 */
#include "ads/mediation_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kClass = ads::MediationInfo::kPlatformClass;

// A bridge whose platform class answers the given texts.
class MediationInfoTest : public ::testing::Test {
protected:
    // A later call puts its texts in place of the earlier ones, which lets a loop feed many cases
    // through one bridge. Leaving out the second argument gives the interstitial reader an empty
    // text.
    void Answer(const std::string& rewarded, const std::string& interstitial = "") {
        bridge_.Register(kClass, "GetAdsInformation", [rewarded](const auto&) { return rewarded; });
        bridge_.Register(kClass, "GetInterstitialInformation", [interstitial](const auto&) { return interstitial; });
    }
    // No list and an empty list both give an empty result here, so tests that must tell them apart
    // look at the optional itself.
    std::vector<std::string> Ids(const std::optional<std::vector<ads::AdsInformation>>& units) {
        std::vector<std::string> ids;
        if (units) {
            for (const ads::AdsInformation& unit : *units) ids.push_back(unit.Id);
        }
        return ids;
    }

    engine::PlatformBridge bridge_;
    engine::LogCapture log_;
};

TEST_F(MediationInfoTest, OneUnitGivesItsNameStateIdAndConfiguration) {
    const std::string config = R"({"placementId":"p1"})";
    Answer("1~~~A~~~1~~~" + config);
    auto units = ads::MediationInfo::GetAdsInformation(bridge_);
    ASSERT_TRUE(units);
    ASSERT_EQ(units->size(), 1u);
    const ads::AdsInformation& unit = (*units)[0];
    EXPECT_EQ(unit.Name, "A");
    EXPECT_TRUE(unit.Available);
    EXPECT_EQ(unit.Id, "p1");
    EXPECT_EQ(unit.Detail, config);
    EXPECT_EQ(unit.ToString(), "A;True;p1");
    EXPECT_EQ(ads::AdsInformation("B", 0, "x", "{}").ToString(), "B;False;x");
}

TEST_F(MediationInfoTest, IdentifierIsTheFirstMemberPresentInTheirOrder) {
    struct Case {
        const char* json;
        const char* id;
    };
    // The first five rows drop the leading name one at a time, so each shows which comes next. The
    // JSON lists the names in the opposite order, which proves that the reader's order decides,
    // not the text's.
    const Case cases[] = {
        {R"({"unitId":"u","zoneId":"z","adUnitId":"a","PlacementId":"P","placementId":"p"})", "p"},
        {R"({"unitId":"u","zoneId":"z","adUnitId":"a","PlacementId":"P"})", "P"},
        {R"({"unitId":"u","zoneId":"z","adUnitId":"a"})", "a"},
        {R"({"unitId":"u","zoneId":"z"})", "z"},
        {R"({"unitId":"u"})", "u"},
        {R"({"placementId":null,"zoneId":"z"})", "z"},         // null counts as absent
        {R"({"placementid":"lower"})", "default"},             // names are case-sensitive
        {R"({"placementId":"   ","zoneId":"z"})", "default"},  // present but blank stops the search
        {R"({})", "default"},
    };
    for (const Case& c : cases) {
        Answer(std::string("0~~~N~~~1~~~") + c.json);
        EXPECT_THAT(Ids(ads::MediationInfo::GetAdsInformation(bridge_)), ElementsAre(c.id)) << c.json;
    }
}

TEST_F(MediationInfoTest, UnitsWithoutIdentifierTakeTheInstanceListInTurnAcrossTheCall) {
    // Carries no identifier of its own, only lists of instances, with a separate group for each
    // kind of ad.
    const std::string bidding =
        R"({"controllerConfig":{"instancesMap":{"rewardedVideo":[{"demandGroupName":"g","instances":["x","y"]}],)"
        R"("interstitial":[{"instances":["i1"]}]}}})";
    const std::string text = "0~~~B1~~~1~~~" + bidding + "$$$1~~~Own~~~1~~~{\"zoneId\":\"z\"}$$$2~~~B2~~~1~~~" +
                             bidding + "$$$3~~~B3~~~1~~~" + bidding;
    Answer(text, text);
    // B1 takes x. Own has its zoneId and does not use up an instance, so B2 takes y. B3 is the
    // third to ask a list of two and falls back to "default".
    EXPECT_THAT(Ids(ads::MediationInfo::GetAdsInformation(bridge_)), ElementsAre("x", "z", "y", "default"));
    // The interstitial reader takes its own group, and the counter starts again with each call.
    EXPECT_THAT(Ids(ads::MediationInfo::GetInterstitialInformation(bridge_)),
                ElementsAre("i1", "z", "default", "default"));
    EXPECT_THAT(Ids(ads::MediationInfo::GetAdsInformation(bridge_)), ElementsAre("x", "z", "y", "default"));
}

TEST_F(MediationInfoTest, MalformedUnitsAreSkippedWithAnErrorLineAndTheOthersKept) {
    const std::string text =
        "0~~~Good1~~~1~~~{\"placementId\":\"g1\"}"
        "$$$1~~~Short~~~1"                                 // three fields
        "$$$2~~~NotJson~~~1~~~{placementId"                // not JSON
        "$$$3~~~Array~~~1~~~[1,2]"                         // JSON, but not a record
        "$$$4~~~Typed~~~1~~~{\"placementId\":5}"           // member of the wrong type
        "$$$5~~~Good2~~~0~~~{\"unitId\":\"g2\"}~~~extra";  // further fields are ignored
    Answer(text);
    auto units = ads::MediationInfo::GetAdsInformation(bridge_);
    EXPECT_THAT(Ids(units), ElementsAre("g1", "g2"));
    // Six units went in and two came out; each of the four others left exactly one line.
    EXPECT_EQ(log_.Count("GetAdsInformation: "), 4u);
    // The same text now goes to the other reader, whose error lines must carry its own name.
    Answer("", text);
    ads::MediationInfo::GetInterstitialInformation(bridge_);
    EXPECT_EQ(log_.Count("GetInterstitialInformation: "), 4u);
}

TEST_F(MediationInfoTest, EmptyPiecesFromDoubledOrOuterSeparatorsAreDropped) {
    // Empty pieces vanish instead of counting as blank fields, so the fields behind them move up:
    // "0~~~~~~A~~~1" reads as 0, A, 1. If the gaps were kept, the name would be read as empty.
    Answer("$$$0~~~~~~A~~~1~~~~~~{\"unitId\":\"a\"}~~~$$$$$$1~~~B~~~0~~~{\"unitId\":\"b\"}$$$");
    auto units = ads::MediationInfo::GetAdsInformation(bridge_);
    ASSERT_TRUE(units);
    ASSERT_EQ(units->size(), 2u);
    EXPECT_EQ((*units)[0].ToString(), "A;True;a");
    EXPECT_EQ((*units)[1].ToString(), "B;False;b");
}

TEST_F(MediationInfoTest, OnlyStateOneIsAvailable) {
    struct Case {
        const char* state;
        bool available;
    };
    // Blanks around the number and a plus sign are accepted. Other numbers, words, trailing
    // letters and a number too large for 32 bits all mean unavailable, but the unit itself is
    // kept, as the size check in the loop confirms.
    const Case cases[] = {{"1", true},   {" 1 ", true},  {"+1", true},  {"0", false},          {"2", false},
                          {"-1", false}, {"yes", false}, {"1x", false}, {"99999999999", false}};
    for (const Case& c : cases) {
        Answer(std::string("0~~~A~~~") + c.state + "~~~{}");
        auto units = ads::MediationInfo::GetAdsInformation(bridge_);
        ASSERT_TRUE(units && units->size() == 1) << c.state;
        EXPECT_EQ((*units)[0].Available, c.available) << c.state;
    }
}

TEST_F(MediationInfoTest, AvailableReaderAnswersTheFirstAvailableUnitOrNone) {
    // Off is passed over and On1 ends the search, although On2 is available too. In the second
    // text neither 2 nor x counts as available, so that reader has nothing to give.
    Answer("0~~~Off~~~0~~~{}$$$1~~~On1~~~1~~~{}$$$2~~~On2~~~1~~~{}", "0~~~Off~~~2~~~{}$$$1~~~Off2~~~x~~~{}");
    auto rewarded = ads::MediationInfo::GetAvailableAdsInformation(bridge_);
    ASSERT_TRUE(rewarded);
    EXPECT_EQ(rewarded->Name, "On1");
    EXPECT_FALSE(ads::MediationInfo::GetAvailableInterstitialInformation(bridge_));
}

TEST_F(MediationInfoTest, NothingFromThePlatformGivesNoneFromEveryReader) {
    // No class at all, as on a platform without it.
    EXPECT_FALSE(ads::MediationInfo::GetAdsInformationString(bridge_));
    EXPECT_FALSE(ads::MediationInfo::GetAdsInformation(bridge_));
    EXPECT_FALSE(ads::MediationInfo::GetAvailableInterstitialInformation(bridge_));
    EXPECT_TRUE(log_.Contains("MediationInfo: "));

    // A method that throws: its text is in the line.
    bridge_.Register(kClass, "GetAdsInformation",
                     [](const auto&) -> std::string { throw std::runtime_error("bridge broke"); });
    // The exception stops inside the reader: the caller gets none, and the reason goes to the log.
    EXPECT_FALSE(ads::MediationInfo::GetAvailableAdsInformation(bridge_));
    EXPECT_TRUE(log_.Contains("MediationInfo: "));
    EXPECT_TRUE(log_.Contains("bridge broke"));

    // An empty text is none, not an empty list.
    Answer("");
    EXPECT_FALSE(ads::MediationInfo::GetAdsInformation(bridge_));
    EXPECT_FALSE(ads::MediationInfo::GetAvailableAdsInformation(bridge_));
    // Separators alone are still an answer, one that names no units, so the list exists and is
    // empty, unlike the empty text above.
    Answer("$$$");
    auto units = ads::MediationInfo::GetAdsInformation(bridge_);
    ASSERT_TRUE(units);
    EXPECT_TRUE(units->empty());
}

}  // namespace
