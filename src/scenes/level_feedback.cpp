#include "scenes/level_feedback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "battle/battle_hud.h"
#include "battle/ground_blast.h"
#include "battle/in_game_sound.h"
#include "battle/zombie_controller.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/pool/pools.h"
#include "platform/pool/templates.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/art.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

constexpr float kFlashSeconds = 0.12f;

}  // namespace

// Numbers rising from hits, drawn on a canvas of their own under the HUD.
class DamageNumbers : public engine::Component {
public:
    static constexpr size_t kSlots = 24;
    static constexpr float kLife = 0.7f;  // [Units: s of game time]

    static DamageNumbers* In(engine::Engine& e) { return e.FindObjectOfType<DamageNumbers>(); }

    void Awake() override {
        for (size_t i = 0; i < kSlots; ++i) {
            engine::SceneObject& o = engine().CreateObject("Damage_" + std::to_string(i), &object());
            auto& rect = o.AddComponent<engine::RectTransform>();
            rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
            rect.sizeDelta = {260.0f, 80.0f};
            auto& text = o.AddComponent<engine::Text>();
            text.bold = true;
            text.fontSize = 56.0f;
            slots_[i] = {&o, &text, &rect, vec3(0.0f), kLife};
            o.SetActive(false);
        }
    }

    void Show(const vec3& at, float amount, bool kill) {
        Slot& s =
            *std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.age > b.age; });
        s.at = at;
        s.age = 0.0f;
        s.text->text = std::to_string(static_cast<int>(std::lround(amount)));
        s.text->fontSize = kill ? 68.0f : 52.0f;
        s.kill = kill;
        s.object->SetActive(true);
        // A busy fight shows several numbers a frame in the same slot: each is placed once, with
        // the others in LateUpdate, unless that has already run this frame.
        if (placedFrame_ == engine().time().frameCount) Place(s, engine::Camera::Main(engine()));
    }

    void LateUpdate() override {
        const float dt = engine().time().deltaTime;
        const engine::Camera* camera = engine::Camera::Main(engine());
        placedFrame_ = engine().time().frameCount;
        for (Slot& s : slots_) {
            if (!s.object || s.age >= kLife) continue;
            s.age += dt;
            if (s.age >= kLife) {
                s.object->SetActive(false);
                continue;
            }
            Place(s, camera);
        }
    }

    std::string TypeName() const override { return "DamageNumbers"; }

private:
    struct Slot {
        engine::SceneObject* object = nullptr;
        engine::Text* text = nullptr;
        engine::RectTransform* rect = nullptr;
        vec3 at{0.0f};
        float age = kLife;
        bool kill = false;
    };

    void Place(Slot& s, const engine::Camera* camera) {
        if (!canvas_) canvas_ = GetComponent<engine::Canvas>();  // on this object, so it lives as long
        const engine::Canvas* canvas = canvas_;
        if (!camera || !canvas) return;
        const float t = s.age / kLife;
        const vec3 screen = camera->WorldToScreenPoint(s.at + vec3(0.0f, 1.6f * t, 0.0f));
        if (screen.z <= 0.0f) {
            s.object->SetActive(false);
            return;
        }
        s.rect->SetAnchoredPosition(canvas->ScreenToCanvas({screen.x, screen.y}));
        // Pops in a little larger, then rises and fades; kills in red.
        const vec3 colour = s.kill ? vec3(1.0f, 0.3f, 0.2f) : vec3(1.0f, 0.97f, 0.85f);
        s.text->color = vec4(colour, std::clamp(1.6f - 1.6f * t, 0.0f, 1.0f));
    }

    std::array<Slot, kSlots> slots_{};
    const engine::Canvas* canvas_ = nullptr;
    int64_t placedFrame_ = -1;
};

namespace {

// Shakes the camera about its place, harder right after a blast and easing off.
class CameraShake : public engine::Component {
public:
    static void Kick(engine::Engine& e, float amount) {
        for (CameraShake* s : e.FindObjectsOfType<CameraShake>()) s->trauma_ = std::min(1.0f, s->trauma_ + amount);
    }

    void Start() override { rest_ = object().localPosition(); }

    void LateUpdate() override {
        if (trauma_ <= 0.0f) return;
        const float dt = engine().time().deltaTime;
        trauma_ = std::max(0.0f, trauma_ - 1.8f * dt);
        const float t = static_cast<float>(engine().time().time);
        const float k = trauma_ * trauma_ * 0.35f;
        object().SetLocalPosition(rest_ + vec3(std::sin(t * 71.0f), std::sin(t * 53.0f + 1.3f), 0.0f) * k);
        if (trauma_ <= 0.0f) object().SetLocalPosition(rest_);
    }

    std::string TypeName() const override { return "CameraShake"; }

private:
    vec3 rest_{0.0f};
    float trauma_ = 0.0f;
};

engine::SceneObject& BuildKillBurst(engine::Engine& e) {
    engine::SceneObject& root = e.CreateObject("KillBurst");
    root.SetRotation(engine::EulerToQuat({-90.0f, 0.0f, 0.0f}));  // upward
    root.AddComponent<engine::ParticleEffect>(FxBurst(22, 0.6f, 5.0f, 70.0f, 0.26f, 0.12f, {0.5f, 0.95f, 0.2f, 1.0f},
                                                      {0.25f, 0.5f, 0.1f, 0.0f}, 12.0f, false));
    engine::SceneObject& blood = e.CreateObject("Blood", &root);
    blood.AddComponent<engine::ParticleEffect>(FxBurst(14, 0.5f, 4.0f, 80.0f, 0.18f, 0.08f, {0.85f, 0.06f, 0.05f, 1.0f},
                                                       {0.4f, 0.0f, 0.0f, 0.0f}, 12.0f, false));
    engine::SceneObject& pop = e.CreateObject("Pop", &root);
    pop.AddComponent<engine::ParticleEffect>(
        FxBurst(6, 0.18f, 1.5f, 90.0f, 0.6f, 1.3f, {0.8f, 1.0f, 0.5f, 0.8f}, {0.4f, 0.8f, 0.2f, 0.0f}, 0.0f, true));
    root.AddComponent<OneShotFx>().lifetime = 0.7f;
    return root;
}

void PlayKillSound(engine::Engine& e) {
    battle::BattleHud* hud = battle::BattleHud::Instance(e);
    battle::InGameSound* sound = hud ? hud->soundManager() : nullptr;
    engine::AudioSource* source = sound ? sound->manager.get() : nullptr;
    if (!source) return;
    source->PlayOneShot(engine::ClipLibrary::Get(e).Get("zombie_kill"), 0.9f);
}

}  // namespace

