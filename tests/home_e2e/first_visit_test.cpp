// A new player's first home visits: the level-1 hints, the first level, and the hint that sends
// him to the gun shop with his first reward.
#include "home_script.h"

namespace {

using namespace home_e2e;

TEST(FirstVisit, HintsLeadFromPlayToTheGunShopAcrossTheFirstWin) {
    e2e::TempDir dir;
    Script s;
    s.Clock(kFirstDay).Home().State("home");
    s.Press("UIHomeManager.PressButtonVideoGold").State("video gold");
    s.Press("UIHomeManager.PressButtonPlay").UntilScene("Level_2", 5);
    s.Do({{"cmd", "until"}, {"ui", "UIInGameManager.endGamePanel"}, {"active", true}, {"timeout", 400}});
    s.Press("UIEndGameManager.PressButtonHome").Home().State("back home");
    // From level 2 the offer opens and a watched video pays (once the interstitial shown on the
    // way home has closed).
    s.Wait(4).Press("UIHomeManager.PressButtonVideoGold").State("offer");
    s.Press("UIHomeManager.PressButtonVideo").Wait(4).State("rewarded");
    s.Do({{"cmd", "ads"}, {"rewarded", false}}).Press("UIHomeManager.PressButtonVideo").State("no video");
    s.Press("UIHomeManager.PressButtonCloseVideoGold");
    // The pointer on the gun shop tab is itself a way into the shop.
    s.Press("UIHomeManager.PressButtonEquip").State("shop");
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;

    const json& home = r["home"];
    EXPECT_EQ(Text(home, "UIHomeManager.tGold"), "500");
    EXPECT_EQ(Text(home, "UIHomeManager.tLevel"), "Lv 1");
    EXPECT_TRUE(Active(home, "UIHomeManager.playTutorialPanel"));
    EXPECT_TRUE(Active(home, "UIHomeManager.iHandPlay"));
    EXPECT_FALSE(Active(home, "UIHomeManager.bEquipTutorial"));
    EXPECT_FALSE(Active(home, "UIHomeManager.iBgTutorial"));
    EXPECT_TRUE(Active(home, "UIHomeManager.iLockEquip"));
    EXPECT_TRUE(Active(home, "UIHomeManager.iLockSkin"));
    // Within the first week, but a level-1 player never gets the daily popup.
    EXPECT_FALSE(Active(home, "UIHomeManager.dailyLoginPanel"));
    EXPECT_FALSE(Ui(home, "MainMenuSound.manager").value("playing", true));

    // At level 1 the video gold offer only clicks.
    const json& video = r["video gold"];
    EXPECT_TRUE(Ui(video, "MainMenuSound.manager").value("playing", false));
    EXPECT_FALSE(Active(video, "UIHomeManager.adsPanel"));
    EXPECT_TRUE(Active(video, "UIHomeManager.player"));
    EXPECT_TRUE(video["ads"]["requests"].empty()) << video["ads"].dump();
    EXPECT_EQ(Gold(video), 500);

    // Level 1 pays 100 on top of the first 500.
    const json& back = r["back home"];
    EXPECT_EQ(Gold(back), 600);
    EXPECT_EQ(Profile(back)["level"], 2);
    EXPECT_EQ(Text(back, "UIHomeManager.tGold"), "600");
    EXPECT_EQ(Text(back, "UIHomeManager.tLevel"), "Lv 2");
    EXPECT_TRUE(Active(back, "UIHomeManager.playTutorialPanel"));
    EXPECT_FALSE(Active(back, "UIHomeManager.iHandPlay"));
    EXPECT_TRUE(Active(back, "UIHomeManager.iBgTutorial"));
    EXPECT_TRUE(Active(back, "UIHomeManager.bEquipTutorial"));
    EXPECT_FALSE(Active(back, "UIHomeManager.iLockEquip"));
    EXPECT_FALSE(Active(back, "UIHomeManager.iLockSkin"));
    // The first gun is still at its first level: no daily popup yet.
    EXPECT_FALSE(Active(back, "UIHomeManager.dailyLoginPanel"));

    const json& offer = r["offer"];
    EXPECT_TRUE(Active(offer, "UIHomeManager.adsPanel"));
    EXPECT_FALSE(Active(offer, "UIHomeManager.player"));
    const json& rewarded = r["rewarded"];
    EXPECT_EQ(Gold(rewarded), 1600);
    EXPECT_EQ(Text(rewarded, "UIHomeManager.tGold"), "1600");
    EXPECT_EQ(rewarded["toast"]["text"], "+1000 gold!");
    EXPECT_TRUE(Active(rewarded, "UIHomeManager.adsPanel"));
    const json& asked = rewarded["ads"]["manager"]["requests"];
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back()["where"], "click_button_video_in_home");
    EXPECT_EQ(asked.back()["level"], 2);
    const json& noVideo = r["no video"];
    EXPECT_EQ(noVideo["toast"]["text"], "Ads is not available!");
    EXPECT_EQ(Gold(noVideo), 1600);

    const json& shop = r["shop"];
    EXPECT_TRUE(Active(shop, "UIHomeManager.equipPanel"));
    EXPECT_FALSE(Active(shop, "UIHomeManager.homePanel"));
    EXPECT_FALSE(Active(shop, "UIHomeManager.playTutorialPanel"));
    EXPECT_EQ(Ui(shop, "UIHomeManager.bEquip")["sprite"], "iHomeTabSelected");
    EXPECT_EQ(Ui(shop, "UIHomeManager.iBg")["sprite"], "iShopBg");
    // The shop's own hand takes over, on the first gun's upgrade.
    EXPECT_TRUE(Active(shop, "UIEquipManager.iHand"));
    EXPECT_EQ(Text(shop, "UIEquipManager.tGunName"), "Ak-47   Lv.1");
    EXPECT_TRUE(Active(shop, "UIEquipManager.bUpgrade"));
    EXPECT_EQ(Text(shop, "UIEquipManager.tGoldUpgrade"), "200");
}

TEST(FirstVisit, PastTheLastLevelPlayStaysHome) {
    e2e::TempDir dir;
    // The wave table holds 40 levels.
    ASSERT_TRUE(PrepareProfile(dir.path.string(), [](json& p) { p["level"] = 41; }));
    Script s;
    s.Home().Press("UIHomeManager.PressButtonPlay").Do({{"cmd", "frames"}, {"count", 5}}).State("pressed");
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;
    EXPECT_EQ(r["pressed"]["scene"], "MainHome");
    EXPECT_EQ(r["pressed"]["toast"]["text"], "Comming Soon!");
    EXPECT_EQ(Text(r["pressed"], "UIHomeManager.tLevel"), "Lv 41");
}

}  // namespace
