// The level result screen: what it shows after a victory or a defeat, the double bonus and the
// three ways out.
#include <algorithm>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_transform.h"

namespace {

// An unset reference reads as a marker text, so the comparison fails with a message instead of a
// crash.
std::string TextOf(const engine::Ref<engine::Text>& t) {
    return t ? t->text : "<none>";
}

}  // namespace

// Stages the end of a level for each test: SetUp() replaces the scenes by recorders and Show()
// brings up the result panel for a given result. Tests then press the panel's buttons and check
// texts, gold, sounds, ad requests and the recorded scene loads.
class EndGameTest : public HudTest {
protected:
    // The flow's wave table gives the level's zombie total; the screen's counts the levels.
    void SetUp() override {
        HudTest::SetUp();
        for (const char* name : {"Level_1", "Level_2", "Level_3", "Level_4", "MainHome"})
            e_.RegisterScene(name, [this, name](engine::Engine&) { loaded_.push_back(name); });
    }

    // The result is saved before the HUD is built, and the panel reads it when it opens. The wave
    // rows are added to emptyTable_ and never removed here, so a test that calls Show() again must
    // clear the table first or the level count would grow from 40 to 80.
    screens::UIEndGameManager& Show(const data::GameResultData& result, int levels = 40) {
        data::DataController::SaveGameResultData(result);
        screens::UIInGameManager& hud = BuildHud(true);
        // 12 waves of 12 or 13 zombies for the level played: 150 in all.
        for (int level = 1; level <= levels; ++level)
            for (int wave = 0; wave < 12; ++wave) {
                data::waveSheet row;
                row.waveid = static_cast<int16_t>(wave + 1);
                // Six waves of 12 and six of 13 make 72 + 78 = 150, the total behind texts such as
                // "17/150".
                row.Farmer = row.total = static_cast<int16_t>(wave < 6 ? 12 : 13);
                emptyTable_.waves.push_back(row);
            }
        Run(kFrame);
        screens::UIEndGameManager& end = *hud.endGamePanel->GetComponent<screens::UIEndGameManager>();
        end.levelData = emptyTable_;
        // Time is stopped before the panel opens, so the tests see the panel work in a standing
        // game and can tell whether a button starts time again.
        e_.SetTimeScale(0.0f);
        hud.ShowEndGamePanel();
        return end;
    }

    std::vector<std::string> loaded_;
};

TEST_F(EndGameTest, AVictoryOffersNextAndTheVideoAndStopsTheHomeNudge) {
    // The player's level is already 4 while the result is for level 3. The "Level 3:" text and the
    // ad request must follow the result, not the profile.
    SetLevel(4);
    // The four values are the level played, the bonus gold, the zombies killed and whether the
    // level was won.
    screens::UIEndGameManager& end = Show({3, 450, 150, true});
    EXPECT_TRUE(Active(end.bNext));
    EXPECT_TRUE(Active(end.bVideo));
    EXPECT_FALSE(Active(end.bReplay));
    EXPECT_TRUE(Active(end.bHome));
    EXPECT_FALSE(end.bHome->GetComponent<engine::Animator>()->enabled());
    EXPECT_EQ(end.iPopUp->sprite, end.victory);
    EXPECT_EQ(TextOf(end.tLevel), "Level 3:");
    EXPECT_EQ(TextOf(end.tBonusGold), "450");
    EXPECT_EQ(TextOf(end.tZombiesDead), "150/150");
    EXPECT_EQ(data::DataController::LoadUserData().loseCount, 0);
}

TEST_F(EndGameTest, OnlyTheFirstDefeatWithTheFirstGunUnupgradedPointsHome) {
    struct Case {
        int loseCountBefore;
        int firstGunLevel;
        bool hand;
    };
    // The first case meets both conditions for the hand. Each of the others breaks exactly one: an
    // earlier defeat, or a first gun already at level 2.
    for (Case c : {Case{0, 1, true}, Case{1, 1, false}, Case{0, 2, false}}) {
        data::UserData user = data::DataController::LoadUserData();
        user.loseCount = c.loseCountBefore;
        user.listGun.front().level = c.firstGunLevel;
        data::DataController::SaveUserData(user);
        screens::UIEndGameManager& end = Show({2, 0, 17, false});
        EXPECT_EQ(Active(end.iHandHome), c.hand) << c.loseCountBefore << " " << c.firstGunLevel;
        // Each defeat is counted when the panel shows, so the hand must be decided by the count
        // from before: 0 becomes 1, yet the hand still appears.
        EXPECT_EQ(data::DataController::LoadUserData().loseCount, c.loseCountBefore + 1);
        EXPECT_TRUE(Active(end.bReplay));
        EXPECT_FALSE(Active(end.bNext));
        EXPECT_FALSE(Active(end.bVideo));
        EXPECT_TRUE(end.bHome->GetComponent<engine::Animator>()->enabled());
        EXPECT_EQ(end.iPopUp->sprite, end.lose);
        EXPECT_EQ(TextOf(end.tBonusGold), "0");
        EXPECT_EQ(TextOf(end.tZombiesDead), "17/150");
        // The HUD of this pass is removed at once, so the next Show() builds a fresh one and
        // lookups by name cannot find the old objects.
        e_.DestroyImmediate(e_.FindByName("HudCanvas"));
        e_.DestroyImmediate(e_.FindByName("InGameManager"));
        emptyTable_.waves.clear();
    }
}

