#pragma once
// The authored and progress records. Each has one JSON field table (to_json/from_json) with the
// records' own field names; progress records are stored whole in that form.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/enums.h"
#include "platform/device/date_time.h"

namespace data {

// One authored gun; its position in the catalogue is its gun index everywhere.
struct GunData {
    std::string gunName;
    int level = 1;
    int damage = 0;
    float fireRate = 1.0f;       // [Units: volleys per second] [Limit: > 0]
    float fireCountDown = 0.0f;  // [Units: s] battle-time state; the stored value stays authored
    int bulletCount = 1;
    float range = 0.0f;  // [Units: scene units]
    ShootType shootType = ShootType::Bullet;
    int price = 0;
    bool bought = false;

    friend bool operator==(const GunData&, const GunData&) = default;
};

struct ZombieData {
    std::string zombieName;
    ZombieType zombieType = ZombieType::Farmer;
    int health = 0;
    int dame = 0;
    float speed = 0.0f;  // [Units: scene units per second]

    friend bool operator==(const ZombieData&, const ZombieData&) = default;
};

// Gold paid for a claim on calendar day 0..6 counted from the first start.
struct GoldRewardLogin {
    int one = 0;
    int two = 0;
    int three = 0;
    int four = 0;
    int five = 0;
    int six = 0;
    int seven = 0;

    // Day 0..6; 0 for any other day.
    int ForDay(int day) const;
    friend bool operator==(const GoldRewardLogin&, const GoldRewardLogin&) = default;
};

// The player profile, stored under "key_user_data".
struct UserData {
    std::string userName;
    int gold = 0;
    int level = 1;
    int hp = 0;
    int currentSkin = 0;
    GunData gunEquip;
    std::vector<GunData> listGun;
    std::vector<bool> listSkin;
    int loseCount = 0;
    // Absent until a profile is built by some version of the application.
    std::optional<std::string> currentVersion;

    friend bool operator==(const UserData&, const UserData&) = default;
};

// The daily login record, stored under "key_reward_data".
struct RewardData {
    engine::DateTime fisrtLogin;
    engine::DateTime lastLogin;
    std::vector<bool> dayLogin;
    std::vector<bool> rewardReceived;
    int dayLoginCount = 0;

    friend bool operator==(const RewardData&, const RewardData&) = default;
};

// The result of the level last finished, stored under "key_game_result".
struct GameResultData {
    int level = 0;
    int bonusGold = 0;
    int numOfZombiesDead = 0;
    bool win = false;

    GameResultData() = default;
    GameResultData(int level_, int bonusGold_, int numOfZombiesDead_, bool win_)
        : level(level_), bonusGold(bonusGold_), numOfZombiesDead(numOfZombiesDead_), win(win_) {}
    friend bool operator==(const GameResultData&, const GameResultData&) = default;
};

// What one upgrade adds to gun `index`'s statistics (its level and the gold aside), and the
// damage it adds: a profile's gun records follow from their level through these.
void RaiseGunStatistics(GunData& gun, int index);
int UpgradeDamageStep(int index);
// Widen to double, round to 2 decimals with halves to even, narrow back.
float RoundTo2Decimals(float value);

// JSON field tables. from_json throws (std::exception) on a missing field or a value of
// the wrong kind, so a damaged record is never half read.
void to_json(nlohmann::json& j, const GunData& g);
void from_json(const nlohmann::json& j, GunData& g);
void to_json(nlohmann::json& j, const ZombieData& z);
void from_json(const nlohmann::json& j, ZombieData& z);
void to_json(nlohmann::json& j, const GoldRewardLogin& r);
void from_json(const nlohmann::json& j, GoldRewardLogin& r);
void to_json(nlohmann::json& j, const UserData& u);
void from_json(const nlohmann::json& j, UserData& u);
void to_json(nlohmann::json& j, const RewardData& r);
void from_json(const nlohmann::json& j, RewardData& r);
void to_json(nlohmann::json& j, const GameResultData& r);
void from_json(const nlohmann::json& j, GameResultData& r);

// A damaged stored record read field by field: every field that reads keeps its value and every
// other one is named in `lost`. A lost field the rest of the record decides is worked out from it
// (hit points and level from each other, a gun's statistics from its level, its level from its
// damage, the skin list from the skin in use, either login date from the other); the others keep
// what `out` already holds (the caller's first-start values, the gun at the same place).
void ReadFieldsSalvaging(const nlohmann::json& j, UserData& out, std::vector<std::string>& lost);
// The stored text of a record the JSON parser refuses whole (a number out of range, NaN, nesting
// too deep, bytes cut off) read member by member, two containers down (listGun and its guns): a
// member that does not parse alone is left out (in a list: null), so only that field is lost.
nlohmann::json ReadWhatParses(std::string_view text);
void ReadFieldsSalvaging(const nlohmann::json& j, RewardData& out, std::vector<std::string>& lost);

}  // namespace data
