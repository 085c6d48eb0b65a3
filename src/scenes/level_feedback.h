#pragma once
// How the battle answers every hit, for the eye and the ear only: the zombie flashes and the
// damage rises from it as a number; a kill bursts into goo and leaves a body that falls and
// fades; blasts shake the camera. The rules never wait on any of it.
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/zombie_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "scenes/art.h"
#include "scenes/fx_burst.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

inline constexpr std::string_view kCorpsePrefix = "Prefabs/Fx/Corpse_";
inline constexpr std::string_view kKillBurstTemplate = "Prefabs/Fx/KillBurst";
inline constexpr std::string_view kKillRingSprite = "fx_kill_ring";
// The settings key that turns the blast shake off (false); on when absent. The browser page sets
// it from prefers-reduced-motion.
inline constexpr std::string_view kShakeSetting = "CameraShake.enabled";

// On a zombie: listens to its hits. `kind` picks the body left behind.
class DamageNumbers;

class ZombieFeedback : public engine::Component {
public:
    std::string kind;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    std::string TypeName() const override { return "ZombieFeedback"; }

private:
    void Hit(float damage, bool killed, battle::HitSource source);
    float flash_ = 0.0f;
    glm::vec3 last_{0.0f};
    Tint* tint_ = nullptr;  // on the same object, from Awake on
    engine::Ref<engine::Animator> animator_;
    int moveSpeed_ = -1;                  // the animator's parameter
    engine::Ref<DamageNumbers> numbers_;  // the level's, found at the first hit
};

// On a body left by a kill: falls backwards, lies, sinks and fades, then goes back to "FxPool".
class CorpseFall : public engine::Component {
public:
    static constexpr float kFall = 0.35f, kLie = 0.5f, kFade = 0.6f;  // [Units: s of game time]

    void OnEnable() override;
    void Update() override;
    std::string TypeName() const override { return "CorpseFall"; }

private:
    float age_ = 0.0f;
    glm::vec3 start_{0.0f};
    glm::quat facing_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Plays every particle effect at and under its object, then goes back to "FxPool".
class OneShotFx : public engine::Component {
public:
    float lifetime = 1.0f;  // [Units: s of game time]

    void OnEnable() override;
    std::string TypeName() const override { return "OneShotFx"; }

private:
    engine::Routine Despawn();
};

// The level's floating numbers and kill rings.
void BuildFeedback(engine::Engine& e);
// Whether blasts shake the camera (the kShakeSetting), and the switch for it.
bool ShakeEnabled(engine::Engine& e);
void SetCameraShake(engine::Engine& e, bool on);
void RegisterFeedbackTemplates(engine::Engine& e);

}  // namespace scenes
