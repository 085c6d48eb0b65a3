/*
 * Drives animators in a real engine: a test sets parameters, ticks in fixed 1/60 s steps, then
 * reads back state names, clip info and bone transforms. MakeModel builds a small rig and attaches
 * one of the game's controllers; the trigger and registry tests build their own controllers by
 * hand. Parameters show their effect after a tick, and a fade takes several, so most checks run
 * the engine for half a second first. Bone transforms follow the animation only once the animation
 * system has been asked for poses. Each test creates its own engines, so nothing carries over
 * between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "battle/animator_controllers.h"
#include "platform/anim/animator.h"
#include "platform/anim/internal/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "screens/showcase_animator.h"

using engine::Animator;
using engine::Engine;
using engine::SceneObject;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to whole frames, since the float division may land just under the intended count: 0.5 s
// must give 30 ticks, not 29. Times between frames are rounded too, so 0.37 s runs 22 ticks.
void RunFor(Engine& e, float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) e.Tick(kFrame);
}

// A model: the animator on the root, bones below it the way a rig lays them out.
struct Model {
    // Both pointers refer to objects that live in the engine, so a Model must not outlive it.
    SceneObject* root;
    Animator* animator;
    SceneObject* bone(const char* name) const { return root->FindDescendant(name); }
};

// The game's model kinds exercise every part of the machinery, so the tests use theirs.
Model MakeModel(Engine& e, const char* controller) {
    SceneObject& root = e.CreateObject("model");
    // Head and arms hang below the spine and follow its rotation; the legs hang from the root and
    // do not.
    SceneObject& spine = e.CreateObject("Spine", &root);
    for (const char* b : {"Head", "Arm_L", "Arm_R"}) e.CreateObject(b, &spine);
    for (const char* b : {"Leg_L", "Leg_R"}) e.CreateObject(b, &root);
    // Registration has to come before Find, which answers null for a name this engine does not
    // know.
    battle::RegisterAnimatorControllers(e);
    screens::RegisterShowcaseAnimator(e);
    return {&root, &root.AddComponent<Animator>(engine::AnimatorControllers::Get(e).Find(controller))};
}

// Maps an angle to -180..180, so 330 becomes -30 and opposite leg swings can be compared by sign.
float Signed(float degrees) {
    return std::remainder(degrees, 360.0f);
}

// The absolute value is there because q and -q are the same rotation, and the cap at 1 keeps
// rounding from pushing acos out of its domain into NaN. A dot product of 0.5 gives acos 60
// degrees, doubled to 120.
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
}  // namespace

// One bool parameter of one controller: "before" is both the state at the start and the one to
// return to when the bool is cleared.
struct SwitchCase {
    const char* controller;
    const char* parameter;
    const char* before;
    const char* after;
};

class AnimatorSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(AnimatorSwitch, BoolParameterMovesToTheStateAndClearingItMovesBack) {
    const SwitchCase& c = GetParam();
    Engine e;
    Model m = MakeModel(e, c.controller);
    e.Tick(kFrame);
    EXPECT_EQ(m.animator->currentStateName(), c.before);

    m.animator->SetBool(c.parameter, true);
    // Thirty frames let the fade finish, which the IsInTransition check below relies on.
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), c.after);
    EXPECT_FALSE(m.animator->IsInTransition(0));

    m.animator->SetBool(c.parameter, false);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), c.before);
}

INSTANTIATE_TEST_SUITE_P(Controllers, AnimatorSwitch,
                         testing::Values(SwitchCase{"zombie", "isAttack", "walk", "attack"},
                                         SwitchCase{"zombie", "isDead", "walk", "dead"},
                                         SwitchCase{"gunner", "isShoot", "idle", "shoot"},
                                         SwitchCase{"showcase", "idle_2", "idle", "idle2"},
                                         SwitchCase{"showcase", "isLook", "idle", "look"}));

// A zombie held up behind others shuffles instead of walking on the spot, attacks from there,
// and walks on once it moves again.
TEST(Animator, AZombieThatStopsShufflesAndWalksOnWhenItMoves) {
    Engine e;
    Model m = MakeModel(e, "zombie");
    e.Tick(kFrame);
    // From here the zombie stands still, so the attack below is entered from "wait" and not from
    // "walk".
    m.animator->SetFloat("moveSpeed", 0.0f);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), "wait");
    m.animator->SetBool("isAttack", true);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), "attack");
    m.animator->SetBool("isAttack", false);
    // Both parameters change before the next tick; only the state it settles in is checked, not
    // the route there.
    m.animator->SetFloat("moveSpeed", 1.5f);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), "walk");
}

TEST(Animator, ShowcaseLookReturnsToTheIdlePoseThatWasChosen) {
    Engine e;
    Model m = MakeModel(e, "showcase");
    m.animator->SetBool("idle_2", true);
    RunFor(e, 0.5f);
    m.animator->SetBool("isLook", true);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), "look");
    // idle_2 is still set, so leaving the look must lead to "idle2" and not to the default "idle".
    m.animator->SetBool("isLook", false);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), "idle2");
}

TEST(Animator, ClipInfoReportsOneClipTwoDuringAFadeAndNoneOutsideTheLayers) {
    Engine e;
    Model m = MakeModel(e, "zombie");
    Animator& a = *m.animator;
    e.Tick(kFrame);
    auto clips = a.GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clipName, "Zombie_Walk");
    EXPECT_FLOAT_EQ(clips[0].weight, 1.0f);
    EXPECT_EQ(a.GetCurrentAnimatorClipInfoCount(0), 1);

    a.SetBool("isAttack", true);
    // A single tick, to catch the fade while it is under way; half a second would end it.
    e.Tick(kFrame);
    ASSERT_TRUE(a.IsInTransition(0));
    clips = a.GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 2u);
    // The state being left comes first and the one being entered second, with weights that add up
    // to one.
    EXPECT_EQ(clips[0].clipName, "Zombie_Walk");
    EXPECT_EQ(clips[1].clipName, "Zombie_Attack");
    EXPECT_GT(clips[1].weight, 0.0f);
    EXPECT_NEAR(clips[0].weight + clips[1].weight, 1.0f, 1e-6f);
    EXPECT_EQ(a.GetCurrentAnimatorClipInfoCount(0), 2);

    // Layer 0 is the only one here. Indices below it, just past it and far past it get empty
    // answers rather than an error.
    for (int layer : {-1, 1, 99}) {
        EXPECT_EQ(a.GetCurrentAnimatorClipInfoCount(layer), 0) << layer;
        EXPECT_TRUE(a.GetCurrentAnimatorClipInfo(layer).empty()) << layer;
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(layer).name, "") << layer;
        EXPECT_FALSE(a.IsInTransition(layer)) << layer;
    }
}

TEST(Animator, ShootSpeedParameterSetsThePaceOfTheShootClipAndTimeScaleZeroFreezesIt) {
    Engine e;
    Model m = MakeModel(e, "gunner");
    Animator& a = *m.animator;
    a.SetBool("isShoot", true);
    RunFor(e, 0.5f);
    ASSERT_EQ(a.currentStateName(), "shoot");

    a.SetFloat("shootSpeed", 2.0f);
    // normalizedTime is not wrapped at the end of a pass: it keeps counting, so a difference of 6
    // means six passes.
    float t0 = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    RunFor(e, 1.0f);
    // 1 s at twice the rate of a 1/3 s clip: six passes.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime - t0, 6.0f, 0.05f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).speed, 2.0f);

    a.SetFloat("shootSpeed", 0.0f);  // the beam gun
    t0 = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    RunFor(e, 0.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, t0);

    // Back at normal pace, so that only the time scale can be what holds the clip still.
    a.SetFloat("shootSpeed", 1.0f);
    e.SetTimeScale(0.0f);
    t0 = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    RunFor(e, 0.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, t0);
}

TEST(Animator, PoseMovesTheNamedBonesOnceReadAndDisablingRestoresTheRestPose) {
    Engine e;
    Model m = MakeModel(e, "zombie");
    SceneObject* legL = m.bone("Leg_L");
    SceneObject* legR = m.bone("Leg_R");
    SceneObject* arm = m.bone("Arm_L");
    // About 17 degrees, deliberately not identity: it tells "added to the rest pose" from
    // "replaced it", and "restored" from "zeroed".
    const glm::quat rest = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    arm->SetLocalRotation(rest);

    RunFor(e, 0.25f);  // a quarter of the walk cycle: the legs at opposite extremes
    // Nothing reads the bones yet: the walk runs on, the bones stay where they were.
    EXPECT_GT(m.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    EXPECT_LT(AngleDegrees(arm->localRotation(), rest), 0.01f);
    EXPECT_LT(AngleDegrees(legL->localRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
    engine::AnimationSystem::Get(e).ReadPoses();  // as the renderer does when it draws
    float l = Signed(engine::QuatToEuler(legL->localRotation()).x);
    float r = Signed(engine::QuatToEuler(legR->localRotation()).x);
    EXPECT_GT(std::abs(l), 20.0f);
    EXPECT_NEAR(l, -r, 1.0f);
    EXPECT_GT(AngleDegrees(arm->localRotation(), rest), 50.0f);  // arms held out, on top of the rest pose
    RunFor(e, 0.5f);  // and from then on every frame: half a cycle on, the legs have swapped
    EXPECT_NEAR(Signed(engine::QuatToEuler(legL->localRotation()).x), r, 2.0f);

    // Deactivating the root disables its animator, and each bone must return to its own rest: the
    // arm to its 17 degrees, the leg to identity.
    m.root->SetActive(false);
    EXPECT_LT(AngleDegrees(arm->localRotation(), rest), 0.01f);
    EXPECT_LT(AngleDegrees(legL->localRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
}

// The pose worked out from the tracks with the C library's sine: in the walk each bone turns
// about one axis, in the wait the spine turns about two.
TEST(Animator, PoseIsTheTracksSumOfSinesOnTheRestPose) {
    Engine e;
    Model m = MakeModel(e, "zombie");
    // Asked for once up front, so that the bones are written on every later frame.
    engine::AnimationSystem::Get(e).ReadPoses();
    const engine::AnimatorController& c = *m.animator->controller();
    // Speed 1 selects the walk and 0 the wait. The run times add up within one engine, so the
    // poses are sampled at uneven points of the cycle.
    for (float moveSpeed : {1.0f, 0.0f}) {
        m.animator->SetFloat("moveSpeed", moveSpeed);
        for (float seconds : {0.37f, 0.61f, 1.9f}) {
            RunFor(e, seconds);
            // During a fade the pose blends two states, and the single-state sum below would not
            // match it.
            ASSERT_FALSE(m.animator->IsInTransition(0));
            const engine::AnimatorStateInfo info = m.animator->GetCurrentAnimatorStateInfo(0);
            SCOPED_TRACE(info.name + " at " + std::to_string(info.normalizedTime));
            // Keeps the position within the current pass: 2.25 becomes 0.25.
            const double t = info.normalizedTime - std::floor(info.normalizedTime);
            const auto& state =
                *std::find_if(c.states.begin(), c.states.end(), [&](auto& s) { return s.name == info.name; });
            std::map<std::string, std::pair<glm::vec3, glm::vec3>> expected;  // euler, move by bone
            for (const engine::BoneTrack& tr : state.pose) {
                // Phase is a fraction of a cycle, not radians. With bias 0, amplitude 30, one
                // cycle and phase 0, t = 0.25 gives sin(pi/2) = 1 and so 30.
                const double v = tr.bias + tr.amplitude * std::sin(2.0 * std::numbers::pi * (tr.cycles * t + tr.phase));
                // A bone's first track finds both vectors at zero; further tracks on the same axis
                // add to it.
                auto& [euler, move] = expected[tr.bone];
                (tr.channel == engine::BoneChannel::Rotation ? euler : move)[tr.axis] += static_cast<float>(v);
            }
            // MakeModel leaves the bones at identity and zero, so the summed offsets are the whole
            // expected transform.
            for (const auto& [bone, offset] : expected) {
                SCOPED_TRACE(bone);
                // Component by component: an angle from acos cannot tell apart rotations this close.
                const glm::quat q = m.bone(bone.c_str())->localRotation(), want = engine::EulerToQuat(offset.first);
                // The smaller of the distances to want and -want, because both signs describe the
                // same rotation.
                EXPECT_LT(std::min(glm::length(glm::vec4(q.x - want.x, q.y - want.y, q.z - want.z, q.w - want.w)),
                                   glm::length(glm::vec4(q.x + want.x, q.y + want.y, q.z + want.z, q.w + want.w))),
                          2e-6f);
                EXPECT_LT(glm::length(m.bone(bone.c_str())->localPosition() - offset.second), 1e-6f);
            }
        }
    }
}

TEST(Animator, DeactivatingResetsParametersAndStateUnlessAskedToKeepThem) {
    for (bool keep : {false, true}) {
        Engine e;
        Model m = MakeModel(e, "zombie");
        m.animator->keepStateOnDisable = keep;
        m.animator->SetBool("isAttack", true);
        RunFor(e, 0.5f);
        ASSERT_EQ(m.animator->currentStateName(), "attack");

        // Off and on with no tick between, so the reset must come from the switch itself and not
        // from a later frame.
        m.root->SetActive(false);
        m.root->SetActive(true);
        // The bool was true before, so it should read true exactly when state is kept.
        EXPECT_EQ(m.animator->GetBool("isAttack"), keep) << keep;
        EXPECT_EQ(m.animator->currentStateName(), keep ? "attack" : "walk") << keep;
    }
}

TEST(Animator, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    engine::LogCapture log;
    Engine e;
    Model m = MakeModel(e, "gunner");
    // Set three times, so that a count of 1 shows the warning is not repeated.
    for (int i = 0; i < 3; ++i) m.animator->SetBool("isShot", true);
    m.animator->SetBool("shootSpeed", true);  // a float, not a bool
    EXPECT_EQ(log.Count("\"isShot\""), 1u);
    EXPECT_EQ(log.Count("\"shootSpeed\""), 1u);
    EXPECT_FALSE(m.animator->GetBool("isShot"));
    // Still at its default of 1: the mistyped write did not get through as a number.
    EXPECT_FLOAT_EQ(m.animator->GetFloat("shootSpeed"), 1.0f);
    RunFor(e, 0.5f);
    EXPECT_EQ(m.animator->currentStateName(), "idle");
}

TEST(Animator, TriggerIsConsumedByTheTransitionItFiresAndExitTimeWaits) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->parameters = {{"fire", engine::AnimatorParameterType::Trigger, 0.0f}};
    // Two looping states, a second and half a second long. The trigger leads from "a" to "b"; the
    // way back has no condition, only an exit time of one full pass. Durations of zero switch
    // without a fade, so the name changes on the very tick a transition fires.
    c->states = {{"a", "A", 1.0f, true, 1.0f, "", {}}, {"b", "B", 0.5f, true, 1.0f, "", {}}};
    c->transitions = {{.from = 0, .to = 1, .conditions = {{"fire"}}, .duration = 0.0f},
                      {.from = 1, .to = 0, .conditions = {}, .duration = 0.0f, .exitTime = 1.0f}};
    Engine e;
    SceneObject& o = e.CreateObject("o");
    Animator& a = o.AddComponent<Animator>(c);
    a.SetTrigger("fire");
    e.Tick(kFrame);
    EXPECT_EQ(a.currentStateName(), "b");
    // About 0.4 s into a 0.5 s clip is 0.8 of a pass, short of the exit time; the next 0.2 s
    // carries it past 1.
    RunFor(e, 0.4f);
    EXPECT_EQ(a.currentStateName(), "b");  // its exit time is not reached yet
    RunFor(e, 0.2f);
    EXPECT_EQ(a.currentStateName(), "a");
    // A trigger still set would have sent it straight back to "b" in this time.
    RunFor(e, 0.5f);
    EXPECT_EQ(a.currentStateName(), "a");  // the trigger went with the first transition
}

TEST(AnimatorControllers, AreFoundInTheEngineTheyWereRegisteredWithOnly) {
    auto mine = std::make_shared<engine::AnimatorController>();
    mine->name = "crate";
    Engine a;
    engine::AnimatorControllers::Get(a).Register(mine);
    EXPECT_EQ(engine::AnimatorControllers::Get(a).Find("crate"), mine);

    // Capturing starts after the successful lookup, so the one line counted comes from the engine
    // that lacks the name.
    engine::LogCapture log;
    Engine b;
    EXPECT_EQ(engine::AnimatorControllers::Get(b).Find("crate"), nullptr);
    EXPECT_EQ(log.Count("\"crate\""), 1u);

    // A copy has the same name but another address, so comparing pointers shows that registering
    // again replaces the earlier controller.
    auto replacement = std::make_shared<engine::AnimatorController>(*mine);
    engine::AnimatorControllers::Get(a).Register(replacement);
    EXPECT_EQ(engine::AnimatorControllers::Get(a).Find("crate"), replacement);
}
