/*
 * Reads and writes the player's records in the save store and applies the gold, gun, skin and
 * reward rules to them. A rule loads the profile through LoadUserData, which can mend or rebuild
 * it on the way, changes its local copy and hands that to Store; a change that spans two records
 * goes into one WriteBatch instead. No record is kept between calls, so a copy that a caller still
 * holds goes stale once another method stores, and saving it would undo that change.
 */
#include "data/data_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/character_manager.h"
#include "data/content.h"
#include "data/gun_manager.h"
#include "data/profile_defaults.h"
#include "data/save_load_handler.h"
#include "data/string_constants.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/local_clock.h"

namespace data {

namespace {

// DataController is a class of static functions called from everywhere; it serves the running
// engine (Engine::Current()).
engine::Engine& Running() {
    return engine::Engine::Current();
}

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The sum is formed in 64 bits and clamped before narrowing: 2147483600 + 100 gives 2147483647
// instead of a negative balance.
int SaturatingAdd(int a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, kIntMin, kIntMax));
}

// Negative indexes are refused before the cast to size_t, which would turn them into huge positive
// ones. An empty list refuses every index.
bool ValidIndex(int index, size_t size, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < size) return true;
    engine::Log::Error(std::string(what) + " index " + std::to_string(index) + " is outside 0.." +
                       std::to_string(static_cast<int64_t>(size) - 1));
    return false;
}

// The catalogues a rebuilt profile is made from: the live ones, else the authored content.
std::vector<GunData> CatalogueGuns() {
    // Returned by value, so FirstProfile marks its starting guns as bought in a copy and the live
    // catalogue stays as it was.
    if (GunManager* guns = GunManager::Recorded(Running())) return guns->GetListGun();
    return Content::Get(Running()).guns;
}

int CatalogueSkins() {
    if (CharacterManager* characters = CharacterManager::Recorded(Running())) return characters->GetTotalSkins();
    return static_cast<int>(Content::Get(Running()).skinModels.size());
}

// A level below 1 starts a battle without waves that never ends, and one past the level after
// the last (which says the campaign is done) can never be played: either is put back where the
// hit points say the player stands, within the wave table. True when the level was changed.
bool KeepLevelPlayable(UserData& user) {
    // With level 0 and 275 hit points the mended level is 1 + (275 - 200) / 25 = 4, cut to the
    // last level of the table if that is lower. A table without levels offers no range to mend
    // into, so the level is then left alone.
    const int last = Content::Get(Running()).tables.MaxLevel();
    if (last < 1 || (user.level >= 1 && user.level <= last + 1)) return false;
    const int64_t fromHp =
        ProfileDefaults::kLevel +
        (std::max<int64_t>(user.hp, ProfileDefaults::kHp) - ProfileDefaults::kHp) / ProfileDefaults::kHpPerLevel;
    const int mended = static_cast<int>(std::clamp<int64_t>(fromHp, 1, last));
    engine::Log::Error(std::string(StringConstants::KeyUserData) + " - level " + std::to_string(user.level) +
                       " is outside 1.." + std::to_string(last + 1) + "; mended to " + std::to_string(mended));
    user.level = mended;
    return true;
}

}  // namespace

// --- Store access ---------------------------------------------------------------------------

UserData DataController::LoadUserData() {
    // A callable rather than a ready profile, because it serves twice: LoadSalvaging receives it,
    // and it is called below when that yields nothing.
    auto first = [] {
        std::vector<GunData> guns = CatalogueGuns();
        return ProfileDefaults::FirstProfile(guns, CatalogueSkins(), engine::Device::Get(Running()).appVersion);
    };
    if (auto user = SaveLoadHandler::LoadSalvaging<UserData>(StringConstants::KeyUserData, first)) {
        // The mended level is stored at once, so that later loads find it in range.
        if (KeepLevelPlayable(*user)) SaveUserData(*user);
        return std::move(*user);
    }
    // A deleted store: start over rather than leave every screen without a profile.
    engine::Log::Warning("no usable profile; building the first-start profile");
    UserData user = first();
    SaveUserData(user);
    return user;
}

// The store's answer is dropped here; a caller that must know whether the write succeeded needs
// one of the methods that return bool.
void DataController::SaveUserData(const UserData& userData) {
    Store(userData);
}

