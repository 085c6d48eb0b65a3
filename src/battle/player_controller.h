#pragma once
// The player's gunner: dresses himself with the profile's first gun and chosen skin, aims at the
// nearest zombie in range every frame and fires at the gun's rate (volleys or a beam), switches
// to the next bought gun on request and takes the zombies' hits until his hit points run out.
// A scene singleton on the object tagged "Player".
#include <limits>
#include <string>
#include <vector>

#include "data/model_ref.h"
#include "data/records.h"
#include "data/singleton.h"
#include "platform/core/ref.h"
#include "platform/pool/templates.h"

namespace engine {
class Animator;
}

namespace battle {

class PlayerController : public data::Singleton<PlayerController> {
public:
    // --- Run-time state.
    data::UserData userData;
    int hp = 0;
    float fireCountDown = 0.0f;  // [Units: s] until the next volley
    float range = 0.0f;          // [Units: scene units] of the gun in use
    float bulletForce = 75.0f;   // [Units: units/s]
    float fireAngle = 2.5f;      // [Units: degrees] between neighbouring bullets of a volley
    float distanceToTarget = std::numeric_limits<float>::infinity();
    float bulletLatency = 0.0f;  // [Units: scene units] depth offset of the bullet being fired
    std::string zombieTag = "Zombie";
    data::ShootType shootType = data::ShootType::Bullet;
    engine::ObjectRef target;  // empty while no zombie is in range
    engine::Ref<engine::Animator> amin;
    std::vector<data::ModelRef> gunModels;        // by gun index (GunManager)
    std::vector<data::ModelRef> characterModels;  // by skin index (CharacterManager)
    std::vector<engine::ObjectRef> listZombieAttack;

    // --- Scene settings.
    engine::Template bullet;
    engine::Template muzzleFlash;
    engine::ObjectRef firePoint;
    engine::ObjectRef laserFlash, laserBeam, laserImpact, beamBg;
    engine::ObjectRef initGunTrans, initCharacterTrans, rootTrans;

    // --- Called by zombies, bullets and the HUD.
    void TakeDamage(int damage);
    void AddZombieAttack(engine::SceneObject& zombie);
    int RemoveZombieAttack(engine::SceneObject& zombie);  // how many remain
    int SwitchGun();                                      // new gun index, or -1
    int GetBulletDamage() const;
    float GetRange() const;
    void DeactiveLaser();
    data::ShootType GetShootType() const { return shootType; }
    int GetHp() const { return hp; }

    int currentGunIndex() const { return _currentGunIndex; }
    int deadCount() const { return _dead; }
    engine::SceneObject* currentGun() const { return _currentGun.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

    // The gunner of the engine's scene without creating one; null when the scene has none.
    static PlayerController* Existing(engine::Engine& e);

private:
    std::vector<engine::SceneObject*> zombies_;  // scratch of UpdateTarget, kept to spare an allocation a frame
    void ChangeGun(int index);
    engine::SceneObject* ApplyGunRig(const data::ModelRef& model);
    void ApplyCharacterRig(const data::ModelRef& model);
    float UpdateTarget();
    void Shoot();
    void ShootBullet();
    void ShootBeam(engine::SceneObject* point);
    engine::Routine WaitForDespawnMuzzleFlash(engine::ObjectRef flash);
    data::GunData* CurrentGun();
    const data::GunData* CurrentGun() const;
    void SetShootAnim(bool shooting);

    int _dead = 0;
    int _maxHp = -1;  // the profile's hit points as the battle began (it keeps them till the end)
    int _currentGunIndex = 0;
    engine::ObjectRef _currentGun;
};

// The "player" entry of the tools' state: {hp, gun, dead}; absent while no gunner exists.
void RegisterPlayerReporter(engine::Engine& e);

}  // namespace battle
