/*
 * Shows and sounds the battle's answer to a hit: a flash, a rising number, and on a kill a ring, a
 * burst, a falling body and a sound. ZombieFeedback hooks its zombie's onHit; its Hit passes the
 * damage to DamageNumbers, found at the first hit and kept, and asks "FxPool" for the burst and
 * the body. DamageNumbers reuses fixed sets of slots, where a slot's age tells both whether it is
 * free and how it is drawn. CameraShake stands apart and is kicked by ground blasts.
 * RegisterFeedbackTemplates has to run before a kill spawns the burst.
 */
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
#include "platform/core/settings.h"
#include "platform/core/system.h"
#include "platform/fx/particle_effect.h"
#include "platform/pool/pools.h"
#include "platform/pool/templates.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "scenes/art.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

// Also the divisor that turns the time left into Tint's flash of 1 down to 0, so it must stay
// above zero.
constexpr float kFlashSeconds = 0.12f;

}  // namespace

// Numbers rising from hits, drawn on a canvas of their own under the HUD: big, bold, ringed by a
// dark rim (the text's own outline), coloured by what struck, popping in past
// full size and rising as they fade. A kill also sends a ring out from where the zombie stood.
class DamageNumbers : public engine::Component {
public:
    // With a life of 0.75 s, 24 slots carry 32 hits a second before Show has to take a number
    // still on screen.
    static constexpr size_t kSlots = 24;
    static constexpr size_t kRings = 8;
    static constexpr float kLife = 0.75f;      // [Units: s of game time]
    static constexpr float kRingLife = 0.35f;  // [Units: s of game time]
    static constexpr float kOutline = 6.0f;    // [Units: canvas units]

    static DamageNumbers* In(engine::Engine& e) { return e.FindObjectOfType<DamageNumbers>(); }

    // The number's colour for each source: the finger's gold, the gun's white, the cannon's
    // orange, the air strike's sky blue.
    static vec3 ColourOf(battle::HitSource source) {
        switch (source) {
            case battle::HitSource::Tap:
                return {1.0f, 0.86f, 0.2f};
            case battle::HitSource::Gun:
                return {1.0f, 1.0f, 1.0f};
            case battle::HitSource::Cannon:
                return {1.0f, 0.5f, 0.12f};
            case battle::HitSource::AirStrike:
                return {0.35f, 0.8f, 1.0f};
        }
        return vec3(1.0f);
    }

    // Makes the slots and rings up front and leaves them inactive, so showing a hit overwrites a
    // slot instead of creating objects.
    void Awake() override {
        for (size_t i = 0; i < kSlots; ++i) {
            engine::SceneObject& o = engine().CreateObject("Damage_" + std::to_string(i), &object());
            auto& rect = o.AddComponent<engine::RectTransform>();
            rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
            rect.sizeDelta = {360.0f, 120.0f};
            Slot& slot = slots_[i];
            slot.object = &o;
            slot.rect = &rect;
            // The text sits on a child stretched over the slot, so the scale Place puts on the
            // slot carries the text with it.
            slot.text = &NumberText(o, "Number", glm::vec2(0.0f));
            slot.text->outlineWidth = kOutline;
            o.SetActive(false);
        }
        for (size_t i = 0; i < kRings; ++i) {
            engine::SceneObject& o = engine().CreateObject("KillRing_" + std::to_string(i), &object());
            auto& rect = o.AddComponent<engine::RectTransform>();
            rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
            auto& image = o.AddComponent<engine::Image>();
            image.sprite = std::string(kKillRingSprite);
            image.raycastTarget = false;
            rings_[i] = {&o, &image, &rect, vec3(0.0f), kRingLife};
            o.SetActive(false);
        }
    }

