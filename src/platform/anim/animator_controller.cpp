#include "platform/anim/animator_controller.h"

#include <map>

#include "platform/core/log.h"

namespace engine {

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

namespace {

using Mode = AnimatorConditionMode;
constexpr BoneChannel kRot = BoneChannel::Rotation;
constexpr BoneChannel kPos = BoneChannel::Position;
constexpr int X = 0, Y = 1, Z = 2;

AnimatorParameter Bool(std::string name) {
    return {std::move(name), AnimatorParameterType::Bool, 0.0f};
}

AnimatorTransition When(int from, int to, std::string parameter, bool value, float duration = 0.15f) {
    return {from, to, {{std::move(parameter), value ? Mode::If : Mode::IfNot, 0.0f}}, duration, -1.0f};
}

// Zombies walk with their arms held out and lurch; the attack claws with both arms in turn.
AnimatorController MakeZombie() {
    AnimatorController c;
    c.name = "zombie";
    c.parameters = {Bool("isAttack"), Bool("isDead"), {"moveSpeed", AnimatorParameterType::Float, 1.0f}};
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
    c.transitions = {
        {kAnyState, 3, {{"isDead", Mode::If, 0}}, 0.1f, -1.0f},
        When(3, 0, "isDead", false, 0.0f),
        When(0, 1, "isAttack", true),
        When(2, 1, "isAttack", true),
        When(1, 0, "isAttack", false),
        {0, 2, {{"moveSpeed", Mode::Less, 0.25f}}, 0.25f, -1.0f},
        {2, 0, {{"moveSpeed", Mode::Greater, 0.5f}}, 0.25f, -1.0f},
    };
    return c;
}

// The shoot clip is one recoil; "shootSpeed" (fire rate / 3) times it to the volleys.
AnimatorController MakeGunner() {
    AnimatorController c;
    c.name = "gunner";
    c.parameters = {Bool("isShoot"), {"shootSpeed", AnimatorParameterType::Float, 1.0f}};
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
    c.transitions = {When(0, 1, "isShoot", true, 0.1f), When(1, 0, "isShoot", false, 0.1f)};
    return c;
}

AnimatorController MakeShowcase() {
    AnimatorController c;
    c.name = "showcase";
    c.parameters = {Bool("idle_2"), Bool("isLook")};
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
    c.transitions = {
        When(0, 2, "isLook", true, 0.25f),
        When(1, 2, "isLook", true, 0.25f),
        {2, 1, {{"isLook", Mode::IfNot, 0}, {"idle_2", Mode::If, 0}}, 0.25f, -1.0f},
        {2, 0, {{"isLook", Mode::IfNot, 0}, {"idle_2", Mode::IfNot, 0}}, 0.25f, -1.0f},
        When(0, 1, "idle_2", true, 0.25f),
        When(1, 0, "idle_2", false, 0.25f),
    };
    return c;
}

}  // namespace

AnimatorControllerPtr FindAnimatorController(std::string_view name) {
    static const std::map<std::string, AnimatorControllerPtr, std::less<>> controllers = {
        {"zombie", std::make_shared<const AnimatorController>(MakeZombie())},
        {"gunner", std::make_shared<const AnimatorController>(MakeGunner())},
        {"showcase", std::make_shared<const AnimatorController>(MakeShowcase())},
    };
    auto it = controllers.find(name);
    if (it != controllers.end()) return it->second;
    Log::Error("no animator controller named \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace engine