RewardData DataController::LoadRewardData() {
    auto first = [] { return ProfileDefaults::FirstRewardData(engine::LocalClock::Get(Running()).Now()); };
    if (auto reward = SaveLoadHandler::LoadSalvaging<RewardData>(StringConstants::KeyRewardData, first))
        return std::move(*reward);
    engine::Log::Warning("no usable daily login record; starting one today");
    RewardData reward = first();
    SaveRewardData(reward);
    return reward;
}

void DataController::SaveRewardData(const RewardData& rewardData) {
    SaveLoadHandler::Save(StringConstants::KeyRewardData, rewardData);
}

GameResultData DataController::LoadGameResultData() {
    return SaveLoadHandler::Load<GameResultData>(StringConstants::KeyGameResult).value_or(GameResultData{});
}

void DataController::SaveGameResultData(const GameResultData& result) {
    SaveLoadHandler::Save(StringConstants::KeyGameResult, result);
}

// Raises the stored profile by one level whatever level the result names, so it must be called
// once per win: each further call pays again. The 25 hit points match
// ProfileDefaults::kHpPerLevel, from which KeepLevelPlayable works a level back.
bool DataController::SaveWin(const GameResultData& result) {
    UserData user = LoadUserData();
    user.gold = SaturatingAdd(user.gold, result.bonusGold);
    user.level = SaturatingAdd(user.level, 1);
    user.hp = SaturatingAdd(user.hp, 25);
    engine::WriteBatch batch;
    batch.Store(StringConstants::KeyGameResult, nlohmann::json(result));
    batch.Store(StringConstants::KeyUserData, nlohmann::json(user));
    return SaveLoadHandler::SaveTogether(
        batch, std::string(StringConstants::KeyGameResult) + " + " + StringConstants::KeyUserData);
}

bool DataController::SaveSwitchesOn() {
    engine::WriteBatch batch;
    batch.Store(StringConstants::KeyMusic, true);
    batch.Store(StringConstants::KeySound, true);
    return SaveLoadHandler::SaveTogether(batch,
                                         std::string(StringConstants::KeyMusic) + " + " + StringConstants::KeySound);
}

// A switch that was never stored reads as off.
bool DataController::LoadMusicIsOn() {
    return SaveLoadHandler::Load<bool>(StringConstants::KeyMusic).value_or(false);
}
bool DataController::LoadSoundIsOn() {
    return SaveLoadHandler::Load<bool>(StringConstants::KeySound).value_or(false);
}
void DataController::SaveMusicIsOn(bool isOn) {
    SaveLoadHandler::Save(StringConstants::KeyMusic, isOn);
}
void DataController::SaveSoundIsOn(bool isOn) {
    SaveLoadHandler::Save(StringConstants::KeySound, isOn);
}

bool DataController::Store(const UserData& userData) {
    return SaveLoadHandler::Save(StringConstants::KeyUserData, userData);
}

// --- Profile reads and updates --------------------------------------------------------------

int DataController::GetGold() {
    return LoadUserData().gold;
}
int DataController::GetLevel() {
    return LoadUserData().level;
}
int DataController::GetHP() {
    return LoadUserData().hp;
}

void DataController::AddGold(int gold) {
    UserData user = LoadUserData();
    user.gold = SaturatingAdd(user.gold, gold);
    Store(user);
}

// Raises the level alone. Hit points keep step only if UpdateHp is called too, and the mending
// code derives either one from the other.
void DataController::UpdateLevel() {
    UserData user = LoadUserData();
    user.level = SaturatingAdd(user.level, 1);
    Store(user);
}

void DataController::UpdateHp() {
    UserData user = LoadUserData();
    user.hp = SaturatingAdd(user.hp, 25);
    Store(user);
}

void DataController::UpdateLose() {
    UserData user = LoadUserData();
    user.loseCount = SaturatingAdd(user.loseCount, 1);
    Store(user);
}

// Hands out a copy of the first gun with that name; changing it does not touch the stored profile.
std::optional<GunData> DataController::GetGun(const std::string& name) {
    UserData user = LoadUserData();
    for (GunData& gun : user.listGun)
        if (gun.gunName == name) return std::move(gun);
    return std::nullopt;
}

// --- Economy rules --------------------------------------------------------------------------