TEST_F(EndGameTest, TheVideoPaysTheBonusOnceMore) {
    screens::UIEndGameManager& end = Show({3, 450, 150, true});
    // Read after the panel is up, so the difference of 450 can only come from the video and not
    // from the bonus of the victory itself.
    const int gold = data::DataController::GetGold();
    int goldSounds = engine::AudioSystem::Get(e_).nullMixer()->PlayCount("gold");
    Press("UIEndGameManager.PressButtonVideo");
    // This fixture's Run() is given seconds, unlike the frame counts passed in the home tests.
    Run(1.5f);
    EXPECT_EQ(data::DataController::GetGold(), gold + 450);
    EXPECT_TRUE(Active(end.pVideoBonus));
    // The text component keeps the plain number. The version with the plus sign is in its child
    // "Shown", checked below once the counting is over.
    EXPECT_EQ(TextOf(end.tVideoBonus), "450");
    // What the player reads once it has counted up: the sign right against the number.
    Run(1.0f);
    engine::SceneObject* shown = end.tVideoBonus->object().FindChild("Shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<engine::Text>()->text, "+450");
    EXPECT_FALSE(Active(end.bVideo));
    EXPECT_EQ(engine::AudioSystem::Get(e_).nullMixer()->PlayCount("gold"), goldSounds + 1);
    EXPECT_EQ(AdRequests().back()["where"], "click_button_x2_bonus");
    EXPECT_EQ(AdRequests().back()["level"], 3);
}

TEST_F(EndGameTest, WithoutAVideoTheBonusStaysOffered) {
    screens::UIEndGameManager& end = Show({3, 450, 150, true});
    sdk_->Configure({.rewarded = false});
    const int gold = data::DataController::GetGold();
    int sounds = ButtonSounds();
    Press("UIEndGameManager.PressButtonVideo");
    Run(1.5f);
    EXPECT_EQ(Toast(), "Ads is not available!");
    EXPECT_EQ(data::DataController::GetGold(), gold);
    EXPECT_TRUE(Active(end.bVideo));
    // The refused press makes no button sound, and the video button stays so that the player can
    // try again.
    EXPECT_EQ(ButtonSounds(), sounds);
}

TEST_F(EndGameTest, ButtonsLeaveForTheRightSceneWithTimeRunning) {
    struct Case {
        data::GameResultData result;
        const char* handler;
        const char* where;
        const char* scene;
    };
    // Level n is played in scene n % 4 + 1. Replaying 4 gives Level_1, going on from 4 plays 5 in
    // Level_2, and going on from 39 plays 40, the last level of the table, in Level_1.
    const Case cases[] = {{{4, 0, 3, false}, "UIEndGameManager.PressButtonReplay", "click_replay", "Level_1"},
                          {{4, 100, 9, true}, "UIEndGameManager.PressButtonNext", "click_next", "Level_2"},
                          {{39, 100, 9, true}, "UIEndGameManager.PressButtonNext", "click_next", "Level_1"},
                          {{7, 100, 9, true}, "UIEndGameManager.PressButtonHome", "click_home", "MainHome"}};
    for (const Case& c : cases) {
        Show(c.result);
        int sounds = ButtonSounds();
        size_t requests = AdRequests().size();
        Press(c.handler);
        EXPECT_EQ(ButtonSounds(), sounds + 1) << c.handler;
        // Show() left time standing, so a time scale of 1 proves that the button started it again.
        // Otherwise the next scene would begin frozen.
        EXPECT_FLOAT_EQ(e_.time().timeScale, 1.0f) << c.handler;
        ASSERT_EQ(AdRequests().size(), requests + 1) << c.handler;
        EXPECT_EQ(AdRequests().back()["where"], c.where);
        EXPECT_EQ(AdRequests().back()["level"], c.result.level);
        // Forgets loads recorded so far, so the comparison below demands exactly one load, made in
        // the frame after the press.
        loaded_.clear();
        Run(kFrame);
        EXPECT_EQ(loaded_, std::vector<std::string>{c.scene}) << c.handler << " at " << c.result.level;
        emptyTable_.waves.clear();
    }
}

TEST_F(EndGameTest, NextAfterTheLastLevelStaysOnTheScreen) {
    // 40 is the last of the 40 levels that Show() sets up, so there is no level 41 to go to. The
    // press still clicks, but it asks for no ad, loads nothing and leaves time stopped.
    Show({40, 100, 9, true});
    size_t requests = AdRequests().size();
    int sounds = ButtonSounds();
    Press("UIEndGameManager.PressButtonNext");
    EXPECT_TRUE(log_.Contains("Comming Soon!"));
    EXPECT_EQ(ButtonSounds(), sounds + 1);
    EXPECT_FLOAT_EQ(e_.time().timeScale, 0.0f);
    EXPECT_EQ(AdRequests().size(), requests);
    Run(kFrame);
    EXPECT_TRUE(loaded_.empty());
}

// The home button's nudge runs in unscaled time behind a defeat (the game stands still there) and
// stays off after a victory.
TEST_F(EndGameTest, TheHomeNudgeBouncesAfterADefeatOnlyWhileTheGameStandsStill) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "victory" : "defeat");
        screens::UIEndGameManager& end = Show({2, win ? 200 : 0, 17, win});
        const engine::RectTransform* rect = end.bHome->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        // The resting height is read before any further frame runs, so the highest point is
        // measured against the unmoved button.
        const float rest = rect->anchoredPosition().y;
        float highest = rest;
        for (int frame = 0; frame < 40; ++frame) {
            Run(kFrame);
            highest = std::max(highest, rect->anchoredPosition().y);
        }
        if (win)
            EXPECT_EQ(highest, rest);
        else
            EXPECT_GT(highest, rest + screens::UINudge::kHeight * 0.9f);
        e_.DestroyImmediate(e_.FindByName("HudCanvas"));
        e_.DestroyImmediate(e_.FindByName("InGameManager"));
        emptyTable_.waves.clear();
    }
}
