/*
 * Builds the showcase's animator controller in code, with two looping idles and a look state, and
 * registers it with an engine. The bools "idle_2" and "isLook" drive all of its transitions.
 */
#include "screens/showcase_animator.h"

#include <memory>
#include <string>

#include "platform/anim/animator_controller.h"

namespace screens {

namespace {

using Mode = engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::BoolParameter;
using engine::WhenBool;
constexpr engine::BoneChannel kRot = engine::BoneChannel::Rotation;
constexpr int X = 0, Y = 1, Z = 2;

// Transitions name states by their position in the list: 0 is idle, 1 is idle2, 2 is look.
// Inserting or reordering a state means renumbering them.
AnimatorController MakeShowcase() {
    AnimatorController c;
    c.name = "showcase";
    c.parameters = {BoolParameter("idle_2"), BoolParameter("isLook")};
    c.states = {
        {"idle",
         "Showcase_Idle",
         3.0f,
         true,
         1.0f,
         "",
         {{"Spine", kRot, X, 2, 1, 0, 0}, {"Head", kRot, Y, 4, 1, 0, 0}, {"Arm_R", kRot, X, 3, 1, 0, -20}}},
        {"idle2",
         "Showcase_Idle2",
         3.0f,
         true,
         1.0f,
         "",
         {{"Spine", kRot, Z, 4, 1, 0, 0},
          {"Arm_L", kRot, Z, 3, 1, 0, 20},
          {"Arm_R", kRot, Z, 3, 1, 0.5f, -20},
          {"Head", kRot, Z, 3, 1, 0.25f, 0}}},
        // Turns the head to one side, then the other.
        {"look",
         "Showcase_Look",
         2.0f,
         true,
         1.0f,
         "",
         {{"Head", kRot, Y, 50, 1, 0, 0}, {"Spine", kRot, Y, 15, 1, 0, 0}}},
    };
    // The two ways out of look test opposite values of "idle_2", so once "isLook" is false exactly
    // one applies: with "idle_2" true it returns to state 1, otherwise to state 0.
    c.transitions = {
        WhenBool(0, 2, "isLook", true, 0.25f),
        WhenBool(1, 2, "isLook", true, 0.25f),
        {2, 1, {{"isLook", Mode::IfNot, 0}, {"idle_2", Mode::If, 0}}, 0.25f, -1.0f},
        {2, 0, {{"isLook", Mode::IfNot, 0}, {"idle_2", Mode::IfNot, 0}}, 0.25f, -1.0f},
        WhenBool(0, 1, "idle_2", true, 0.25f),
        WhenBool(1, 0, "idle_2", false, 0.25f),
    };
    return c;
}

}  // namespace

void RegisterShowcaseAnimator(engine::Engine& engine) {
    // Built once and shared as const, so registering it for another engine reuses the same
    // controller.
    static const engine::AnimatorControllerPtr showcase = std::make_shared<const AnimatorController>(MakeShowcase());
    engine::AnimatorControllers::Get(engine).Register(showcase);
}

}  // namespace screens
