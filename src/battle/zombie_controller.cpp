/*
 * Runs one zombie from the moment it is enabled until it goes back to the pool. Enabling rebuilds
 * its state: numbers scaled to the level, full hit points, references to the player, animator and
 * agent, and a point to walk to. Touching an object tagged Destination halts it and starts a
 * coroutine, whose handle takeDame doubles as the attacking flag. Damage lowers hp, and the hit
 * that empties it stops the coroutine, withdraws the zombie as an attacker, despawns the object
 * and informs the battle manager.
 */
#include "battle/zombie_controller.h"

#include "battle/battle_hud.h"
#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_agent.h"
#include "data/data_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collision.h"
#include "platform/pool/pools.h"

namespace battle {

// Each full ten levels add a quarter of the base health and damage, cut to a whole number before
// multiplying, and 0.1 speed. With base health 50 at level 25, t is 2 and one step is 12, so the
// result is 74.
void ZombieController::UpgradeZombie(int level) {
    const int t = level / 10;
    zombieUpgrade.zombieName = zombieData.zombieName;
    zombieUpgrade.zombieType = zombieData.zombieType;
    zombieUpgrade.health = zombieData.health + t * static_cast<int>(static_cast<float>(zombieData.health) * 0.25f);
    zombieUpgrade.dame = zombieData.dame + t * static_cast<int>(static_cast<float>(zombieData.dame) * 0.25f);
    zombieUpgrade.speed = zombieData.speed + static_cast<float>(t) * 0.1f;
}

void ZombieController::OnEnable() {
    _deadReported = false;
    takeDame = {};
    zombieUpgrade = data::ZombieData{};
    // The battle read the profile as it began; reading it again for every zombie parses it each time.
    const InGameManager* battle = InGameManager::Recorded(engine());
    const data::UserData* profile = battle ? battle->profileAtStart() : nullptr;
    UpgradeZombie(profile ? profile->level : data::DataController::GetLevel());
    // Must follow the scaling, because until then zombieUpgrade holds only defaults.
    hp = static_cast<float>(zombieUpgrade.health);

    playerTarget.Reset(engine().FindWithTag("Player"));
    amin.Reset(nullptr);
    if (!object().children().empty()) amin.Reset(object().children().front()->GetComponent<engine::Animator>());
    if (engine::Animator* a = amin.get()) a->SetBool("isAttack", false);
    nav.Reset(GetComponent<ZombieAgent>());

    // Aims at the player's depth with a random x, so zombies spread over the line; without a
    // player it keeps its own z.
    const float z = playerTarget ? playerTarget->position().z : object().position().z;
    destination = glm::vec3(engine().random().Range(-3.5f, 3.5f), object().position().y, z);
    if (ZombieAgent* agent = nav.get()) {
        agent->SetSpeed(zombieUpgrade.speed);
        agent->SetDestination(destination);
    }
}

void ZombieController::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.object().CompareTag("Destination") || !(hp > 0.0f)) return;
    // A second touch of the line must not start a second attack chain.
    if (takeDame) return;
    const glm::vec3 here = object().position();
    if (ZombieAgent* agent = nav.get()) {
        agent->Warp(here);
        agent->SetDestination(here);
    }
    if (engine::SceneObject* p = playerTarget.get()) {
        glm::vec3 dir = p->position() - here;
        dir.y = 0.0f;
        // A vector of almost no length cannot be normalised, so the zombie then keeps its
        // rotation.
        if (glm::dot(dir, dir) > 1e-6f) object().SetRotation(engine::LookRotation(glm::normalize(dir)));
    }
    if (engine::Animator* a = amin.get()) a->SetBool("isAttack", true);
    takeDame = StartRoutine(DelayPlayerTakeDame());
    if (PlayerController* player = PlayerController::Existing(engine())) player->AddZombieAttack(object());
    if (BattleHud* hud = BattleHud::Instance(engine()); hud && !hud->GetAttacked()) hud->SetAttacked(true);
}

engine::Routine ZombieController::DelayPlayerTakeDame() {
    // One routine for the whole attack, a bite each second until it is stopped.
    for (;;) {
        co_await engine::Seconds(1.0f);
        if (engine::SceneObject* p = playerTarget.get())
            if (auto* player = p->GetComponent<PlayerController>()) player->TakeDamage(zombieUpgrade.dame);
    }
}

void ZombieController::TakeDame(float damage, HitSource source) {
    // Several hits can land in one physics step; only the first that empties the zombie counts.
    if (_deadReported) return;
    hp -= damage;
    // Runs ahead of the death branch, so a listener told of a kill still sees dead() as false.
    if (onHit) onHit(damage, !(hp > 0.0f), source);
    if (hp > 0.0f) return;
    _deadReported = true;
    if (takeDame) StopRoutine(takeDame);
    takeDame = {};
    if (PlayerController* player = PlayerController::Existing(engine()))
        if (player->RemoveZombieAttack(object()) == 0)
            if (BattleHud* hud = BattleHud::Instance(engine())) hud->SetAttacked(false);
    engine::Pools::Get(engine()).Despawn("Zombies", &object());
    if (InGameManager* manager = InGameManager::Recorded(engine())) manager->UpdateZombieDead();
}

}  // namespace battle