    // Uses the slot that has aged most. The comparison is turned round, so min_element returns the
    // greatest age: idle slots, at kLife or beyond, go first, and when all are live the oldest
    // number is cut short. Ages of 0.2, 0.75 and 0.6 pick the second.
    void Show(const vec3& at, float amount, bool kill, battle::HitSource source) {
        Slot& s =
            *std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.age > b.age; });
        s.at = at;
        s.age = 0.0f;
        // Rounds to the nearest whole number, halves away from zero: 12.5 shows as 13, 0.4 as 0.
        const std::string label = std::to_string(static_cast<int>(std::lround(amount)));
        // Support weapons hit harder and read bigger; a kill bigger still.
        const bool heavy = source == battle::HitSource::Cannon || source == battle::HitSource::AirStrike;
        // A killing cannon shot gets 88 * 1.25 = 110, a killing tap 95; Place scales a kill by a
        // further 1.1.
        const float size = (heavy ? 88.0f : source == battle::HitSource::Tap ? 76.0f : 66.0f) * (kill ? 1.25f : 1.0f);
        s.text->text = label;
        s.text->fontSize = size;
        s.colour = ColourOf(source);
        s.kill = kill;
        s.object->SetActive(true);
        // A busy fight shows several numbers a frame in the same slot: each is placed once, with
        // the others in LateUpdate, unless that has already run this frame.
        if (placedFrame_ == engine().time().frameCount) Place(s, engine::Camera::Main(engine()));
    }

    // Picks its slot as Show does, so a ninth kill within 0.35 s restarts the oldest ring.
    void Ring(const vec3& at) {
        RingSlot& r = *std::min_element(rings_.begin(), rings_.end(),
                                        [](const RingSlot& a, const RingSlot& b) { return a.age > b.age; });
        r.at = at;
        r.age = 0.0f;
        r.object->SetActive(true);
        if (placedFrame_ == engine().time().frameCount) PlaceRing(r, engine::Camera::Main(engine()));
    }

    void LateUpdate() override {
        const float dt = engine().time().deltaTime;
        const engine::Camera* camera = engine::Camera::Main(engine());
        // Marked before the loops: a hit that lands later in this frame sees the match and places
        // itself, as this pass will not come round again until the next frame.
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
        for (RingSlot& r : rings_) {
            if (!r.object || r.age >= kRingLife) continue;
            r.age += dt;
            if (r.age >= kRingLife) {
                r.object->SetActive(false);
                continue;
            }
            PlaceRing(r, camera);
        }
    }

    std::string TypeName() const override { return "DamageNumbers"; }

