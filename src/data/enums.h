#pragma once
// The game's enumerations, stored as 32-bit integers. ZombieType's order is the order of the
// wave table's zombie columns and the battle's kind index.
#include <cstdint>

namespace data {

enum class ZombieType : int32_t {
    Farmer = 0,
    Businessman = 1,
    Clown = 2,
    RoadWorker = 3,
    Police = 4,
    Butcher = 5,
    Santa = 6,
    Soldier = 7
};
inline constexpr int kZombieTypeCount = 8;

enum class ShootType : int32_t { Bullet = 0, Beam = 1 };

enum class LevelDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };

enum class PassLevelStatus : int32_t { Fail = 0, Pass = 1, FailAfterPassed = 2, Repass = 3 };

}  // namespace data
