/*
 * Dresses the home showcase from pooled gun and character models and animates and turns it.
 * Enabling reloads the user data, picks the idle pose, starts the look-around routine and dresses
 * the figure if the character pool exists. ApplyRig is the way in for models: it attaches a first
 * instance or switches the worn one, and _currentGun and _currentCharacter remember what must go
 * back to the pools. Update turns swipes into rotation separately from all this.
 */
#include "screens/home_player_controler.h"

#include <cmath>

#include "battle/rig_helper.h"
#include "data/character_manager.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/field_report.h"
#include "platform/input/input.h"
#include "platform/pool/pools.h"

namespace screens {

namespace {
constexpr float kReferenceAspect = 9.0f / 16.0f;
constexpr float kOffsetY = 12.5f;
constexpr float kOffsetZ = 1680.0f;
}  // namespace

// The sign is tested before the cast, which would turn a negative index into a huge one. The
// result points into the caller's vector and lasts only while that vector is unchanged.
const data::ModelRef* ModelAt(const std::vector<data::ModelRef>& models, int index) {
    if (index < 0 || static_cast<size_t>(index) >= models.size()) return nullptr;
    return &models[static_cast<size_t>(index)];
}

void HomePlayerControler::OnEnable() {
    speed = kSpeed;
    userData = data::DataController::LoadUserData();
    const auto& children = object().children();
    playerAmin.Reset(children.empty() ? nullptr : children.front()->GetComponent<engine::Animator>());
    // Each showing takes the other idle pose; the first of a run takes the first one.
    if (engine::Animator* a = playerAmin.get()) a->SetBool("idle_2", !data::DataController::Run(engine()).aminIdle2);
    // After this flip the flag equals the idle_2 value just set, and PlayAminLook reads it in that
    // sense. It is kept with the run, not in this component, so the next enabling sees it.
    data::DataController::Run(engine()).aminIdle2 = !data::DataController::Run(engine()).aminIdle2;
    playAminLook = StartRoutine(PlayAminLook());
    gunModels = data::GunManager::Instance(engine()).GetListGunModel();
    characterModels = data::CharacterManager::Instance(engine()).GetListCharacter();
    // If the pool is missing at this moment, dressing is left to a later ApplyRig call, such as
    // the one in HomeManager::Start.
    if (engine::Pools::Get(engine()).Exists(kCharacterPool))
        ApplyRig(ModelAt(gunModels, 0), ModelAt(characterModels, userData.currentSkin));
}

void HomePlayerControler::OnDisable() {
    // Each enabling starts a new routine, so without this a second look-around loop would run
    // beside the first.
    StopRoutine(playAminLook);
}

void HomePlayerControler::Start() {
    const engine::ScreenSize screen = engine().screen();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    // Added to the position already there, so running it again would move the showcase twice.
    object().SetLocalPosition(object().localPosition() + ScreenOffset(aspect));
}

glm::vec3 HomePlayerControler::ScreenOffset(float aspect) {
    const float ratio = aspect / kReferenceAspect;
    return {0.0f, kOffsetY - kOffsetY / ratio, kOffsetZ - kOffsetZ / ratio};
}

void HomePlayerControler::Update() {
    Swipe();
}

// A single null leaves that part as worn. The fallback for two nulls uses the lists filled by
// OnEnable, and if those are empty too, nothing changes.
void HomePlayerControler::ApplyRig(const data::ModelRef* gunModel, const data::ModelRef* characterModel) {
    if (!gunModel && !characterModel) {
        gunModel = ModelAt(gunModels, 0);
        characterModel = ModelAt(characterModels, 0);
    }
    if (gunModel) {
        if (_currentGun)
            SwitchGun(*gunModel);
        else
            _currentGun.Reset(ApplyGunRig(*gunModel));
    }
    if (characterModel) {
        if (_currentCharacter)
            SwitchCharacter(*characterModel);
        else
            _currentCharacter.Reset(ApplyCharacterRig(*characterModel));
    }
}

// Does not record the instance: the caller must store it in _currentGun, or it cannot be released
// later.
engine::SceneObject* HomePlayerControler::ApplyGunRig(const data::ModelRef& gunModel) {
    return Attach(kGunPool, gunModel, initGunTrans);
}

engine::SceneObject* HomePlayerControler::ApplyCharacterRig(const data::ModelRef& characterModel) {
    return Attach(kCharacterPool, characterModel, initCharacterTrans);
}

void HomePlayerControler::SwitchGun(const data::ModelRef& gunModel) {
    if (Wears(_currentGun, gunModel)) return;
    // The old instance goes back before the reference is overwritten, since that reference is what
    // Release uses to find it.
    Release(kGunPool, _currentGun);
    _currentGun.Reset(ApplyGunRig(gunModel));
}

void HomePlayerControler::SwitchCharacter(const data::ModelRef& characterModel) {
    if (Wears(_currentCharacter, characterModel)) return;
    Release(kCharacterPool, _currentCharacter);
    _currentCharacter.Reset(ApplyCharacterRig(characterModel));
}

// The scene start dresses the showcase its enabling already dressed; binding the same model
// again would only redo the bone search.
bool HomePlayerControler::Wears(const engine::ObjectRef& instance, const data::ModelRef& model) const {
    const engine::SceneObject* o = instance.get();
    // Relies on a spawned instance bearing its model's name. An inactive instance does not count
    // as worn, so it is replaced.
    return o && o->activeSelf() && o->name() == model.name;
}

// Spawns the model under the given node and binds it to the showcase's skeleton at rootTrans. Null
// means the pool is missing or gave nothing; the caller's reference is then empty, so the next
// ApplyRig attaches afresh.
engine::SceneObject* HomePlayerControler::Attach(const char* pool, const data::ModelRef& model,
                                                 const engine::ObjectRef& under) {
    engine::Pools& pools = engine::Pools::Get(engine());
    if (!pools.Exists(pool)) return nullptr;  // Spawn logs the missing pool itself otherwise
    engine::SceneObject* instance = pools.Spawn(pool, model.model, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), under.get());
    if (!instance) return nullptr;
    RigHelper::ApplyRig(*instance, rootTrans.get(), true);
    return instance;
}

