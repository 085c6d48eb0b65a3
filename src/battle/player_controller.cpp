/*
 * Runs the gunner from profile to shot. Start copies the profile and puts on gun and skin; after
 * that each Update picks a target, turns towards it and fires either a volley or the beam,
 * depending on shootType. UpdateTarget has to come first, because the shooting code uses the
 * target and distance it leaves behind. The gun in use is an index into the profile copy, and
 * ChangeGun keeps range, shoot type, animation speed and model in step with it. Once _dead is
 * above 0 no target is accepted, which also ends the shooting.
 */
#include "battle/player_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/battle_hud.h"
#include "battle/bullet_controller.h"
#include "battle/in_game_manager.h"
#include "battle/in_game_sound.h"
#include "battle/rig_helper.h"
#include "data/character_manager.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/core/state_report.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"

namespace battle {

namespace {
constexpr const char* kBulletPool = "Bullets";
constexpr const char* kFxPool = "FxPool";
constexpr const char* kGunPool = "GunPool";
constexpr const char* kCharacterPool = "CharacterPool";
constexpr float kMuzzleFlashLife = 0.5f;  // [Units: s]

// Null when the scene has no HUD, so callers test the result and simply stay silent.
InGameSound* Sound(engine::Engine& e) {
    BattleHud* hud = BattleHud::Instance(e);
    return hud ? hud->soundManager() : nullptr;
}

// Every frame without a target and at every change of gun; the sound player keeps the one-shots
// that share its source.
void StopLaserSound(engine::Engine& e) {
    if (InGameSound* sound = Sound(e)) sound->StopSoundLaser();
}

void Hide(const engine::ObjectRef& o) {
    if (engine::SceneObject* s = o.get()) s->SetActive(false);
}

InGameManager* Battle(engine::Engine& e) {
    if (InGameManager* m = InGameManager::Recorded(e)) return m;
    return e.FindObjectOfType<InGameManager>();
}
}  // namespace

// Falls back to a scene search when no instance is recorded. The result can still be null.
PlayerController* PlayerController::Existing(engine::Engine& e) {
    if (PlayerController* p = Recorded(e)) return p;
    return e.FindObjectOfType<PlayerController>();
}

void PlayerController::Awake() {
    Singleton::Awake();
    RegisterPlayerReporter(engine());
}

void PlayerController::Start() {
    // This is the battle's own copy: the countdowns written into its guns in ShootBullet do not
    // touch the loaded profile.
    userData = data::DataController::LoadUserData();
    listZombieAttack.clear();
    gunModels = data::GunManager::Instance(engine()).GetListGunModel();
    characterModels = data::CharacterManager::Instance(engine()).GetListCharacter();
    const auto& kids = object().children();
    // The animator is expected on the first child. Without one the reference stays empty and the
    // animation calls are skipped.
    amin.Reset(kids.empty() ? nullptr : kids.front()->GetComponent<engine::Animator>());

    // Every level starts with the first gun of the list, whatever gun the home screen equipped.
    _currentGunIndex = 0;
    const data::GunData* gun = CurrentGun();
    range = gun ? gun->range : 0.0f;
    // The animation speed follows the fire rate: 6 shots a second give 2.0.
    if (engine::Animator* a = amin.get(); a && gun) a->SetFloat("shootSpeed", gun->fireRate / 3.0f);
    if (!gunModels.empty()) _currentGun.Reset(ApplyGunRig(gunModels.front()));
    // A skin index outside the model list leaves the gunner without a separate character model
    // instead of reading past the end.
    if (userData.currentSkin >= 0 && static_cast<size_t>(userData.currentSkin) < characterModels.size())
        ApplyCharacterRig(characterModels[static_cast<size_t>(userData.currentSkin)]);

    shootType = gun ? gun->shootType : data::ShootType::Bullet;
    _dead = 0;
    hp = userData.hp;
    // Kept apart from hp as the full value that TakeDamage measures the health bar against.
    _maxHp = userData.hp;
    bulletForce = 75.0f;
    fireAngle = 2.5f;
}

void PlayerController::Update() {
    distanceToTarget = UpdateTarget();
    engine::SceneObject* aim = target.get();
    // Without a target the beam has to be put out here, since ShootBeam only ever switches it on.
    if (!aim) {
        StopLaserSound(engine());
        DeactiveLaser();
        return;
    }
    const glm::vec3 dir = aim->position() - object().position();
    // Only the horizontal direction counts. With both parts zero there is no direction to face, so
    // the old rotation stays. A zombie straight along +z gives yaw 0, one along +x gives 90.
    if (dir.x != 0.0f || dir.z != 0.0f) {
        const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        object().SetRotation(engine::EulerToQuat({0.0f, yaw, 0.0f}));
    }
    Shoot();
}

// Returns the distance to the nearest zombie even when it is out of range or the gunner is dead,
// and infinity when there is none; only `target` tells whether to shoot. Of two equally near
// zombies the first found wins.
float PlayerController::UpdateTarget() {
    const glm::vec3 here = object().position();
    float best = std::numeric_limits<float>::infinity();
    engine::SceneObject* nearest = nullptr;
    engine().FindObjectsWithTag(zombieTag, zombies_);
    for (engine::SceneObject* zombie : zombies_) {
        const float d = glm::distance(here, zombie->position());
        if (d < best) {
            best = d;
            nearest = zombie;
        }
    }
    const bool inRange = nearest && best <= range && _dead == 0;
    target.Reset(inRange ? nearest : nullptr);
    SetShootAnim(inRange);
    return best;
}

void PlayerController::Shoot() {
    if (shootType == data::ShootType::Beam)
        ShootBeam(firePoint.get());
    else
        ShootBullet();
}

// Called on each frame with a target, but fires only when the gun's countdown has run out. The
// countdown moves only here, so it stands still while no zombie is in range.
void PlayerController::ShootBullet() {
    data::GunData* gun = CurrentGun();
    if (!gun) return;
    if (gun->fireCountDown <= 0.0f) {
        engine::Pools& pools = engine::Pools::Get(engine());
        engine::SceneObject* point = firePoint.get();
        const glm::vec3 at = point ? point->position() : object().position();
        const glm::quat facing = point ? point->rotation() : object().rotation();

        engine::SceneObject* flash = muzzleFlash ? pools.Spawn(kFxPool, muzzleFlash, at, facing) : nullptr;
        if (flash) flash->Rotate({0.0f, -90.0f, 0.0f});

        for (int i = 0; i < gun->bulletCount; ++i) {
            // Drawn for each bullet but applied only from the second on, so the first leaves
            // exactly from the fire point.
            bulletLatency = engine().random().Range(-0.5f, 0.5f);
            engine::SceneObject* shot = bullet ? pools.Spawn(kBulletPool, bullet, at, facing) : nullptr;
            if (!shot) continue;
            if (auto* bc = shot->GetComponent<BulletController>()) bc->ChangeBullet();
            if (i > 0) {
                // Fan out in pairs: -1, +1, -2, +2 ... steps of fireAngle.
                const int step = (i + 1) / 2;
                // With fireAngle 2.5 and five bullets the angles are 0, -2.5, +2.5, -5 and +5
                // degrees. An even count leaves one more bullet on the negative side.
                const float m = static_cast<float>(i % 2 == 1 ? -step : step);
                // Turn first: the depth offset here and the velocity below both follow the
                // bullet's new forward direction.
                shot->Rotate({0.0f, fireAngle * m, 0.0f});
                shot->SetPosition(shot->position() + shot->forward() * bulletLatency);
            }
            if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->velocity = shot->forward() * bulletForce;
        }
        if (flash) StartRoutine(WaitForDespawnMuzzleFlash(engine::ObjectRef(flash)));
        if (InGameSound* sound = Sound(engine())) {
            if (_currentGunIndex != 0)
                sound->SoundShotgun();
            else
                sound->SoundAk();
        }
        // A rate of 4 gives 0.25 s between volleys. A rate of 0 gives infinity, which no
        // subtraction brings down, so such a gun fires a single volley.
        fireCountDown = gun->fireRate > 0.0f ? 1.0f / gun->fireRate : std::numeric_limits<float>::infinity();
    }
    fireCountDown -= engine().time().deltaTime;
    // Stored with the gun because the test at the top reads the gun's own countdown.
    gun->fireCountDown = fireCountDown;
}

// Runs on every frame the beam is on, so it repositions what is already showing instead of
// creating anything.
void PlayerController::ShootBeam(engine::SceneObject* point) {
    if (InGameSound* sound = Sound(engine())) {
        engine::AudioSource* source = sound->manager.get();
        // Started only when the source is idle; otherwise the clip would begin again on each
        // frame.
        if (source && !source->isPlaying()) sound->PlaySoundLaser();
    }
    const glm::vec3 at = point ? point->position() : object().position();
    if (engine::SceneObject* flash = laserFlash.get()) {
        flash->SetActive(true);
        flash->SetPosition(at);
    }
    if (engine::SceneObject* beam = laserBeam.get()) {
        beam->SetActive(true);
        beam->SetPosition(at);
    }
    if (engine::SceneObject* bg = beamBg.get()) {
        const glm::vec3 s = bg->localScale();
        // Only x is stretched with the distance measured this frame: a zombie 10 units away gives
        // (10 - 2) * 3.25 = 26.
        bg->SetLocalScale({(distanceToTarget - 2.0f) * 3.25f, s.y, s.z});
    }
}

engine::Routine PlayerController::WaitForDespawnMuzzleFlash(engine::ObjectRef flash) {
    co_await engine::Seconds(kMuzzleFlashLife);
    // The flash may be gone after the wait, so the reference is resolved again. It must return to
    // the pool it was spawned from.
    if (engine::SceneObject* f = flash.get()) engine::Pools::Get(engine()).Despawn(kFxPool, f);
}

void PlayerController::DeactiveLaser() {
    Hide(laserFlash);
    Hide(laserBeam);
    Hide(laserImpact);
}

// Clears away the old gun's model, sound and beam before the index moves, so nothing of a beam gun
// lingers when the next one fires bullets. An index without a gun stops after that, leaving no
// model and the old range and shoot type.
void PlayerController::ChangeGun(int index) {
    if (engine::SceneObject* old = _currentGun.get()) engine::Pools::Get(engine()).Despawn(kGunPool, old);
    _currentGun.Reset();
    StopLaserSound(engine());
    DeactiveLaser();
    _currentGunIndex = index;
    const data::GunData* gun = CurrentGun();
    if (!gun) return;
    range = gun->range;
    shootType = gun->shootType;
    if (engine::Animator* a = amin.get())
        a->SetFloat("shootSpeed", shootType == data::ShootType::Beam ? 0.0f : gun->fireRate / 3.0f);
    // The model list is loaded separately from the profile's guns and may be shorter; then the gun
    // works without a model.
    if (static_cast<size_t>(index) < gunModels.size())
        _currentGun.Reset(ApplyGunRig(gunModels[static_cast<size_t>(index)]));
}

// Spawns the gun model and binds it to the gunner's skeleton. The caller keeps the returned
// instance in _currentGun, as ChangeGun needs it to give the model back to its pool.
engine::SceneObject* PlayerController::ApplyGunRig(const data::ModelRef& model) {
    engine::SceneObject* instance = engine::Pools::Get(engine()).Spawn(kGunPool, model.model, glm::vec3(0.0f),
                                                                       glm::quat(1, 0, 0, 0), initGunTrans.get());
    if (instance) RigHelper::ApplyRig(*instance, rootTrans.get(), true);
    return instance;
}

void PlayerController::ApplyCharacterRig(const data::ModelRef& model) {
    engine::SceneObject* instance = engine::Pools::Get(engine()).Spawn(kCharacterPool, model.model, glm::vec3(0.0f),
                                                                       glm::quat(1, 0, 0, 0), initCharacterTrans.get());
    if (instance) RigHelper::ApplyRig(*instance, rootTrans.get(), true);
}

// Looks for a bought gun after the current one, then wraps round to those before it. With guns 0,
// 1 and 3 bought, 1 leads to 3 and 3 leads to 0. When no other gun is bought it returns -1 and
// changes nothing.
int PlayerController::SwitchGun() {
    const int count = static_cast<int>(userData.listGun.size());
    if (count == 0) return -1;
    auto bought = [&](int i) { return userData.listGun[static_cast<size_t>(i)].bought; };
    int chosen = -1;
    // The remainder keeps the start inside the list even if the current index lies beyond its end.
    for (int i = _currentGunIndex % count; i < count && chosen < 0; ++i)
        if (i != _currentGunIndex && bought(i)) chosen = i;
    if (chosen < 0 && _currentGunIndex >= 1)
        for (int i = 0; i < _currentGunIndex && i < count && chosen < 0; ++i)
            if (bought(i)) chosen = i;
    if (chosen < 0) return -1;
    ChangeGun(chosen);
    return chosen;
}

int PlayerController::GetBulletDamage() const {
    const data::GunData* gun = CurrentGun();
    return gun ? gun->damage : 0;
}

float PlayerController::GetRange() const {
    return range;
}

void PlayerController::TakeDamage(int damage) {
    hp -= damage;
    BattleHud* hud = BattleHud::Instance(engine());
    // _maxHp is -1 until Start has run; the stored profile value serves until then.
    const int maxHp = _maxHp >= 0 ? _maxHp : data::DataController::GetHP();
    // A profile without hit points would divide by zero; show the bar as empty instead.
    const float share = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
    if (hud) {
        hud->ChangeTextHp(hp);
        hud->ChangeHpValue(std::clamp(share, 0.0f, 1.0f));  // the killing hit may overshoot below 0
        // Strictly below half: 50 of 100 keeps the sprite, 49 turns it red.
        if (share < 0.5f) hud->ChangeSpriteHp("red");
    }
    if (hp > 0) return;
    hp = 0;
    // Later hits count up too, and the test for 1 below lets only the first death reach the battle
    // manager.
    ++_dead;
    DeactiveLaser();
    if (hud) {
        hud->ChangeTextHp(0);
        hud->ChangeHpValue(0.0f);
    }
    if (_dead != 1) return;
    SetShootAnim(false);
    if (InGameManager* battle = Battle(engine())) battle->PlayerDead(true);
}

// Lists a zombie once however often it reports, so the count RemoveZombieAttack returns is not
// inflated by repeats.
void PlayerController::AddZombieAttack(engine::SceneObject& zombie) {
    for (const engine::ObjectRef& z : listZombieAttack)
        if (z.get() == &zombie) return;
    listZombieAttack.emplace_back(zombie);
}

// Removing a zombie that is not listed changes nothing and still returns the current count.
int PlayerController::RemoveZombieAttack(engine::SceneObject& zombie) {
    for (auto it = listZombieAttack.begin(); it != listZombieAttack.end(); ++it) {
        if (it->get() == &zombie) {
            listZombieAttack.erase(it);
            break;
        }
    }
    return static_cast<int>(listZombieAttack.size());
}

// Null for an index outside the profile's list, so callers must test it. The pointer leads into
// userData.listGun and holds only until that list is replaced or resized.
data::GunData* PlayerController::CurrentGun() {
    if (_currentGunIndex < 0 || static_cast<size_t>(_currentGunIndex) >= userData.listGun.size()) return nullptr;
    return &userData.listGun[static_cast<size_t>(_currentGunIndex)];
}

const data::GunData* PlayerController::CurrentGun() const {
    if (_currentGunIndex < 0 || static_cast<size_t>(_currentGunIndex) >= userData.listGun.size()) return nullptr;
    return &userData.listGun[static_cast<size_t>(_currentGunIndex)];
}

void PlayerController::SetShootAnim(bool shooting) {
    if (engine::Animator* a = amin.get()) a->SetBool("isShoot", shooting);
}

void RegisterPlayerReporter(engine::Engine& e) {
    // The gunner is looked up at each report rather than captured, so the entry outlives him and
    // gives null without one. The engine is held by reference and must outlive the entry.
    engine::StateReport::Get(e).Register("player", [&e]() -> nlohmann::json {
        PlayerController* p = PlayerController::Existing(e);
        if (!p) return nullptr;
        return {{"hp", p->hp}, {"gun", p->currentGunIndex()}, {"dead", p->deadCount() > 0}};
    });
}

}  // namespace battle