void ZombieFeedback::Awake() {
    if (auto* z = GetComponent<battle::ZombieController>())
        z->onHit = [this](float damage, bool killed) { Hit(damage, killed); };
    tint_ = GetComponent<Tint>();
    if (!tint_) tint_ = &object().AddComponent<Tint>();
}

void ZombieFeedback::OnEnable() {
    flash_ = 0.0f;
    last_ = object().position();
    tint_->flash = 0.0f;
    tint_->alpha = 1.0f;
    engine::Animator* a =
        object().children().empty() ? nullptr : object().children().front()->GetComponent<engine::Animator>();
    animator_.Reset(a);
    moveSpeed_ = a ? a->FindParameter("moveSpeed") : -1;
}

void ZombieFeedback::Update() {
    const float dt = engine().time().deltaTime;
    if (flash_ > 0.0f) {
        flash_ = std::max(0.0f, flash_ - dt);
        tint_->flash = flash_ / kFlashSeconds;
    }
    // Held up behind the front row, a zombie shuffles and pushes instead of walking on the spot.
    const vec3 here = object().position();
    const float speed = dt > 0.0f ? glm::length(vec3(here.x - last_.x, 0.0f, here.z - last_.z)) / dt : 1.0f;
    last_ = here;
    if (engine::Animator* a = animator_.get()) a->SetFloat(moveSpeed_, speed);
}

void ZombieFeedback::Hit(float damage, bool killed) {
    engine::Engine& e = engine();
    const float height = object().children().empty() ? 1.0f : object().children().front()->localScale().y;
    const vec3 at = object().position() + vec3(e.random().Range(-0.3f, 0.3f), 1.5f * height, 0.0f);
    if (!numbers_) numbers_.Reset(DamageNumbers::In(e));
    if (DamageNumbers* numbers = numbers_.get()) numbers->Show(at, damage, killed);
    flash_ = kFlashSeconds;
    tint_->flash = 1.0f;
    if (!killed) return;
    engine::Pools& pools = engine::Pools::Get(e);
    pools.Spawn("FxPool", engine::Template{std::string(kKillBurstTemplate)},
                object().position() + vec3(0, 1.1f * height, 0), glm::quat(1, 0, 0, 0));
    pools.Spawn("FxPool", engine::Template{std::string(kCorpsePrefix) + kind}, object().position(),
                object().rotation());
    PlayKillSound(e);
}

void CorpseFall::OnEnable() {
    age_ = 0.0f;
    start_ = object().position();
    facing_ = object().rotation();
    if (Tint* t = GetComponent<Tint>()) t->alpha = 1.0f;
    if (!object().children().empty())
        if (auto* a = object().children().front()->GetComponent<engine::Animator>()) a->SetBool("isDead", true);
}

void CorpseFall::Update() {
    if (age_ == 0.0f && !object().children().empty())
        if (auto* a = object().children().front()->GetComponent<engine::Animator>()) a->SetBool("isDead", true);
    age_ += engine().time().deltaTime;
    // Knocked backwards onto the road, then sinking away as it fades.
    const float fall = std::min(age_ / kFall, 1.0f);
    const float tilt = -85.0f * fall * fall;
    object().SetRotation(facing_ * engine::EulerToQuat({tilt, 0.0f, 0.0f}));
    const float fade = std::clamp((age_ - kFall - kLie) / kFade, 0.0f, 1.0f);
    object().SetPosition(start_ + vec3(0.0f, 0.15f * fall - 0.6f * fade, 0.0f));
    if (Tint* t = GetComponent<Tint>()) t->alpha = 1.0f - fade;
    if (age_ >= kFall + kLie + kFade) engine::Pools::Get(engine()).Despawn("FxPool", &object());
}

void OneShotFx::OnEnable() {
    std::vector<engine::ParticleEffect*> effects;
    object().GetComponentsInChildren(effects);
    for (engine::ParticleEffect* fx : effects) fx->Play();
    StartRoutine(Despawn());
}

engine::Routine OneShotFx::Despawn() {
    co_await engine::Seconds(lifetime);
    engine::Pools::Get(engine()).Despawn("FxPool", &object());
}

void BuildFeedback(engine::Engine& e) {
    engine::SceneObject& canvasObject = e.CreateObject("FxCanvas");
    canvasObject.AddComponent<engine::RectTransform>();
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortOrder = -1;  // under the HUD
    canvasObject.AddComponent<DamageNumbers>();
    if (engine::SceneObject* cam = e.FindByName("Main Camera")) cam->AddComponent<CameraShake>();
}

void RegisterFeedbackTemplates(engine::Engine& e) {
    engine::Templates::Get(e).Register(std::string(kKillBurstTemplate), BuildKillBurst);
    battle::GroundBlast::OnBlast(e) = [](engine::Engine& at, const glm::vec3&) { CameraShake::Kick(at, 0.7f); };
}

}  // namespace scenes
