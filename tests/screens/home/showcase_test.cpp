/*
 * Checks the player model shown on the home screen: how gun and skin are fitted to it, how swipes
 * turn it, its idle poses and its place on different screen shapes. The tests reach the controller
 * through its singleton after EnterHome(), and either call it directly or go through queued
 * touches and button handlers. Timing is counted in frames of 1/60 second, so Run(60) stands for
 * one second. Rotations are measured as the difference from a reading taken before the move.
 */
#include "home_fixture.h"

#include "platform/anim/animator.h"
#include "platform/anim/skinned_mesh.h"
#include "screens/home_player_controler.h"

namespace {

class Showcase : public HomeTest {
protected:
    static screens::HomePlayerControler& Controler() { return screens::HomePlayerControler::Instance(); }
    // Walks from each bone up through its parents until it meets the skeleton or runs out of
    // parents. A missing mesh, an empty bone list, an empty bone reference or one bone outside the
    // skeleton gives false, so a model that was never bound cannot pass.
    static bool BoundUnder(const engine::SceneObject& model, const engine::SceneObject* skeleton) {
        const engine::SkinnedMesh* mesh = model.GetComponentInChildren<engine::SkinnedMesh>(true);
        if (!mesh || mesh->bones.empty()) return false;
        for (const engine::ObjectRef& bone : mesh->bones) {
            const engine::SceneObject* node = bone.get();
            while (node && node != skeleton) node = node->parent();
            if (!node) return false;
        }
        return true;
    }
};

TEST_F(Showcase, TwoEmptyModelsDressTheFirstGunAndTheFirstSkinOnTheShowcaseSkeleton) {
    profile_.listSkin[3] = true;
    // Starting on skin 3 makes the fallback visible: after ApplyRig() with two null models the
    // name must change to that of skin 0.
    profile_.currentSkin = 3;
    EnterHome();
    screens::HomePlayerControler& c = Controler();
    ASSERT_TRUE(c._currentCharacter);
    EXPECT_EQ(c._currentCharacter->name(), data::Content::Get(engine_).skinModels[3]);

    c.ApplyRig(nullptr, nullptr);
    ASSERT_TRUE(c._currentGun);
    ASSERT_TRUE(c._currentCharacter);
    EXPECT_EQ(c._currentGun->name(), data::Content::Get(engine_).guns[0].gunName);
    EXPECT_EQ(c._currentCharacter->name(), data::Content::Get(engine_).skinModels[0]);
    EXPECT_EQ(c._currentCharacter->parent(), c.initCharacterTrans.get());
    EXPECT_TRUE(BoundUnder(*c._currentGun, c.rootTrans.get()));
    EXPECT_TRUE(BoundUnder(*c._currentCharacter, c.rootTrans.get()));
    // The gun and skin worn before must have gone back to their pools, leaving one of each in use.
    EXPECT_EQ(engine::Pools::Get(engine_).SpawnedCount(screens::HomePlayerControler::kGunPool), 1u);
    EXPECT_EQ(engine::Pools::Get(engine_).SpawnedCount(screens::HomePlayerControler::kCharacterPool), 1u);
}

TEST_F(Showcase, OnlyAMostlyHorizontalSwipeTurnsIt) {
    struct Case {
        glm::vec2 move;
        float degrees;
    };
    EnterHome();
    screens::HomePlayerControler& c = Controler();
    ASSERT_FLOAT_EQ(engine_.time().deltaTime, kFrame);
    // A turn is -20 degrees per pixel and second: 100 pixels in a frame of 1/60 second give
    // -33.333 degrees. The vertical share adds nothing, and at 50 by 50 the horizontal part is not
    // the larger one, so the model stays put.
    for (Case k : {Case{{100, 10}, -33.333f}, Case{{-100, 10}, 33.333f}, Case{{10, 100}, 0.0f}, Case{{50, 50}, 0.0f}}) {
        SCOPED_TRACE(k.move.x);
        const glm::quat before = c.object().localRotation();
        c.RotationPlayer(k.move);
        // Turns add up from case to case, so only the step from before to now is measured. For a
        // turn about the y axis, y is the sine and w the cosine of half the angle, hence twice the
        // arctangent.
        const glm::quat turn = glm::inverse(before) * c.object().localRotation();
        const float yaw = glm::degrees(2.0f * std::atan2(turn.y, turn.w));
        EXPECT_NEAR(yaw, k.degrees, 0.01f);
    }
}

TEST_F(Showcase, ASwipeAcrossTheScreenTurnsItByTouch) {
    EnterHome();
    const glm::quat before = Controler().object().localRotation();
    engine::Input::Get(engine_).QueueSwipe({300, 900}, {700, 900}, 4);
    // Eight frames leave room for all four queued moves. Each covers 100 pixels, or -33.33
    // degrees, about -133.33 in total.
    Run(8);
    const glm::quat turn = glm::inverse(before) * Controler().object().localRotation();
    // 400 pixels to the right over four moves of one frame each.
    EXPECT_NEAR(glm::degrees(2.0f * std::atan2(turn.y, turn.w)), -20.0f * 400.0f * kFrame, 0.05f);
}

TEST_F(Showcase, EachShowingTakesTheOtherIdlePose) {
    EnterHome();
    engine::Animator* animator = Controler().playerAmin.get();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->GetBool("idle_2"));
    // Entering the scene was the first showing, with idle_2 off. Each close of the settings shows
    // the model again and flips the flag, giving on, off, on.
    for (bool expected : {true, false, true}) {
        Press("UIHomeManager.PressButtonSetting");
        Press("UISettingManager.PressButtonCloseSetting");
        EXPECT_EQ(animator->GetBool("idle_2"), expected);
    }
}

