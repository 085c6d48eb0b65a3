#pragma once
// Runs one level: schedules the waves from the saved profile's level, counts spawns and kills,
// fires touch shots, switches the support weapons for their periods and saves the result.
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/records.h"
#include "data/singleton.h"
#include "data/tables.h"
#include "platform/core/camera.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/pool/templates.h"

namespace battle {

class InGameManager : public data::Singleton<InGameManager> {
public:
    // --- Scene settings ---
    engine::ObjectRef Canon1;
    engine::ObjectRef Canon2;
    engine::Template bullet;  // carries BulletController
    engine::Template muzzleFlash;
    engine::ObjectRef airCraft;
    const data::SerializableSet* levelData = nullptr;  // the wave table; the content's when unset
    engine::Ref<engine::Camera> mainCamera;            // Camera::Main(engine) when unset

    // --- Run-time state ---
    float bulletForce = 75.0f;
    std::string zombieTag = "Zombie";
    engine::ObjectRef target;
    data::UserData userData;
    std::vector<data::waveSheet> listWave;
    std::vector<engine::Template> listZombieOfWave;
    std::vector<int> numOfZombie;
    glm::vec3 worldPoint{0.0f};
    engine::ObjectRef player;
    glm::vec3 airCraftPos{0.0f};

    // The profile as the battle began, once it has (Start read it); null before.
    const data::UserData* profileAtStart() const { return _profileRead ? &userData : nullptr; }

    // Called by the spawner once per zombie placed; answers the new count.
    int UpdateZombieSpawn();
    // Called by a zombie once when it dies.
    void UpdateZombieDead();
    void PlayerDead(bool isDead);
    bool StartActiveCanon();
    bool StartActiveAirCraft();
    int GetTotalZombieOfLevel() const;
    int GetTotalZombieOfWave(int wave) const;

    std::vector<data::waveSheet> GetWaves(int level) const;
    std::vector<engine::Template> GetListZombiePrefebOfWave(int wave);
    void SpawnZombie(int wave);
    // Nearest active zombie to `pos` into `target`; answers its distance (infinity when none).
    float UpdateTarget(const glm::vec3& pos);
    void ShootFromTouch(const glm::vec3& firePoint);
    void DeactiveCanon();
    void DeactiveAirCraft();

    // Read-outs for tools and tests.
    int currentWave() const { return _currentWave; }
    int zombieSpawn() const { return _zombieSpawn; }
    int numOfZombieDead() const { return _numOfZombieDead; }
    int totalOfZombieDead() const { return _totalOfZombieDead; }
    float timeActiveCanon() const { return _timeActiveCanon; }
    float timeActiveAirCraft() const { return _timeActiveAirCraft; }
    // True once the end sequence (win or loss) has begun.
    bool ending() const { return _ending; }

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "InGameManager"; }

private:
    std::vector<engine::SceneObject*> zombies_;  // scratch of UpdateTarget, kept to spare an allocation a frame
    engine::Routine WaitForNextWave(int wave);
    engine::Routine WaitShowTutorial(int lv);
    engine::Routine EndGame(bool isWin);
    engine::Routine ActiveCanon();
    engine::Routine ActiveAirCraft();
    engine::Routine WaitForDespawnMuzzleFlash(engine::ObjectRef flash);

    void SetCanonsEnabled(bool enabled);
    void SetPlayerControllerEnabled(bool enabled);

    int _numOfZombieDead = 0;
    int _totalOfZombieDead = 0;
    int _currentWave = 0;
    int _zombieSpawn = 0;
    float _timeActiveCanon = 7.5f;
    float _timeActiveAirCraft = 5.0f;
    bool _ending = false;
    bool _profileRead = false;
};

}  // namespace battle