private:
    struct Slot {
        engine::SceneObject* object = nullptr;
        engine::Text* text = nullptr;
        engine::RectTransform* rect = nullptr;
        vec3 at{0.0f};
        vec3 colour{1.0f};
        // Starting at kLife means idle, so LateUpdate passes over the slot until Show sets the age
        // to 0.
        float age = kLife;
        bool kill = false;
    };
    struct RingSlot {
        engine::SceneObject* object = nullptr;
        engine::Image* image = nullptr;
        engine::RectTransform* rect = nullptr;
        vec3 at{0.0f};
        float age = kRingLife;
    };

    engine::Text& NumberText(engine::SceneObject& parent, const char* name, glm::vec2 offset) {
        engine::SceneObject& o = engine().CreateObject(name, &parent);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.sizeDelta = {0.0f, 0.0f};
        rect.SetAnchoredPosition(offset);
        auto& text = o.AddComponent<engine::Text>();
        text.bold = true;
        return text;
    }

    // Back-out ease: up to about 1.3 at a third of the way, settling at 1.
    static float Pop(float t) {
        constexpr float kOvershoot = 3.0f;
        const float u = std::min(1.0f, t) - 1.0f;
        // At t = 0, u is -1 and the result 1 - 4 + 3 = 0; at t = 0.5 it is 1 - 0.5 + 0.75 = 1.25;
        // from t = 1 on it stays at 1.
        return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    }

    bool ToCanvas(const vec3& world, const engine::Camera* camera, glm::vec2& out) {
        if (!canvas_) canvas_ = GetComponent<engine::Canvas>();  // on this object, so it lives as long
        if (!camera || !canvas_) return false;
        const vec3 screen = camera->WorldToScreenPoint(world);
        // A point behind the camera can still project to a spot on the screen, so depth has to be
        // tested before x and y are used.
        if (screen.z <= 0.0f) return false;
        out = canvas_->ScreenToCanvas({screen.x, screen.y});
        return true;
    }

    // Works everything out from the slot's age and world point, so Show and LateUpdate can both
    // call it. If the point can't be projected the object goes off and stays off until Show reuses
    // the slot, while its age runs on.
    void Place(Slot& s, const engine::Camera* camera) {
        // The rise is 1.8 * (1 - (1 - t)^2) world units: at half the life it has already covered
        // 1.35 of the 1.8.
        const float t = s.age / kLife;
        glm::vec2 at;
        // Rises fast at first, then drifts.
        if (!ToCanvas(s.at + vec3(0.0f, 1.8f * (1.0f - (1.0f - t) * (1.0f - t)), 0.0f), camera, at)) {
            s.object->SetActive(false);
            return;
        }
        s.rect->SetAnchoredPosition(at);
        const float popIn = 0.18f / kLife;  // the pop's share of the life
        // t / popIn is the age over 0.18 s. A new number starts at 0.35, peaks near 0.35 + 0.65 *
        // 1.25 = 1.16 at 0.09 s and rests at 1, or 1.1 for a kill.
        const float scale = (0.35f + 0.65f * Pop(t / popIn)) * (s.kill ? 1.1f : 1.0f);
        s.object->SetLocalScale(vec3(scale, scale, 1.0f));
        const float alpha = std::clamp(2.5f - 2.5f * t, 0.0f, 1.0f);  // full for 60%, then fades
        s.text->color = vec4(s.colour, alpha);
        s.text->outline = vec4(0.08f, 0.05f, 0.05f, alpha * 0.9f);
    }

    void PlaceRing(RingSlot& r, const engine::Camera* camera) {
        glm::vec2 at;
        if (!ToCanvas(r.at, camera, at)) {
            r.object->SetActive(false);
            return;
        }
        const float t = r.age / kRingLife;
        // Opens fast and slows: halfway through, grow is 0.75 and the ring 285 units wide on its
        // way from 60 to 360, with half its alpha left.
        const float grow = 1.0f - (1.0f - t) * (1.0f - t);
        r.rect->SetAnchoredPosition(at);
        r.rect->sizeDelta = glm::vec2(60.0f + 300.0f * grow);
        r.image->color = vec4(0.75f, 1.0f, 0.45f, 1.0f - t);
    }

    std::array<Slot, kSlots> slots_{};
    std::array<RingSlot, kRings> rings_{};
    const engine::Canvas* canvas_ = nullptr;
    int64_t placedFrame_ = -1;
};

namespace {

// Shakes the main camera after a blast: an offset added after everything placed the camera this
// frame (in AfterLateUpdate, before drawing) and taken off again as the next frame begins, so
// whatever frames the camera keeps its say. Short and strong: ~0.3 s from a full kick.
class CameraShake : public engine::System {
public:
    static constexpr float kSeconds = 0.3f;    // from a full kick to still [Units: s of game time]
    static constexpr float kAmplitude = 0.5f;  // at a full kick [Units: world units]

    // Makes the system at the first kick. The setting is read here and not while shaking, so
    // switching it off lets a running shake finish. Kicks add up but stop at 1, so two blasts
    // together shake no harder than one full kick.
    static void Kick(engine::Engine& e, float amount) {
        if (!ShakeEnabled(e)) return;
        CameraShake* shake = e.GetSystem<CameraShake>();
        if (!shake) shake = &e.AddSystem<CameraShake>();
        shake->trauma_ = std::min(1.0f, shake->trauma_ + amount);
    }

    void BeginFrame(engine::Engine&) override { TakeOff(); }
    void SceneUnloading(engine::Engine&) override {
        TakeOff();
        // A kick left over would otherwise go on shaking the next scene's camera.
        trauma_ = 0.0f;
    }

