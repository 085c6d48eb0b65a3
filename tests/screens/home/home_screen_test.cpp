/*
 * Drives the home scene through its button handlers and checks what the player would then see,
 * hear and have stored. A test first shapes the starting state (profile_, reward_ or the screen
 * size), then calls EnterHome(), sends named handlers through Press() and reads the results from
 * Home(), Toast(), Stored() and the active scene. The order matters, because the screen picks its
 * tutorial, popup and layout on entry. The login flag in DataController::Run() outlives a single
 * visit, so tests that enter more than once have to reckon with it.
 */
#include "../text_sizes.h"
#include "home_fixture.h"

#include "platform/audio/audio_source.h"
#include "platform/sdk/mediation_sdk.h"
#include "screens/home_player_controler.h"

namespace {

TEST_F(HomeTest, LevelOneShowsTheHandOnPlayKeepsTheLocksAndNeverOpensTheDailyPopup) {
    EnterHome();
    screens::UIHomeManager& home = Home();
    EXPECT_TRUE(Shown(home.playTutorialPanel));
    EXPECT_TRUE(Shown(home.iHandPlay));
    EXPECT_FALSE(Shown(home.bEquipTutorial));
    EXPECT_FALSE(Shown(home.iBgTutorial));
    EXPECT_TRUE(Shown(home.iLockEquip));
    EXPECT_TRUE(Shown(home.iLockSkin));
    EXPECT_FALSE(Shown(home.dailyLoginPanel));
    // The flag is still set because the popup did not open at level 1. Opening the popup is what
    // spends it, as the first-visit test below shows, so the first popup is kept for a later
    // visit.
    EXPECT_TRUE(data::DataController::Run().login);
    EXPECT_EQ(TextOf(home.tGold), "500");
    EXPECT_EQ(TextOf(home.tLevel), "Lv 1");

    // At level 1 the video gold offer only clicks.
    Press("UIHomeManager.PressButtonVideoGold");
    EXPECT_FALSE(Shown(home.adsPanel));
    EXPECT_TRUE(Shown(home.player));
    // The playing click proves that the press reached the handler. Without this check, a handler
    // that was never called would also leave the ads panel closed.
    EXPECT_TRUE(home.sound->isPlaying());
}

TEST_F(HomeTest, LevelTwoBeforeTheFirstUpgradePointsAtTheGunShop) {
    profile_.level = 2;
    EnterHome();
    screens::UIHomeManager& home = Home();
    EXPECT_TRUE(Shown(home.playTutorialPanel));
    EXPECT_FALSE(Shown(home.iHandPlay));
    EXPECT_TRUE(Shown(home.iBgTutorial));
    EXPECT_TRUE(Shown(home.bEquipTutorial));
    EXPECT_FALSE(Shown(home.iLockEquip));
    EXPECT_FALSE(Shown(home.iLockSkin));

    // The pointer opens the shop and the shop closes the overlay.
    Press("UIHomeManager.PressButtonEquip");
    EXPECT_FALSE(Shown(home.playTutorialPanel));
    EXPECT_TRUE(Shown(home.equipPanel));
}

TEST_F(HomeTest, TheDailyPopupOpensOnTheFirstVisitOfTheRunOnly) {
    profile_.level = 3;
    // A first gun above level 1 keeps this visit out of the gun shop hint that level 2 with an
    // unupgraded gun brings up.
    profile_.listGun[0].level = 2;
    EnterHome();
    EXPECT_TRUE(Shown(Home().dailyLoginPanel));
    EXPECT_FALSE(Shown(Home().player));
    EXPECT_FALSE(data::DataController::Run().login);

    // Loads the scene again directly, with the run data untouched. The login flag is already
    // false, so the second visit shows the player model at once.
    engine_.LoadScene("MainHome");
    Run(2);
    EXPECT_FALSE(Shown(Home().dailyLoginPanel));
    EXPECT_TRUE(Shown(Home().player));
}

TEST_F(HomeTest, TheDailyPopupOpensOnlyWithinTheFirstWeekOrBeforeTheFirstStart) {
    struct Case {
        int daysSinceFirstStart;
        bool opens;
    };
    // The window is days 0 to 6: day 6 still opens the popup and day 7 does not. The -3 case puts
    // the first start three days after today, as with a clock that was set back, and still opens
    // it.
    for (Case c : {Case{0, true}, Case{6, true}, Case{7, false}, Case{-3, true}}) {
        SCOPED_TRACE(c.daysSinceFirstStart);
        // Set again for each case, since a case that opens the popup clears the flag and would
        // keep the next one shut whatever its date.
        data::DataController::Run().login = true;
        profile_.level = 2;
        profile_.listGun[0].level = 2;
        reward_.fisrtLogin = kToday.Date().AddDays(-c.daysSinceFirstStart).value();
        EnterHome();
        EXPECT_EQ(Shown(Home().dailyLoginPanel), c.opens);
    }
}

TEST_F(HomeTest, PlayLoadsTheLevelsFourScenesInTurnAndStopsAfterTheLastLevel) {
    struct Case {
        int level;
        std::string scene;  // empty: stays home
    };
    // The expected scene is level % 4 + 1: level 1 gives Level_2, 4 gives Level_1, 5 gives Level_2
    // and 10 gives Level_3. Level 11 lies past the ten levels of the table, so no scene is loaded.
    for (Case c : {Case{1, "Level_2"}, Case{4, "Level_1"}, Case{5, "Level_2"}, Case{10, "Level_3"}, Case{11, ""}}) {
        SCOPED_TRACE(c.level);
        profile_.level = c.level;
        EnterHome();
        // A wave table of ten levels: the first wave of each opens it.
        data::SerializableSet& table = Home().levelData;
        // The table belongs to the screen that EnterHome() has just set up, so it is filled after
        // entering and before Play is pressed.
        table.waves.clear();
        for (int level = 0; level < 10; ++level)
            for (int16_t wave = 1; wave <= 3; ++wave) table.waves.push_back(data::waveSheet{.waveid = wave});
        // Thirty rows must count as ten levels, because only a row with waveid 1 starts a new one.
        // If this fails, the cases for levels 10 and 11 would test nothing.
        ASSERT_EQ(Home().GetMaxLevel(), 10);

        Press("UIHomeManager.PressButtonPlay");
        EXPECT_EQ(engine_.activeScene(), c.scene.empty() ? "MainHome" : c.scene);
        if (c.scene.empty()) {
            EXPECT_EQ(Toast(), "Comming Soon!");
        }
    }
}

TEST_F(HomeTest, TheTabsSwapPanelsPicturesAndBackground) {
    EnterHome();
    screens::UIHomeManager& home = Home();
    EXPECT_EQ(home.iBg->sprite, home.iHomeBg);

    Press("UIHomeManager.PressButtonSkin");
    EXPECT_TRUE(Shown(home.skinPanel));
    EXPECT_FALSE(Shown(home.homePanel));
    EXPECT_FALSE(Shown(home.equipPanel));
    EXPECT_EQ(home.iBg->sprite, home.iNormalBg);
    EXPECT_EQ(home.bSkin->sprite, home.iButtonClick);
    EXPECT_EQ(home.bHome->sprite, home.iButon);
    // The overlay is up because the default profile is at level 1. The skin tab leaves it alone,
    // and the press on the gun shop tab below takes it away.
    EXPECT_TRUE(Shown(home.playTutorialPanel)) << "only the gun shop closes the overlay";

    Press("UIHomeManager.PressButtonEquip");
    EXPECT_TRUE(Shown(home.equipPanel));
    EXPECT_FALSE(Shown(home.skinPanel));
    EXPECT_FALSE(Shown(home.playTutorialPanel));
    EXPECT_EQ(home.bEquip->sprite, home.iButtonClick);
    EXPECT_EQ(home.bSkin->sprite, home.iButon);

    Press("UIHomeManager.PressButtonHome");
    EXPECT_TRUE(Shown(home.homePanel));
    EXPECT_FALSE(Shown(home.equipPanel));
    EXPECT_EQ(home.iBg->sprite, home.iHomeBg);
    EXPECT_EQ(home.bHome->sprite, home.iButtonClick);
    EXPECT_EQ(home.bEquip->sprite, home.iButon);
}

TEST_F(HomeTest, ANarrowScreenDropsTheShadowAndLightToTheirAnchors) {
    struct Case {
        engine::ScreenSize screen;
        bool dropped;
    };
    // 1080x2340 is narrower than 9:16 and 1080x1920 is exactly 9:16, so the second case pins the
    // side of the limit on which nothing moves.
    for (Case c : {Case{{1080, 2340}, true}, Case{{1080, 1920}, false}}) {
        SCOPED_TRACE(c.screen.height);
        engine_.SetScreen(c.screen);
        EnterHome();
        for (engine::RectTransform* rect : {Home().iPlayerShadow.get(), Home().iPlayerLight.get()}) {
            ASSERT_NE(rect, nullptr);
            if (c.dropped)
                EXPECT_FLOAT_EQ(rect->offsetMin().y, 0.0f);
            else
                EXPECT_LT(rect->offsetMin().y, 0.0f);
        }
    }
}

TEST_F(HomeTest, TheFirstVisitEverTurnsBothSwitchesOnBeforeApplyingThem) {
    EnterHome();
    EXPECT_TRUE(data::DataController::LoadMusicIsOn());
    EXPECT_TRUE(data::DataController::LoadSoundIsOn());
    EXPECT_FLOAT_EQ(Home().music->volume(), 0.5f);
    EXPECT_FLOAT_EQ(Home().sound->volume(), 0.75f);

    // Music is switched off in the store alone, then the scene is loaded again. If the first-visit
    // default were applied on each visit, the switch would be back on and the volume 0.5 instead
    // of 0.
    data::DataController::SaveMusicIsOn(false);
    engine_.LoadScene("MainHome");
    Run(2);
    EXPECT_FALSE(data::DataController::LoadMusicIsOn()) << "a later visit keeps the stored switch";
    EXPECT_FLOAT_EQ(Home().music->volume(), 0.0f);
    EXPECT_FLOAT_EQ(Home().sound->volume(), 0.75f);
}

TEST_F(HomeTest, TheVideoOfferPaysAThousandGoldOnceTheVideoHasRewarded) {
    profile_.level = 2;
    EnterHome();
    Press("UIHomeManager.PressButtonVideoGold");
    EXPECT_TRUE(Shown(Home().adsPanel));
    EXPECT_FALSE(Shown(Home().player));

    engine::MediationSdk& sdk = engine::MediationSdk::Get(engine_);
    // With no rewarded video on offer the press must only show the toast. Gold is compared with
    // the starting 500 to prove that nothing was paid.
    sdk.Configure({.rewarded = false});
    Press("UIHomeManager.PressButtonVideo");
    EXPECT_EQ(Toast(), "Ads is not available!");
    EXPECT_EQ(Stored().gold, 500);

    sdk.Configure({.rewarded = true, .watch = engine::WatchMode::Complete});
    Press("UIHomeManager.PressButtonVideo");
    // Each pass moves the SDK half a second and the game one frame, because the reward comes from
    // the SDK and is then handled by the game. The loop ends when gold changes, or after 20 passes
    // (10 seconds), so a missing reward fails the checks below instead of hanging.
    for (int i = 0; i < 20 && Stored().gold == 500; ++i) {
        sdk.Tick(0.5f);
        Run(1);
    }
    EXPECT_EQ(Stored().gold, 1500);
    EXPECT_EQ(TextOf(Home().tGold), "1500");
    EXPECT_EQ(Toast(), "+1000 gold!");
    EXPECT_TRUE(Shown(Home().adsPanel)) << "the offer stays open after the video";

    Press("UIHomeManager.PressButtonCloseVideoGold");
    EXPECT_FALSE(Shown(Home().adsPanel));
    EXPECT_TRUE(Shown(Home().player));
}

TEST_F(HomeTest, SettingsHidesTheShowcaseAndTheHand) {
    EnterHome();
    Press("UIHomeManager.PressButtonSetting");
    EXPECT_TRUE(Shown(Home().settingPanel));
    EXPECT_FALSE(Shown(Home().player));
    EXPECT_FALSE(Shown(Home().iHandPlay));
}

}  // namespace

// Every text of the home scene (tabs, shops, daily tiles, popups) reads at 12 CSS px or more on
// a 390x844 phone.
TEST_F(HomeTest, EveryTextReadsOnASmallPhone) {
    // The size is set before entering, so the scene is laid out for the small phone from the
    // start.
    engine_.SetScreen({390, 844});
    EnterHome();
    screentests::ExpectReadableTexts(engine_);
}
