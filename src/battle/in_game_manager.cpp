/*
 * Carries a level from its first wave to its saved result. Start loads the profile, picks that
 * level's rows from the wave table and queues wave 0. From then on kills drive progress:
 * UpdateZombieDead advances _currentWave and queues either the next wave or the winning end, while
 * PlayerDead leads to the losing one, and _ending lets only the first of the two through. Update
 * works beside this and turns taps into shots at the zombie nearest the tapped point. The timed
 * steps are routines that look the HUD up again after their wait.
 */
#include "battle/in_game_manager.h"

#include <cmath>

#include "battle/air_craft_controller.h"
#include "battle/battle_hud.h"
#include "battle/bullet_controller.h"
#include "battle/canon_controller.h"
#include "battle/in_game_sound.h"
#include "battle/player_controller.h"
#include "battle/spawn_zombie_controller.h"
#include "battle/zombie_controller.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"

namespace battle {

namespace {

InGameSound* Sound(engine::Engine& e) {
    BattleHud* hud = BattleHud::Instance(e);
    return hud ? hud->soundManager() : nullptr;
}

// Gives null both for an empty reference and for an object without a T, so callers need only one
// test.
template <class T>
T* ComponentOf(const engine::ObjectRef& ref) {
    engine::SceneObject* o = ref.get();
    return o ? o->GetComponent<T>() : nullptr;
}

// Turns `o` to look at `target`'s position, as the scene's "look at" does.
void Face(engine::SceneObject& o, const engine::SceneObject* target) {
    if (target == nullptr) return;
    const glm::vec3 dir = target->position() - o.position();
    // Objects at the same spot give no direction, and normalizing a zero vector yields NaN. The
    // limit applies to the squared length, so a target within about 0.0001 units leaves the
    // rotation as it was.
    if (glm::dot(dir, dir) > 1e-8f) o.SetRotation(engine::LookRotation(glm::normalize(dir)));
}

}  // namespace

void InGameManager::Start() {
    userData = data::DataController::LoadUserData();
    _profileRead = true;
    player.Reset(engine().FindWithTag("Player"));
    _currentWave = 0;
    _zombieSpawn = 0;
    _numOfZombieDead = 0;
    _totalOfZombieDead = 0;
    _ending = false;
    listWave = GetWaves(userData.level);
    _timeActiveCanon = 7.5f;
    _timeActiveAirCraft = 5.0f;
    // Noted before any flight, because DeactiveAirCraft puts the plane back here after each one.
    if (engine::SceneObject* plane = airCraft.get()) airCraftPos = plane->position();
    DeactiveCanon();
    StartRoutine(WaitForNextWave(0));
    if (BattleHud* hud = BattleHud::Instance(engine())) hud->ChangeTextStage(0);
}

// The table has no level column here: each row with waveid 1 opens the next level, so row order
// matters. With waveids 1, 2, 3, 1, 2, level 1 gets the first three rows and level 2 the last two.
// A level beyond the table gives an empty list, and then no wave spawns.
std::vector<data::waveSheet> InGameManager::GetWaves(int level) const {
    const data::SerializableSet& set = levelData ? *levelData : data::Content::Get(engine()).tables;
    std::vector<data::waveSheet> out;
    int counter = 0;
    for (const data::waveSheet& row : set.waves) {
        if (row.waveid == 1) ++counter;
        if (counter == level) out.push_back(row);
    }
    return out;
}

engine::Routine InGameManager::WaitForNextWave(int wave) {
    co_await engine::Seconds(1.0f);
    // Reset after the pause and before SpawnZombie, so that the new wave's progress counts from
    // zero.
    _zombieSpawn = 0;
    BattleHud* hud = BattleHud::Instance(engine());
    if (hud) hud->ChangeWaveProgress(0.0f);
    if (hud) hud->ChangeTextLevel(userData.level);
    SpawnZombie(wave);
}

// Fills numOfZombie in step with the returned templates: entry i of one belongs to entry i of the
// other, and kinds with a count of zero or less appear in neither. The wave index is not checked
// here; SpawnZombie does that first.
std::vector<engine::Template> InGameManager::GetListZombiePrefebOfWave(int wave) {
    std::vector<engine::Template> templates;
    numOfZombie.clear();
    const data::waveSheet& row = listWave[static_cast<size_t>(wave)];
    for (int kind = 0; kind < 8; ++kind) {
        const int count = row.GetProperty(kind);
        if (count <= 0) continue;
        const std::string path = "Prefabs/Zombie/Zombie_" + data::waveSheet::GetPropertyName(kind);
        // A missing template would leave the wave uncompletable; the rest of the wave is dropped.
        if (!engine::Templates::Get(engine()).Has(path)) {
            engine::Log::Error("Missing zombie template " + path);
            break;
        }
        templates.push_back(engine::Template{path});
        numOfZombie.push_back(count);
    }
    return templates;
}

void InGameManager::SpawnZombie(int wave) {
    if (listWave.empty() || wave < 0 || wave >= static_cast<int>(listWave.size())) return;
    listZombieOfWave = GetListZombiePrefebOfWave(wave);
    SpawnZombieController& spawner = SpawnZombieController::Instance(engine());
    const std::vector<data::ZombieData>& kinds = data::Content::Get(engine()).zombies;
    for (size_t i = 0; i < listZombieOfWave.size(); ++i) {
        // The template's controller carries the authored record of its kind; read it from there
        // without building an instance.
        const std::string& path = listZombieOfWave[i].path;
        // The kind is read back from the path as the text after its last underscore, so
        // "Prefabs/Zombie/Zombie_X" gives "X". It has to equal zombieName exactly; without a match
        // the spawner receives a default ZombieData.
        const std::string kind = path.substr(path.rfind('_') + 1);
        data::ZombieData data;
        for (const data::ZombieData& z : kinds)
            if (z.zombieName == kind) data = z;
        spawner.Spawn(listZombieOfWave[i], data, numOfZombie[i], numOfZombie[i]);
    }
}

int InGameManager::UpdateZombieSpawn() {
    ++_zombieSpawn;
    const int total = GetTotalZombieOfWave(_currentWave);
    // The total test prevents a division by zero. The fifth zombie of a wave of 20 reports 0.25.
    if (BattleHud* hud = BattleHud::Instance(engine()); hud && total > 0)
        hud->ChangeWaveProgress(static_cast<float>(_zombieSpawn) / static_cast<float>(total));
    return _zombieSpawn;
}

void InGameManager::UpdateZombieDead() {
    ++_numOfZombieDead;
    ++_totalOfZombieDead;
    // Once the level is ending, late kills are counted but change neither wave nor outcome.
    if (_ending || listWave.empty() || _currentWave >= static_cast<int>(listWave.size())) return;
    // The wave ends when kills equal the row's total column, not the sum of its per-kind counts,
    // so the two must agree in the table. Kills arrive one at a time, so the count cannot jump
    // past the total.
    if (_numOfZombieDead != listWave[static_cast<size_t>(_currentWave)].total) return;
    _numOfZombieDead = 0;
    ++_currentWave;
    // _currentWave counts from zero: with three waves, clearing the last makes it 3, which equals
    // the list size and means victory.
    if (_currentWave == static_cast<int>(listWave.size())) {
        _ending = true;
        StartRoutine(EndGame(true));
        return;
    }
    StartRoutine(WaitForNextWave(_currentWave));
    // Index 2 is the third wave, so the tutorial is timed from the moment the second one is
    // cleared.
    if ((userData.level == 2 || userData.level == 3) && _currentWave == 2)
        StartRoutine(WaitShowTutorial(userData.level));
    if (BattleHud* hud = BattleHud::Instance(engine())) hud->ChangeTextStage(_currentWave);
}

engine::Routine InGameManager::WaitShowTutorial(int lv) {
    co_await engine::Seconds(10.0f);
    engine().SetTimeScale(0.0f);
    BattleHud* hud = BattleHud::Instance(engine());
    if (!hud) co_return;
    if (lv == 3)
        hud->ShowLv3Tutorial();
    else if (lv == 2)
        hud->ShowLv2Tutorial();
}

// The result is built and saved before the pause, so kills reported during that second are not in
// it. A win carries the level's bonus gold and goes through SaveWin; a loss carries 0 gold. The
// panel and the stopped clock come after the pause.
engine::Routine InGameManager::EndGame(bool isWin) {
    data::GameResultData result;
    if (isWin) {
        engine::Log::Info("Victory");
        const int level = userData.level;
        const int bonus = data::DataController::GetBonusGold(level);
        result = data::GameResultData(level, bonus, _totalOfZombieDead, true);
        data::DataController::SaveWin(result);
        if (InGameSound* s = Sound(engine())) s->SoundWin();
    } else {
        result = data::GameResultData(userData.level, 0, _totalOfZombieDead, false);
        if (InGameSound* s = Sound(engine())) s->SoundLose();
        engine::Log::Info("Deffet");
        data::DataController::SaveGameResultData(result);
    }
    co_await engine::Seconds(1.0f);
    if (BattleHud* hud = BattleHud::Instance(engine())) hud->ShowEndGamePanel();
    SetPlayerControllerEnabled(true);
    engine().SetTimeScale(0.0f);
}

void InGameManager::PlayerDead(bool isDead) {
    if (!isDead) return;
    SetPlayerControllerEnabled(false);
    // A win already under way stays a win, and a loss is saved once.
    if (_ending) return;
    // Set before the routine starts, so a kill that would complete the last wave during the pause
    // cannot begin a win as well.
    _ending = true;
    StartRoutine(EndGame(false));
}

void InGameManager::SetPlayerControllerEnabled(bool enabled) {
    if (auto* pc = ComponentOf<PlayerController>(player)) pc->SetEnabled(enabled);
}

int InGameManager::GetTotalZombieOfLevel() const {
    int sum = 0;
    for (const data::waveSheet& w : listWave) sum += w.total;
    return sum;
}

// Answers 0 outside the list, which happens after the last wave, when _currentWave equals the list
// size; UpdateZombieSpawn relies on this.
int InGameManager::GetTotalZombieOfWave(int wave) const {
    if (wave < 0 || wave >= static_cast<int>(listWave.size())) return 0;
    return listWave[static_cast<size_t>(wave)].total;
}

void InGameManager::Update() {
    engine::Input& input = engine::Input::Get(engine());
    if (!input.GetMouseButtonDown(0)) return;
    const glm::vec2 screen = input.mousePosition();
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::Main(engine());
    // Shown for each tap, even if the checks below then refuse the shot.
    if (BattleHud* hud = BattleHud::Instance(engine())) hud->spawnTouchFx(glm::vec3(screen, 0.0f));
    if (cam == nullptr) return;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    const std::optional<engine::RaycastHit> hit = engine::PhysicsWorld::Get(engine()).Raycast(ray, 100.0f, 1u);
    if (!hit) return;
    const glm::vec3 p = hit->point;
    UpdateTarget(p);
    engine::SceneObject* aim = target.get();
    if (aim == nullptr) return;
    // Two limits on depth: the chosen zombie may be no farther than z 15, and the tapped point
    // must lie beyond z -12.5.
    if (aim->position().z > 15.0f) return;
    if (p.z <= -12.5f) return;
    // The shot starts near the tapped point, at height 2: x moves a tenth of the way toward 0, and
    // z comes back by 2 plus a tenth of its distance from -12.5. A tap at x 10, z 7.5 gives (9, 2,
    // 3.5).
    const glm::vec3 f(p.x - p.x / 10.0f, 2.0f, p.z - 2.0f - (p.z + 12.5f) / 10.0f);
    worldPoint = f;
    ShootFromTouch(f);
}

// Compares strictly, so of two zombies equally near the first listed wins. With none, the target
// is cleared rather than left on an earlier zombie.
float InGameManager::UpdateTarget(const glm::vec3& pos) {
    float best = std::numeric_limits<float>::infinity();
    engine::SceneObject* nearest = nullptr;
    engine().FindObjectsWithTag(zombieTag, zombies_);
    for (engine::SceneObject* z : zombies_) {
        const float d = glm::distance(z->position(), pos);
        if (d < best) {
            best = d;
            nearest = z;
        }
    }
    target.Reset(nearest);
    return best;
}

void InGameManager::ShootFromTouch(const glm::vec3& firePoint) {
    engine::Pools& pools = engine::Pools::Get(engine());
    engine::SceneObject* aim = target.get();
    engine::SceneObject* flash = muzzleFlash ? pools.Spawn("FxPool", muzzleFlash, firePoint) : nullptr;
    if (flash) {
        Face(*flash, aim);
        // Must follow Face, which sets the whole rotation and would wipe out this quarter turn.
        flash->Rotate(glm::vec3(0.0f, -90.0f, 0.0f));
    }
    if (engine::SceneObject* shot = bullet ? pools.Spawn("Bullets", bullet, firePoint) : nullptr) {
        Face(*shot, aim);
        if (auto* bc = shot->GetComponent<BulletController>()) bc->isTouch = true;
        // Uses the bullet's own forward, so it must come after Face; the velocity then points at
        // where the zombie stands now, without leading it.
        if (auto* rb = shot->GetComponent<engine::Rigidbody>()) rb->velocity = shot->forward() * bulletForce;
    }
    if (flash) StartRoutine(WaitForDespawnMuzzleFlash(engine::ObjectRef(flash)));
    if (InGameSound* s = Sound(engine())) s->SoundAk();
}

// The reference is taken by value because the routine outlives the call that started it.
engine::Routine InGameManager::WaitForDespawnMuzzleFlash(engine::ObjectRef flash) {
    co_await engine::Seconds(0.5f);
    if (engine::SceneObject* f = flash.get()) engine::Pools::Get(engine()).Despawn("FxPool", f);
}

// Canon1 stands for both cannons, since they are switched together. False means a period is
// already running: it is neither restarted nor extended.
bool InGameManager::StartActiveCanon() {
    auto* c1 = ComponentOf<CanonController>(Canon1);
    if (c1 && c1->enabled()) return false;
    StartRoutine(ActiveCanon());
    return true;
}

engine::Routine InGameManager::ActiveCanon() {
    SetCanonsEnabled(true);
    co_await engine::Seconds(_timeActiveCanon);
    DeactiveCanon();
}

void InGameManager::DeactiveCanon() {
    SetCanonsEnabled(false);
}

void InGameManager::SetCanonsEnabled(bool enabled) {
    if (auto* c = ComponentOf<CanonController>(Canon1)) c->SetEnabled(enabled);
    if (auto* c = ComponentOf<CanonController>(Canon2)) c->SetEnabled(enabled);
}

// Refuses while the plane is enabled, so two timers never overlap and the earlier one cannot cut a
// later flight short.
bool InGameManager::StartActiveAirCraft() {
    auto* plane = ComponentOf<AirCraftController>(airCraft);
    if (plane && plane->enabled()) return false;
    StartRoutine(ActiveAirCraft());
    return true;
}

engine::Routine InGameManager::ActiveAirCraft() {
    if (auto* plane = ComponentOf<AirCraftController>(airCraft)) plane->SetEnabled(true);
    co_await engine::Seconds(_timeActiveAirCraft);
    DeactiveAirCraft();
}

void InGameManager::DeactiveAirCraft() {
    if (auto* plane = ComponentOf<AirCraftController>(airCraft)) plane->SetEnabled(false);
    // Disabling the controller does not move the plane, so it is put back by hand for the next
    // flight to begin from the same place.
    if (engine::SceneObject* o = airCraft.get()) o->SetPosition(airCraftPos);
}

}  // namespace battle
