// The battle HUD: its display steps, the level gates of the support buttons, their timed states,
// the tap effect, the gun switch and the pause panel.
#include <algorithm>
#include <string>
#include <vector>

#include "../text_sizes.h"
#include "hud_fixture.h"
#include "platform/pool/pools.h"
#include "screens/screen_looks.h"

namespace {

std::string TextOf(const engine::Ref<engine::Text>& t) {
    return t ? t->text : "<none>";
}

}  // namespace

// The profile is saved before BuildHud because the HUD wakes when the build closes and fills its
// status from what is stored then. An hp of 125 differs from the fixture's default of 100, so a
// fixed maximum could not pass.
TEST_F(HudTest, StartUpFillsTheStatusFromTheProfile) {
    SetLevel(7, 125);
    screens::UIInGameManager& hud = BuildHud();
    EXPECT_EQ(TextOf(hud.tHp), "125/125");
    EXPECT_EQ(TextOf(hud.tLevel), "Lv 7");
    EXPECT_EQ(TextOf(hud.tGold), "0");
    EXPECT_FLOAT_EQ(hud.iHpValue->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(hud.waveProgress->value(), 0.0f);
    // The battle reaches this very HUD and its sound player.
    EXPECT_EQ(battle::BattleHud::Instance(), &hud);
    ASSERT_NE(hud.soundManager(), nullptr);
    EXPECT_TRUE(hud.soundManager()->manager);
}

// The stage argument counts from zero and is shown one higher (0 gives "Stage 1", 11 gives "Stage
// 12"), while the level is shown as passed (7 gives "Lv 7").
TEST_F(HudTest, DisplayStepsFormatTheirTexts) {
    SetLevel(1, 100);
    screens::UIInGameManager& hud = BuildHud();
    hud.ChangeTextStage(0);
    EXPECT_EQ(TextOf(hud.tStage), "Stage 1");
    hud.ChangeTextStage(11);
    EXPECT_EQ(TextOf(hud.tStage), "Stage 12");
    hud.ChangeTextLevel(7);
    EXPECT_EQ(TextOf(hud.tLevel), "Lv 7");
    // Only the number before the slash follows the argument; the 100 after it is the hp saved in
    // the profile above.
    hud.ChangeTextHp(0);
    EXPECT_EQ(TextOf(hud.tHp), "0/100");
    hud.ChangeTextHp(75);
    EXPECT_EQ(TextOf(hud.tHp), "75/100");
}

TEST_F(HudTest, OnlyTheExactColourNamesChangeTheBar) {
    screens::UIInGameManager& hud = BuildHud();
    // The layout's own sprite is kept and shown to be the green one, so "unchanged" in the loop
    // below means the bar is still green.
    const std::string layout = hud.iHpValue->sprite;
    EXPECT_EQ(layout, hud.iHpGreen);
    for (const char* other : {"Red", "RED", "blue", "", "red "}) {
        hud.ChangeSpriteHp(other);
        EXPECT_EQ(hud.iHpValue->sprite, layout) << '"' << other << '"';
    }
    hud.ChangeSpriteHp("red");
    EXPECT_EQ(hud.iHpValue->sprite, hud.iHpRed);
    // "Green" is tried while the bar is red: had it been tried on a green bar, a name accepted
    // without regard to case would change nothing visible and go unnoticed.
    hud.ChangeSpriteHp("Green");
    EXPECT_EQ(hud.iHpValue->sprite, hud.iHpRed);
    hud.ChangeSpriteHp("green");
    EXPECT_EQ(hud.iHpValue->sprite, hud.iHpGreen);
}

TEST_F(HudTest, TheAlertShowsWhileTheGunnerIsAttacked) {
    screens::UIInGameManager& hud = BuildHud();
    EXPECT_FALSE(Active(hud.iAlert));
    hud.SetAttacked(true);
    EXPECT_TRUE(Active(hud.iAlert));
    hud.SetAttacked(false);
    EXPECT_FALSE(Active(hud.iAlert));
}

// Switched on, the music plays at 0.5 and the effects at 0.75; switched off, a source has volume
// 0. The two mixed cases show that neither switch touches the other source.
TEST_F(HudTest, SavedSwitchesSetTheVolumes) {
    struct Case {
        bool musicOn, soundOn;
        float music, sound;
    };
    for (Case c : {Case{true, true, 0.5f, 0.75f}, Case{false, true, 0.0f, 0.75f}, Case{true, false, 0.5f, 0.0f}}) {
        data::DataController::SaveMusicIsOn(c.musicOn);
        data::DataController::SaveSoundIsOn(c.soundOn);
        screens::UIInGameManager& hud = BuildHud();
        EXPECT_FLOAT_EQ(hud.music->volume(), c.music);
        EXPECT_FLOAT_EQ(hud.sound->volume(), c.sound);
        // The sound player plays through the effects source, so its switch covers every effect.
        EXPECT_EQ(hud.soundManager()->manager.get(), hud.sound.get());
        // BuildHud returns UIInGameManager::Instance(), so the old HUD is destroyed at once,
        // leaving the next round to read a fresh one. The hud reference is dead after this call.
        e_.DestroyImmediate(&hud.object());
    }
}

TEST_F(HudTest, SupportButtonsAreGatedByTheLevel) {
    struct Case {
        int level;
        bool lockCanon, lockAircraft, videoCanon, videoAircraft;
    };
    // The cannon's lock opens at level 3 and the air strike's at level 4. Level 9 shows that both
    // stay open beyond that, and no level starts with a video button showing.
    const Case cases[] = {{1, true, true, false, false},
                          {2, true, true, false, false},
                          {3, false, true, false, false},
                          {4, false, false, false, false},
                          {9, false, false, false, false}};
    for (const Case& c : cases) {
        SetLevel(c.level);
        screens::UIInGameManager& hud = BuildHud();
        EXPECT_EQ(Active(hud.lockCanon), c.lockCanon) << "level " << c.level;
        EXPECT_EQ(Active(hud.lockAircraft), c.lockAircraft) << "level " << c.level;
        EXPECT_EQ(Active(hud.bVideoCanon), c.videoCanon) << "level " << c.level;
        EXPECT_EQ(Active(hud.bVideoAircraft), c.videoAircraft) << "level " << c.level;
        e_.DestroyImmediate(&hud.object());
    }
}

TEST_F(HudTest, FromLevelFourTheAirStrikeVideoButtonKeepsItsLayoutState) {
    SetLevel(4);
    screens::UIInGameManager& hud = BuildHud();
    // Both video buttons start hidden, so they are switched on by hand to give lockItem something
    // to hide. At level 4 it hides the cannon's and leaves the air strike's as it found it.
    hud.bVideoAircraft->SetActive(true);
    hud.bVideoCanon->SetActive(true);
    hud.lockItem();
    EXPECT_TRUE(Active(hud.bVideoAircraft));
    EXPECT_FALSE(Active(hud.bVideoCanon));
    SetLevel(3);
    // Saving a level leaves the HUD's own copy of the profile as it was, so the copy is loaded
    // again before the gates are applied for level 3.
    hud.userData = data::DataController::LoadUserData();
    hud.lockItem();
    EXPECT_FALSE(Active(hud.bVideoAircraft));
}

TEST_F(HudTest, TapEffectsStayOutOfTheButtonBandAndLeaveAfterAShortWhile) {
    screens::UIInGameManager& hud = BuildHud();
    Run(kFrame);
    // The touch layer covers the 1080x1920 screen from its centre: local y = pixel y - 960.
    hud.spawnTouchFx({540.0f, 280.0f, 0.0f});
    // The tap at pixel y 280 lands at 280 - 960 = -680, exactly on the edge of the band. The
    // position is still worked out and kept in anchoredPos, but no effect is spawned, so the edge
    // itself belongs to the band.
    EXPECT_FLOAT_EQ(hud.anchoredPos.y, -680.0f);
    EXPECT_EQ(engine::Pools::Get(e_).SpawnedCount("TouchFx"), 0u);

    // A tenth of a pixel higher is enough to leave the band: 280.1 - 960 = -679.9. Across, the
    // layer's centre is at 540, so 700 becomes 160.
    hud.spawnTouchFx({700.0f, 280.1f, 5.0f});
    auto spawned = engine::Pools::Get(e_).Spawned("TouchFx");
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NEAR(spawned[0]->localPosition().x, 160.0f, 1e-3f);
    EXPECT_NEAR(spawned[0]->localPosition().y, -679.9f, 1e-3f);
    // The effect hangs under the touch pool's object, and the local positions checked above are
    // measured from there.
    EXPECT_EQ(spawned[0]->parent(), &hud.touchPool->object());
    // Each run is six frames, so the effect is still out after 0.1 s and has gone back to its pool
    // by 0.2 s.
    Run(0.1f);
    EXPECT_EQ(engine::Pools::Get(e_).SpawnedCount("TouchFx"), 1u);
    Run(0.1f);
    EXPECT_EQ(engine::Pools::Get(e_).SpawnedCount("TouchFx"), 0u);
}

TEST_F(HudTest, TapEffectsWaitForGameTimeWhilePaused) {
    screens::UIInGameManager& hud = BuildHud();
    Run(kFrame);
    e_.SetTimeScale(0.0f);
    hud.spawnTouchFx({540.0f, 1200.0f, 0.0f});
    // A full second of frames passes with the time scale at 0, several times the life of an effect
    // in running time, and the effect must still be there. Once time runs, 0.25 s is enough to end
    // it.
    Run(1.0f);
    EXPECT_EQ(engine::Pools::Get(e_).SpawnedCount("TouchFx"), 1u);
    e_.SetTimeScale(1.0f);
    Run(0.25f);
    EXPECT_EQ(engine::Pools::Get(e_).SpawnedCount("TouchFx"), 0u);
}

TEST_F(HudTest, ASecondCannonPressRunsItsOwnRoutineButNoSecondPeriod) {
    SetLevel(3);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    // BuildFlow adds this component disabled, so its enabled flag tells whether the cannon period
    // is running.
    auto* canon = battle::InGameManager::Instance().Canon1->GetComponent<battle::CanonController>();
    // Lines logged while the scene was built are dropped here, which leaves the Take below with
    // what was logged from the first press on.
    log_.Take();

    Press("UIInGameManager.PressButtonCanon");
    EXPECT_TRUE(canon->enabled());
    EXPECT_EQ(hud.iBCanon->sprite, hud.iButtonClick);
    Run(2.0f);
    Press("UIInGameManager.PressButtonCanon");
    auto lines = log_.Take();
    std::vector<std::string> answers;
    for (auto& l : lines)
        if (l.text.rfind("StartActiveCanon", 0) == 0) answers.push_back(l.text);
    // Both presses reach StartActiveCanon, but only the first opens a period; the second, two
    // seconds later, is answered with False.
    EXPECT_EQ(answers, (std::vector<std::string>{"StartActiveCanon True", "StartActiveCanon False"}));

    // It is now 5.1 s since the first press. That press's five-second routine has reset the
    // button, while the routine of the second press, begun at 2 s, runs until 7 s.
    Run(3.1f);  // the first routine ends although the second still waits
    EXPECT_EQ(hud.iBCanon->sprite, hud.iButton);
    EXPECT_TRUE(Active(hud.bVideoCanon));
    EXPECT_TRUE(canon->enabled());  // the cannon period is 7.5 s from the first press
    // This brings the clock to 7.6 s, just past the 7.5 s period. Had the second press restarted
    // the period, it would last until 9.5 s and the cannon would still be enabled here.
    Run(2.5f);
    EXPECT_FALSE(canon->enabled());
    EXPECT_EQ(hud.iBCanon->sprite, hud.iButton);
    EXPECT_TRUE(Active(hud.bVideoCanon));
}

TEST_F(HudTest, TheCannonTutorialUnlocksAndResumes) {
    SetLevel(2);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    hud.ShowLv2Tutorial();
    // Time is stopped by hand so that the check after the press proves that the press itself sets
    // the scale back to 1. Level 2 is used because the cannon is still locked there, which lets
    // the vanished lock be seen as well.
    e_.SetTimeScale(0.0f);
    int before = ButtonSounds();
    Press("UIInGameManager.PressButtonCanonTutorial");
    EXPECT_FLOAT_EQ(e_.time().timeScale, 1.0f);
    EXPECT_FALSE(Active(hud.pLv2Tutorial));
    EXPECT_FALSE(Active(hud.lockCanon));
    EXPECT_EQ(hud.iBCanon->sprite, hud.iButtonClick);
    Run(5.1f);
    // The sounds are counted after the whole routine, so a second click from the cannon press
    // inside the tutorial press, early or late, would be noticed.
    EXPECT_EQ(ButtonSounds(), before + 1);
    EXPECT_TRUE(Active(hud.bVideoCanon));
}

TEST_F(HudTest, AirStrikesEndLockedExceptAfterTheTutorial) {
    SetLevel(3);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    // At level 3 the air strike is still locked, so the missing lock after this press is the
    // tutorial's doing and not the level gate's.
    hud.ShowLv3Tutorial();
    Press("UIInGameManager.PressButtonAirCraftTutorial");
    EXPECT_FALSE(Active(hud.pLv3Tutorial));
    EXPECT_FALSE(Active(hud.lockAircraft));
    EXPECT_EQ(hud.iBAirCraft->sprite, hud.iButtonClick);
    Run(5.1f);
    EXPECT_EQ(hud.iBAirCraft->sprite, hud.iButton);
    EXPECT_TRUE(Active(hud.bVideoAircraft));
    EXPECT_FALSE(Active(hud.lockAircraft));

    // The bought strike: the video button goes at once, the lock comes back at the end.
    Press("UIInGameManager.PressButtonVideoAirCraft");
    Run(1.5f);  // the simulated video is 1 s long
    EXPECT_FALSE(Active(hud.bVideoAircraft));
    EXPECT_EQ(hud.iBAirCraft->sprite, hud.iButtonClick);
    // The strike starts when the video ends, about 1 s after the press. These five seconds bring
    // the total to 6.5 s, roughly half a second past the end of the strike.
    Run(5.0f);
    EXPECT_EQ(hud.iBAirCraft->sprite, hud.iButton);
    EXPECT_TRUE(Active(hud.lockAircraft));
}

TEST_F(HudTest, AWatchedCannonVideoPressesTheCannonAgain) {
    SetLevel(3);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    Press("UIInGameManager.PressButtonCanon");
    // The first use has to run out before the video button appears, and Press accepts only a
    // button that is active in the hierarchy.
    Run(5.1f);
    ASSERT_TRUE(Active(hud.bVideoCanon));
    int before = ButtonSounds();
    Press("UIInGameManager.PressButtonVideoCanon");
    EXPECT_EQ(ButtonSounds(), before + 1);  // at once, before the video ends
    Run(1.5f);
    EXPECT_EQ(ButtonSounds(), before + 2);  // the cannon press of the reward
    EXPECT_FALSE(Active(hud.bVideoCanon));
    EXPECT_EQ(hud.iBCanon->sprite, hud.iButtonClick);
    ASSERT_FALSE(AdRequests().empty());
    EXPECT_EQ(AdRequests()[0]["where"], "click_button_canon");
    EXPECT_EQ(AdRequests()[0]["level"], 3);
}

TEST_F(HudTest, AVideoClosedEarlyOrMissingChangesNothing) {
    SetLevel(4);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    // At level 4 the video button starts hidden, so it is shown by hand to spare the test a whole
    // cannon run first.
    hud.bVideoCanon->SetActive(true);
    // A video closed early gives no reward, so the offer stays up and the cannon's icon never
    // switches to its pressed sprite.
    sdk_->Configure({.watch = engine::WatchMode::CloseEarly});
    Press("UIInGameManager.PressButtonVideoCanon");
    Run(2.0f);
    EXPECT_TRUE(Active(hud.bVideoCanon));
    EXPECT_EQ(hud.iBCanon->sprite, hud.iButton);

    // Fields not named here take their defaults in the new configuration, so early closing is not
    // asked for again; this time there is no rewarded video to show.
    sdk_->Configure({.rewarded = false});
    int before = ButtonSounds();
    Press("UIInGameManager.PressButtonVideoCanon");
    // The notice is read without running a frame: the refusal comes within the press itself, and
    // the button still makes its sound.
    EXPECT_EQ(Toast(), "Ads is not available!");
    EXPECT_EQ(ButtonSounds(), before + 1);
    EXPECT_TRUE(Active(hud.bVideoCanon));
}

TEST_F(HudTest, WithoutAnotherGunTheIconStaysAndANoticeSaysSo) {
    screens::UIInGameManager& hud = BuildHud();
    Run(kFrame);
    // The sprite is remembered before the press, which makes the check independent of the gun icon
    // the layout starts with. No battle flow is built here, so the press has to cope without one.
    const std::string icon = hud.iGun->sprite;
    int before = ButtonSounds();
    Press("UIInGameManager.PressButtonSwitchGun");
    EXPECT_EQ(Toast(), "No  other guns!");
    EXPECT_EQ(hud.iGun->sprite, icon);
    EXPECT_EQ(ButtonSounds(), before + 1);
}

TEST_F(HudTest, PauseShowsItsPanelATenthOfASecondLater) {
    SetLevel(5);
    screens::UIInGameManager& hud = BuildHud();
    Run(kFrame);
    Press("UIInGameManager.PressButtonPause");
    EXPECT_FALSE(Active(hud.pausePanel));
    // The interstitial is requested by the press itself, before the panel is shown. The assertion
    // also guards the index used in the next lines.
    ASSERT_EQ(AdRequests().size(), 1u);
    EXPECT_EQ(AdRequests()[0]["type"], "interstitial");
    EXPECT_EQ(AdRequests()[0]["where"], "click_pause");
    EXPECT_EQ(AdRequests()[0]["level"], 5);
    // Three frames are too few for the tenth of a second, while the six that follow bring the
    // total to 0.15 s and the panel with it.
    Run(0.05f);
    EXPECT_FALSE(Active(hud.pausePanel));
    Run(0.1f);
    EXPECT_TRUE(Active(hud.pausePanel));
    // The delay before the panel counts game time, as the next test shows, so time can only be
    // stopped once the delay is over. Stopped any earlier, the panel would never come.
    EXPECT_FLOAT_EQ(e_.time().timeScale, 0.0f);

    Press("UIInGameManager.PressButtonContinue");
    EXPECT_FALSE(Active(hud.pausePanel));
    EXPECT_FLOAT_EQ(e_.time().timeScale, 1.0f);
}

TEST_F(HudTest, PauseDuringStoppedTimeWaitsForTimeToRun) {
    screens::UIInGameManager& hud = BuildHud();
    Run(kFrame);
    e_.SetTimeScale(0.0f);
    int before = ButtonSounds();
    Press("UIInGameManager.PressButtonPause");
    EXPECT_EQ(ButtonSounds(), before + 1);
    // The sound and the ad request do not wait for game time; only the panel does. A second of
    // frames at scale 0 leaves it hidden, and 0.2 s of running time brings it up.
    EXPECT_EQ(AdRequests().size(), 1u);
    Run(1.0f);
    EXPECT_FALSE(Active(hud.pausePanel));
    e_.SetTimeScale(1.0f);
    Run(0.2f);
    EXPECT_TRUE(Active(hud.pausePanel));
}

TEST_F(HudTest, LevelsTakeTurnsOverFourScenes) {
    // Each expected name fits level % 4 + 1: level 3 gives "Level_4", level 4 wraps round to
    // "Level_1", and level 40 lands on "Level_1" again.
    const std::pair<int, const char*> cases[] = {{1, "Level_2"}, {2, "Level_3"}, {3, "Level_4"},
                                                 {4, "Level_1"}, {5, "Level_2"}, {40, "Level_1"}};
    for (auto [level, scene] : cases) EXPECT_EQ(screens::LevelSceneName(level), scene) << level;
}

TEST_F(HudTest, ReplayAndHomeLeaveWithTimeRunning) {
    std::vector<std::string> loaded;
    for (const char* name : {"Level_2", "MainHome"})
        e_.RegisterScene(name, [&loaded, name](engine::Engine&) { loaded.push_back(name); });
    SetLevel(5);
    for (const char* handler : {"UIInGameManager.PressButtonReplay", "UIInGameManager.PressButtonHome"}) {
        screens::UIInGameManager& hud = BuildHud();
        Run(kFrame);
        // The paused state is set up by hand, without the pause button and its delay. The panel
        // must be showing because Press skips buttons that are inactive in the hierarchy.
        hud.pausePanel->SetActive(true);
        e_.SetTimeScale(0.0f);
        int sounds = ButtonSounds();
        Press(handler);
        EXPECT_EQ(ButtonSounds(), sounds + 1);
        EXPECT_FLOAT_EQ(e_.time().timeScale, 1.0f);
        // One frame lets the engine carry out the scene change before the next round builds its
        // own HUD. At level 5 the replay goes to "Level_2", in line with the four-scene turn.
        Run(kFrame);
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"Level_2", "MainHome"}));
}

