/*
 * Describes the zombie and gunner animations as data: parameters, states with their bone curves,
 * and the transitions between them. Each Make function fills one definition, and
 * RegisterAnimatorControllers builds both on its first call and registers them by shared pointer.
 * The battle drives the result only through the named parameters. Transitions name states by their
 * position in the list, so the two tables must be changed together.
 */
#include "battle/animator_controllers.h"

#include <memory>
#include <string>

#include "platform/anim/animator_controller.h"

namespace battle {

namespace {

using Mode = engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::BoolParameter;
using engine::kAnyState;
using engine::WhenBool;
constexpr engine::BoneChannel kRot = engine::BoneChannel::Rotation;
constexpr engine::BoneChannel kPos = engine::BoneChannel::Position;
constexpr int X = 0, Y = 1, Z = 2;

// Zombies walk with their arms held out and lurch; the attack claws with both arms in turn.
AnimatorController MakeZombie() {
    AnimatorController c;
    c.name = "zombie";
    // moveSpeed starts at 1, above the 0.5 that leads out of "wait", so a zombie whose speed is
    // not set yet walks.
    c.parameters = {
        BoolParameter("isAttack"), BoolParameter("isDead"), {"moveSpeed", AnimatorParameterType::Float, 1.0f}};
    // The order matters, because the transitions use it: 0 walk, 1 attack, 2 wait, 3 dead. In the
    // walk the left leg and right arm share the value 0, the right leg and left arm 0.5, so
    // opposite limbs move together.
    c.states = {
        {"walk",
         "Zombie_Walk",
         1.0f,
         true,
         1.0f,
         "",
         {{"Leg_L", kRot, X, 30, 1, 0, 0},
          {"Leg_R", kRot, X, 30, 1, 0.5f, 0},
          {"Arm_L", kRot, X, 8, 1, 0.5f, -70},
          {"Arm_R", kRot, X, 8, 1, 0, -70},
          {"Spine", kRot, X, 3, 2, 0, 10},
          {"Spine", kPos, Y, 0.03f, 2, 0, 0},
          {"Head", kRot, Z, 8, 1, 0, 0}}},
        {"attack",
         "Zombie_Attack",
         1.0f,
         true,
         1.0f,
         "",
         {{"Arm_L", kRot, X, 45, 1, 0, -80},
          {"Arm_R", kRot, X, 45, 1, 0.5f, -80},
          {"Spine", kRot, X, 10, 1, 0, 15},
          {"Head", kRot, X, 10, 1, 0.25f, 0}}},
        // Held up behind others: sways from foot to foot and pushes with both arms.
        {"wait",
         "Zombie_Wait",
         1.4f,
         true,
         1.0f,
         "",
         {{"Leg_L", kRot, X, 6, 1, 0, -4},
          {"Leg_R", kRot, X, 6, 1, 0.5f, 4},
          {"Arm_L", kRot, X, 14, 2, 0, -85},
          {"Arm_R", kRot, X, 14, 2, 0.5f, -85},
          {"Spine", kRot, Z, 5, 1, 0, 0},
          {"Spine", kRot, X, 4, 2, 0, 18},
          {"Head", kRot, Z, 10, 1, 0.25f, 0}}},
        // Falls forward once and stays down.
        {"dead",
         "Zombie_Dead",
         1.0f,
         false,
         1.0f,
         "",
         {{"Spine", kRot, X, 45, 0.5f, -0.25f, 45},
          {"Arm_L", kRot, X, 20, 0.5f, -0.25f, -50},
          {"Arm_R", kRot, X, 20, 0.5f, -0.25f, -50}}},
    };
    // Death can interrupt any state, and "dead" is left only when isDead clears. Walk and wait
    // have a gap between their limits: below 0.25 a walker starts waiting, but it must exceed 0.5
    // to walk again, so a speed of 0.4 keeps the current state and does not flicker. An attack
    // always ends in walk, from where a slow zombie drops back to wait.
    c.transitions = {
        {kAnyState, 3, {{"isDead", Mode::If, 0}}, 0.1f, -1.0f},
        WhenBool(3, 0, "isDead", false, 0.0f),
        WhenBool(0, 1, "isAttack", true),
        WhenBool(2, 1, "isAttack", true),
        WhenBool(1, 0, "isAttack", false),
        {0, 2, {{"moveSpeed", Mode::Less, 0.25f}}, 0.25f, -1.0f},
        {2, 0, {{"moveSpeed", Mode::Greater, 0.5f}}, 0.25f, -1.0f},
    };
    return c;
}

// The shoot clip is one recoil; "shootSpeed" (fire rate / 3) times it to the volleys.
AnimatorController MakeGunner() {
    AnimatorController c;
    c.name = "gunner";
    c.parameters = {BoolParameter("isShoot"), {"shootSpeed", AnimatorParameterType::Float, 1.0f}};
    // The shoot clip lasts a third of a second at speed 1. At a fire rate of 6, shootSpeed is 2
    // and one recoil takes a sixth of a second, matching the shots.
    c.states = {
        {"idle",
         "Gunner_Idle",
         2.0f,
         true,
         1.0f,
         "",
         {{"Spine", kRot, X, 2, 1, 0, 0},
          {"Head", kRot, Y, 5, 1, 0.25f, 0},
          {"Arm_R", kRot, X, 2, 1, 0, -80},
          {"Arm_L", kRot, X, 2, 1, 0.5f, -75}}},
        // Each shot kicks the arms up and the body back.
        {"shoot",
         "Gunner_Shoot",
         1.0f / 3.0f,
         true,
         1.0f,
         "shootSpeed",
         {{"Arm_R", kRot, X, 9, 1, 0, -85},
          {"Arm_L", kRot, X, 9, 1, 0, -80},
          {"Spine", kRot, X, -5, 1, 0, 0},
          {"Spine", kPos, Z, -0.06f, 1, 0, 0}}},
    };
    // 0 is idle and 1 is shoot, by their order above.
    c.transitions = {WhenBool(0, 1, "isShoot", true, 0.1f), WhenBool(1, 0, "isShoot", false, 0.1f)};
    return c;
}

}  // namespace

void RegisterAnimatorControllers(engine::Engine& engine) {
    // Built once: every engine's models share the same definitions.
    static const engine::AnimatorControllerPtr zombie = std::make_shared<const AnimatorController>(MakeZombie());
    static const engine::AnimatorControllerPtr gunner = std::make_shared<const AnimatorController>(MakeGunner());
    // The registry belongs to the engine, so each engine needs its own call even though the
    // definitions are built once.
    engine::AnimatorControllers& controllers = engine::AnimatorControllers::Get(engine);
    controllers.Register(zombie);
    controllers.Register(gunner);
}

}  // namespace battle