    void AfterLateUpdate(engine::Engine& e, float dt, float) override {
        TakeOff();
        if (trauma_ <= 0.0f) return;
        // Falls in a straight line: a full kick loses a third of its strength in 0.1 s. With dt at
        // 0 the shake holds still.
        trauma_ = std::max(0.0f, trauma_ - dt / kSeconds);
        engine::SceneObject* cam = e.FindByName("Main Camera");
        if (!cam || trauma_ <= 0.0f) return;
        clock_ += dt;
        const float k = trauma_ * kAmplitude;
        // Two sines per axis, with unrelated rates, keep the path from looking like a plain swing.
        // Their amplitudes sum to 1.5, which the division below takes out, so an axis moves at
        // most kAmplitude.
        const vec3 local(std::sin(clock_ * 67.0f) + 0.5f * std::sin(clock_ * 151.0f + 0.7f),
                         std::sin(clock_ * 53.0f + 1.3f) + 0.5f * std::sin(clock_ * 131.0f), 0.0f);
        // Across the picture, whatever way the camera faces.
        applied_ = cam->rotation() * (local * (k / 1.5f));
        cam->SetPosition(cam->position() + applied_);
        // Remembered with the offset, so TakeOff corrects the same object that was moved, even if
        // another camera has the name by then.
        camera_ = engine::ObjectRef(*cam);
    }

private:
    // Undoes the last offset and forgets it, which makes a second call do nothing. Subtracting,
    // rather than restoring a saved position, keeps any move made to the camera in between.
    void TakeOff() {
        if (engine::SceneObject* cam = camera_.get()) cam->SetPosition(cam->position() - applied_);
        applied_ = vec3(0.0f);
        camera_ = {};
    }

    float trauma_ = 0.0f;
    // Runs on from one kick to the next, so successive shakes start at different points of the
    // waves.
    float clock_ = 0.0f;
    vec3 applied_{0.0f};
    engine::ObjectRef camera_;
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
    // On the root, so that one component plays the root's effect and both children's and sends the
    // whole burst back together.
    root.AddComponent<OneShotFx>().lifetime = 0.7f;
    return root;
}

// Goes through the HUD's sound manager to its audio source; if any link is absent the kill is
// silent.
void PlayKillSound(engine::Engine& e) {
    battle::BattleHud* hud = battle::BattleHud::Instance(e);
    battle::InGameSound* sound = hud ? hud->soundManager() : nullptr;
    engine::AudioSource* source = sound ? sound->manager.get() : nullptr;
    if (!source) return;
    source->PlayOneShot(engine::ClipLibrary::Get(e).Get("kill_burst"), 0.9f);
}

}  // namespace

// The hook is assigned, not added, so it replaces any handler set on the controller before. The
// tint is settled here because OnEnable uses it without a null test.
void ZombieFeedback::Awake() {
    if (auto* z = GetComponent<battle::ZombieController>())
        z->onHit = [this](float damage, bool killed, battle::HitSource source) { Hit(damage, killed, source); };
    tint_ = GetComponent<Tint>();
    if (!tint_) tint_ = &object().AddComponent<Tint>();
}

void ZombieFeedback::OnEnable() {
    flash_ = 0.0f;
    // Taken afresh at each enabling, so the first speed is not measured from where an earlier use
    // ended.
    last_ = object().position();
    tint_->flash = 0.0f;
    tint_->alpha = 1.0f;
    // The animator is looked for on the first child, the model. Without one the reference is empty
    // and Update skips it.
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
    // Height is left out, so only movement along the ground counts: 0.02 units in 0.016 s gives
    // 1.25. With dt at 0 it reports 1 instead of dividing by zero.
    const float speed = dt > 0.0f ? glm::length(vec3(here.x - last_.x, 0.0f, here.z - last_.z)) / dt : 1.0f;
    last_ = here;
    if (engine::Animator* a = animator_.get()) a->SetFloat(moveSpeed_, speed);
}

void ZombieFeedback::Hit(float damage, bool killed, battle::HitSource source) {
    engine::Engine& e = engine();
    const float height = object().children().empty() ? 1.0f : object().children().front()->localScale().y;
    // The model's vertical scale lifts the number with taller zombies: 1.2 puts it 1.8 up. The
    // sideways scatter keeps quick hits from stacking in one column.
    const vec3 at = object().position() + vec3(e.random().Range(-0.3f, 0.3f), 1.5f * height, 0.0f);
    if (!numbers_) numbers_.Reset(DamageNumbers::In(e));
    if (DamageNumbers* numbers = numbers_.get()) {
        numbers->Show(at, damage, killed, source);
        if (killed) numbers->Ring(object().position() + vec3(0.0f, 0.8f * height, 0.0f));
    }
    flash_ = kFlashSeconds;
    // Set at once as well as in flash_, so the flash doesn't wait for the next Update.
    tint_->flash = 1.0f;
    if (!killed) return;
    engine::Pools& pools = engine::Pools::Get(e);
    pools.Spawn("FxPool", engine::Template{std::string(kKillBurstTemplate)},
                object().position() + vec3(0, 1.1f * height, 0), glm::quat(1, 0, 0, 0));
    // The body's template name ends in kind, so a template has to be registered for each kind in
    // use. It gets the zombie's place and facing, from which CorpseFall starts.
    pools.Spawn("FxPool", engine::Template{std::string(kCorpsePrefix) + kind}, object().position(),
                object().rotation());
    PlayKillSound(e);
}