// The support button shows its state: a ring that empties over the active five seconds, and an
// icon that fades back under the video offer that follows.
TEST_F(HudTest, TheCannonButtonShowsItsCountdownThenItsVideoOffer) {
    SetLevel(3);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    engine::SceneObject& button = hud.iBCanon->object();
    engine::SceneObject* ring = button.FindChild("iRing");
    ASSERT_NE(ring, nullptr);
    const engine::Image* barrel = button.Find("iIcon/Barrel")->GetComponent<engine::Image>();
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_FLOAT_EQ(barrel->color.a, 1.0f);

    Press("UIInGameManager.PressButtonCanon");
    Run(2.5f);
    ASSERT_TRUE(ring->activeInHierarchy());
    // Half of the five seconds has passed, so the ring is half full. The tolerance of 0.02 amounts
    // to 0.1 s, or six frames.
    EXPECT_NEAR(ring->GetComponent<engine::Image>()->fillAmount(), 0.5f, 0.02f);
    Run(2.6f);
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_TRUE(Active(hud.bVideoCanon));
    EXPECT_LT(barrel->color.a, 0.5f);
}

// Both support buttons show one state at a time, the same way: ready, then the ring for the
// active five seconds, then the state that follows (the cannon's video offer, the air strike's
// lock) at the moment the ring ends, never a ring under an overlay. Pressed once or twice.
enum class Shown { Ready, Ring, Video, Locked, Mixed };

