#include "battle/in_game_manager.h"

namespace battle {

int InGameManager::UpdateZombieSpawn() { return ++_zombieSpawn; }
void InGameManager::UpdateZombieDead() {}
void InGameManager::PlayerDead(bool) {}
bool InGameManager::StartActiveCanon() { return false; }
bool InGameManager::StartActiveAirCraft() { return false; }
int InGameManager::GetTotalZombieOfLevel() const { return 0; }
int InGameManager::GetTotalZombieOfWave(int) const { return 0; }
std::vector<waveSheet> InGameManager::GetWaves(int) const { return {}; }
std::vector<engine::Template> InGameManager::GetListZombiePrefebOfWave(int) { return {}; }
void InGameManager::SpawnZombie(int) {}
float InGameManager::UpdateTarget(const glm::vec3&) { return std::numeric_limits<float>::infinity(); }
void InGameManager::ShootFromTouch(const glm::vec3&) {}
void InGameManager::DeactiveCanon() {}
void InGameManager::DeactiveAirCraft() {}
void InGameManager::Start() {}
void InGameManager::Update() {}
engine::Routine InGameManager::WaitForNextWave(int) { co_return; }
engine::Routine InGameManager::WaitShowTutorial(int) { co_return; }
engine::Routine InGameManager::EndGame(bool) { co_return; }
engine::Routine InGameManager::ActiveCanon() { co_return; }
engine::Routine InGameManager::ActiveAirCraft() { co_return; }
engine::Routine InGameManager::WaitForDespawnMuzzleFlash(engine::ObjectRef) { co_return; }
void InGameManager::SetCanonsEnabled(bool) {}
void InGameManager::SetPlayerControllerEnabled(bool) {}

}  // namespace battle