int DataController::GetBonusGold(int level) {
    if (level >= 20) return 10000;
    if (level >= 13) return 7500;
    // Level 1 pays 100 and each level up to 12 adds 100 x (level - 1).
    int gold = 100;
    // Level 3 pays 100 + 100 + 200 = 400 and level 12 pays 6700, just under the flat 7500 that
    // starts at 13.
    for (int l = 2; l <= level; ++l) gold += 100 * (l - 1);
    return gold;
}

// Each level above 1 adds half its distance from level 1, rounded up, times the multiplier. At
// level 4 the steps are 1, 1 and 2, so the cost is 200 + 4 x 200 = 1000, or 1800 for gun 2.
int DataController::GetGoldUpdateGun(int level, int index) {
    const int64_t multiplier = index == 2 ? 400 : 200;
    int64_t cost = 200;
    for (int l = 2; l <= level; ++l) {
        // The step is computed in single precision, as the costs were authored.
        const float half = static_cast<float>(l - 1) * 0.5f;
        cost += static_cast<int64_t>(std::ceil(half)) * multiplier;
        // Leaving early also bounds the loop: a huge level reaches the int limit after a few
        // thousand steps.
        if (cost >= kIntMax) return kIntMax;
    }
    return static_cast<int>(cost);
}

bool DataController::BuyGun(int index) {
    UserData user = LoadUserData();
    if (!ValidIndex(index, user.listGun.size(), "gun")) return false;
    GunData& gun = user.listGun[static_cast<size_t>(index)];
    // Gold equal to the price is enough. Changes are made to the local copy, so every early return
    // leaves the stored profile untouched.
    if (user.gold < gun.price) return false;
    user.gold -= gun.price;
    gun.bought = true;
    return Store(user);
}

// The data:: prefix selects the free function in records.cpp; without it the method would call
// itself.
float DataController::RoundTo2Decimals(float value) {
    return data::RoundTo2Decimals(value);
}

bool DataController::UpgradeGun(int index) {
    UserData user = LoadUserData();
    if (!ValidIndex(index, user.listGun.size(), "gun")) return false;
    GunData& gun = user.listGun[static_cast<size_t>(index)];
    // The cost depends on the level before the upgrade, so it must be taken before gun.level is
    // raised.
    const int cost = GetGoldUpdateGun(gun.level, index);
    if (user.gold < cost) return false;
    user.gold -= cost;
    gun.level = SaturatingAdd(gun.level, 1);
    data::RaiseGunStatistics(gun, index);
    return Store(user);
}

bool DataController::BuySkin(int price, int index) {
    UserData user = LoadUserData();
    if (!ValidIndex(index, user.listSkin.size(), "skin")) return false;
    if (user.gold < price) return false;
    // The price is widened before it is negated, since the lowest int has no positive counterpart
    // in 32 bits.
    user.gold = SaturatingAdd(user.gold, -static_cast<int64_t>(price));
    user.listSkin[static_cast<size_t>(index)] = true;
    return Store(user);
}

bool DataController::UseSkin(int index) {
    UserData user = LoadUserData();
    if (!ValidIndex(index, user.listSkin.size(), "skin")) return false;
    // Keeps the rule that the skin in use is an owned one, which ReadFieldsSalvaging also
    // restores.
    if (!user.listSkin[static_cast<size_t>(index)]) return false;
    user.currentSkin = index;
    return Store(user);
}

bool DataController::ClaimReward(int gold, int day) {
    if (day < 0 || day > 6) return false;
    RewardData reward = LoadRewardData();
    // A stored list may hold fewer flags than there are days; the missing ones count as unclaimed,
    // and the day can then be indexed.
    if (reward.rewardReceived.size() < ProfileDefaults::kDays)
        reward.rewardReceived.resize(ProfileDefaults::kDays, false);
    if (reward.rewardReceived[static_cast<size_t>(day)]) return false;
    UserData user = LoadUserData();
    user.gold = SaturatingAdd(user.gold, gold);
    reward.rewardReceived[static_cast<size_t>(day)] = true;
    // Gold and flag in one transaction: a crash can neither pay the day twice nor lose the claim.
    engine::WriteBatch batch;
    batch.Store(StringConstants::KeyUserData, nlohmann::json(user));
    batch.Store(StringConstants::KeyRewardData, nlohmann::json(reward));
    return SaveLoadHandler::SaveTogether(
        batch, std::string(StringConstants::KeyUserData) + " + " + StringConstants::KeyRewardData);
}

}  // namespace data