// Resets what the last use left behind. It relies on the pool having placed the body before
// enabling it, since the fall is reckoned from this position and rotation.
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
    // The square makes the fall speed up: half of kFall gives -21 degrees, the end -85.
    const float tilt = -85.0f * fall * fall;
    object().SetRotation(facing_ * engine::EulerToQuat({tilt, 0.0f, 0.0f}));
    // Stays at 0 through the fall and the rest, 0.85 s in all; at 1.15 s it is 0.5.
    const float fade = std::clamp((age_ - kFall - kLie) / kFade, 0.0f, 1.0f);
    // Thrown back the way it came, with a little hop, before it lands.
    const vec3 back = facing_ * vec3(0.0f, 0.0f, -1.0f);
    const float thrown = 1.0f - (1.0f - fall) * (1.0f - fall);
    const float hop = 0.45f * std::sin(3.14159265f * fall);
    // Built from start_ each time rather than added up, so the frame rate doesn't change the path.
    // At half the fall the body is 1.05 back and 0.525 up; it lands at 0.15 and ends 0.45 below
    // the start.
    object().SetPosition(start_ + back * (1.4f * thrown) + vec3(0.0f, 0.15f * fall + hop - 0.6f * fade, 0.0f));
    if (Tint* t = GetComponent<Tint>()) t->alpha = 1.0f - fade;
    // Last, after 1.45 s, because the object belongs to the pool again from here.
    if (age_ >= kFall + kLie + kFade) engine::Pools::Get(engine()).Despawn("FxPool", &object());
}

void OneShotFx::OnEnable() {
    std::vector<engine::ParticleEffect*> effects;
    object().GetComponentsInChildren(effects);
    for (engine::ParticleEffect* fx : effects) fx->Play();
    StartRoutine(Despawn());
}

// Reads lifetime when the routine runs, then returns the object; it is started at each enabling.
engine::Routine OneShotFx::Despawn() {
    co_await engine::Seconds(lifetime);
    engine::Pools::Get(engine()).Despawn("FxPool", &object());
}

bool ShakeEnabled(engine::Engine& e) {
    return engine::Settings::Get(e).GetBool(std::string(kShakeSetting), true);
}

void SetCameraShake(engine::Engine& e, bool on) {
    engine::Settings::Get(e).Set(std::string(kShakeSetting), on);
}

void BuildFeedback(engine::Engine& e) {
    engine::SceneObject& canvasObject = e.CreateObject("FxCanvas");
    canvasObject.AddComponent<engine::RectTransform>();
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortOrder = -1;  // under the HUD
    // Added after the canvas, which ToCanvas looks up on this same object.
    canvasObject.AddComponent<DamageNumbers>();
    // A white rim on a clear middle, so the colour PlaceRing sets is the one seen.
    engine::SpriteLibrary::Get(e).Register(
        std::string(kKillRingSprite),
        {.shape = engine::SpriteShape::Circle, .fill = {0, 0, 0, 0}, .outline = {1, 1, 1, 1}, .outlineWidth = 0.09f});
}

void RegisterFeedbackTemplates(engine::Engine& e) {
    engine::Templates::Get(e).Register(std::string(kKillBurstTemplate), BuildKillBurst);
    // The blast's position is ignored: near or far, it gives a full kick. Assigning replaces an
    // earlier handler.
    battle::GroundBlast::OnBlast(e) = [](engine::Engine& at, const glm::vec3&) { CameraShake::Kick(at, 1.0f); };
}

}  // namespace scenes