TEST_F(Showcase, ItLooksAroundAfterFiveSecondsForTwiceTheClipsPlaying) {
    EnterHome();
    engine::Animator* animator = Controler().playerAmin.get();
    ASSERT_NE(animator, nullptr);
    Run(4 * 60);
    EXPECT_FALSE(animator->GetBool("isLook"));
    // 240 + 66 frames make 5.1 seconds, just past the five-second wait, with a few frames to spare
    // for the switch itself.
    Run(60 + 6);
    EXPECT_TRUE(animator->GetBool("isLook"));
    EXPECT_FLOAT_EQ(Controler().aminLength, 1.0f);
    // The clip lasts 1 second, so playing it twice is over after these 120 frames.
    Run(2 * 60);
    EXPECT_FALSE(animator->GetBool("isLook"));
}

TEST_F(Showcase, TheScreenShapeOffsetIsZeroAtNineBySixteen) {
    EXPECT_EQ(screens::HomePlayerControler::ScreenOffset(9.0f / 16.0f), glm::vec3(0.0f));
    const glm::vec3 narrow = screens::HomePlayerControler::ScreenOffset(9.0f / 19.5f);
    // The base value is scaled by how much taller than 9:16 the screen is, 19.5 / 16 = 1.21875,
    // and taken from itself: 12.5 - 15.234 is about -2.734 for y, and 1680 - 2047.5 = -367.5 for
    // z. Wider screens give positive offsets.
    EXPECT_NEAR(narrow.y, 12.5f - 12.5f * 19.5f / 16.0f, 1e-3f);
    EXPECT_NEAR(narrow.z, 1680.0f - 1680.0f * 19.5f / 16.0f, 1e-2f);
    const glm::vec3 wide = screens::HomePlayerControler::ScreenOffset(3.0f / 4.0f);
    EXPECT_GT(wide.y, 0.0f);
    EXPECT_GT(wide.z, 0.0f);

    // 1080x2340 has the same 9:19.5 shape as above, so the placed model must carry the z offset
    // computed there.
    engine_.SetScreen({1080, 2340});
    EnterHome();
    EXPECT_NEAR(Controler().object().localPosition().z, narrow.z, 1e-2f);
}

}  // namespace