// One run of OneStateAtATime: the handler to press, whether it belongs to the air strike or the
// cannon, whether it is pressed a second time, and the state that must hold once the ring has
// ended.
struct SupportCase {
    const char* press;
    bool air;
    bool twice;
    Shown after;
};

class SupportStates : public HudTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(SupportStates, OneStateAtATime) {
    const SupportCase& c = GetParam();
    // Level 4 is the lowest at which neither button is locked, so both start out ready and a lock
    // seen later comes from the strike ending.
    SetLevel(4);
    screens::UIInGameManager& hud = BuildHud(true);
    Run(kFrame);
    engine::SceneObject& button = (c.air ? hud.iBAirCraft : hud.iBCanon)->object();
    const engine::ObjectRef& lock = c.air ? hud.lockAircraft : hud.lockCanon;
    const engine::ObjectRef& video = c.air ? hud.bVideoAircraft : hud.bVideoCanon;
    // Overlaps are looked for first, because the choice below returns the first state that matches
    // and would otherwise report a ring under an overlay as a plain ring.
    auto state = [&] {
        const bool ring = button.FindChild("iRing")->activeSelf(), v = Active(video), l = Active(lock);
        if (int(ring) + int(v) + int(l) > 1) return Shown::Mixed;
        return ring ? Shown::Ring : v ? Shown::Video : l ? Shown::Locked : Shown::Ready;
    };
    EXPECT_EQ(state(), Shown::Ready);
    Press(c.press);
    // Thirty-two steps of a quarter second cover 8 s. The second press comes before step 8 runs,
    // at 1.75 s, so a routine of its own would end at 6.75 s, well inside the watched time, and
    // must not disturb the state that followed the first.
    for (int step = 1; step <= 32; ++step) {
        if (c.twice && step == 8) Press(c.press);
        Run(0.25f);
        const float t = 0.25f * static_cast<float>(step);
        // Only step 20, at 5.0 s, falls between the two limits. There the ring may or may not have
        // ended yet, so the check asks only that two states never show together.
        if (t < 4.9f)
            EXPECT_EQ(state(), Shown::Ring) << "at " << t << " s";
        else if (t > 5.1f)
            EXPECT_EQ(state(), c.after) << "at " << t << " s";
        else
            EXPECT_NE(state(), Shown::Mixed) << "at " << t << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    HudTest, SupportStates,
    ::testing::Values(SupportCase{"UIInGameManager.PressButtonCanon", false, false, Shown::Video},
                      SupportCase{"UIInGameManager.PressButtonCanon", false, true, Shown::Video},
                      SupportCase{"UIInGameManager.PressButtonAirCraft", true, false, Shown::Locked},
                      SupportCase{"UIInGameManager.PressButtonAirCraft", true, true, Shown::Locked}));

// Every text of the battle HUD and its panels reads at 12 CSS px or more on a 390x844 phone.
TEST_F(HudTest, EveryTextReadsOnASmallPhone) {
    // The phone's size is set before the build, so the HUD is laid out for that screen from its
    // first frame.
    e_.SetScreen({390, 844});
    BuildHud();
    Run(kFrame);
    screentests::ExpectReadableTexts(e_);
}

// A hit on the gunner (the bar drops) flashes the red edge glow, which is gone half a second on.
TEST_F(HudTest, AHitOnTheGunnerFlashesTheEdgesRed) {
    screens::UIInGameManager& hud = BuildHud();
    Run(kFrame);
    engine::SceneObject* glow = e_.FindByName("iHurt");
    ASSERT_NE(glow, nullptr);
    auto* flash = glow->GetComponent<screens::HurtFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->flash(), 0.0f);
    // The argument is a fraction of the full bar, which starts at 1, so 0.8 is a drop and counts
    // as a hit.
    hud.ChangeHpValue(0.8f);
    Run(kFrame);
    EXPECT_GT(flash->flash(), 0.9f);
    // Calling front() on an empty list is undefined, so the test stops here if the glow has no
    // child.
    ASSERT_FALSE(glow->children().empty());
    EXPECT_TRUE(glow->children().front()->activeSelf());
    Run(0.5f);
    // The flash must reach exactly zero rather than merely a small value, and the glow's child is
    // switched off along with it.
    EXPECT_EQ(flash->flash(), 0.0f);
    EXPECT_FALSE(glow->children().front()->activeSelf());
}