void HomePlayerControler::Release(const char* pool, engine::ObjectRef& instance) {
    if (engine::SceneObject* o = instance.get()) engine::Pools::Get(engine()).Despawn(pool, o);
    instance.Reset();
}

engine::Routine HomePlayerControler::PlayAminLook() {
    for (;;) {
        co_await engine::Seconds(kLookDelay);
        engine::Animator* animator = playerAmin.get();
        if (animator) animator->SetBool("isLook", true);
        // Layer -1 lies outside the animator's layers and reports no clips: no hold at all.
        const int layer = data::DataController::Run(engine()).aminIdle2 ? -1 : 0;
        // A count of clips, not a time: one clip on layer 0 holds the look for 2 s.
        aminLength = animator ? static_cast<float>(animator->GetCurrentAnimatorClipInfoCount(layer)) : 0.0f;
        co_await engine::Seconds(2.0f * aminLength);
        // Fetched again because the animator may have gone during the wait.
        if (engine::Animator* a = playerAmin.get()) a->SetBool("isLook", false);
    }
}

void HomePlayerControler::Swipe() {
    engine::Input& input = engine::Input::Get(engine());
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
        startPos = touch.position;
    } else if (touch.phase == engine::TouchPhase::Moved) {
        swipeDetal = touch.position - startPos;
        // Moving the start along makes each delta the step since the last move, not the whole
        // swipe, so no distance is turned twice.
        startPos = touch.position;
        RotationPlayer(swipeDetal);
    }
}

void HomePlayerControler::RotationPlayer(glm::vec2 delta) {
    // Mostly vertical moves are ignored, as are exact diagonals and a zero delta.
    if (std::abs(delta.x) <= std::abs(delta.y)) return;
    // At speed 20, a step of 10 pixels in a 0.02 s frame turns the figure by -4 degrees about the
    // y axis.
    object().Rotate({0.0f, -(speed * delta.x * engine().time().deltaTime), 0.0f});
}

const engine::FieldTable& HomePlayerControler::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<HomePlayerControler>("HomePlayerControler")
                                                .Part("playerAmin", &HomePlayerControler::playerAmin);
    return table;
}

void HomePlayerControler::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
