#pragma once
// One zombie: scales its kind's record to the player's level, walks to a point in front of the
// gunner, hits him once a second while it stands there, and leaves when its hit points run out.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "data/records.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class Animator;
}

namespace battle {

class ZombieAgent;

// What struck a zombie, for the look of the hit.
enum class HitSource { Tap, Gun, Cannon, AirStrike };

class ZombieController : public engine::Component {
public:
    data::ZombieData zombieData;     // the kind's record; a setting of the template
    data::ZombieData zombieUpgrade;  // this zombie's copy, scaled to the level
    float hp = 0.0f;
    engine::ObjectRef playerTarget;
    engine::Ref<ZombieAgent> nav;
    engine::Ref<engine::Animator> amin;
    engine::RoutineHandle takeDame;  // the attack routine; empty while not attacking
    glm::vec3 destination{0.0f};

    // `source` only tells the look what struck (its number's colour); the rules never read it.
    void TakeDame(float damage, HitSource source = HitSource::Gun);
    // Look and sound only: told of every hit that counts, what struck, and whether it killed,
    // before the zombie leaves the scene.
    std::function<void(float damage, bool killed, HitSource source)> onHit;
    void UpgradeZombie(int level);

    bool attacking() const { return static_cast<bool>(takeDame); }
    bool dead() const { return _deadReported; }

    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    std::string TypeName() const override { return "ZombieController"; }

private:
    engine::Routine DelayPlayerTakeDame();

    // Set when this zombie reports its death; cleared when it is taken from the pool again.
    bool _deadReported = false;
};

}  // namespace battle
