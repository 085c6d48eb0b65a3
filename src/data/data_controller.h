#pragma once
// The game's only gateway to the player's progress, and its economy rules. Every rule loads the
// whole record, changes the copy and stores it again before returning; nothing is cached.
// Economy rules answer false (and store nothing) when the gold does not suffice, the thing is
// not owned or claimed already, an index is outside its list, or the store refused the write.
#include <optional>
#include <string>

#include "data/records.h"
#include "platform/core/engine.h"

namespace data {

class DataController {
public:
    // --- Store access. A missing or unreadable profile or daily login record is rebuilt with the
    // first-start defaults and stored, so callers always get a usable record.
    static UserData LoadUserData();
    static void SaveUserData(const UserData& userData);
    static RewardData LoadRewardData();
    static void SaveRewardData(const RewardData& rewardData);
    // A zeroed result when none was stored.
    static GameResultData LoadGameResultData();
    static void SaveGameResultData(const GameResultData& result);
    // A won level: the result, its bonus gold, the next level and 25 more hit points in one
    // transaction, so a crash can neither pay the bonus twice nor lose the level.
    static bool SaveWin(const GameResultData& result);
    // The first home visit switches music and sound on together.
    static bool SaveSwitchesOn();
    static bool LoadMusicIsOn();
    static bool LoadSoundIsOn();
    static void SaveMusicIsOn(bool isOn);
    static void SaveSoundIsOn(bool isOn);

    // --- Profile reads and updates. Counters saturate at the int range instead of wrapping.
    static int GetGold();
    static int GetLevel();
    static int GetHP();
    static void AddGold(int gold);
    static void UpdateLevel();
    static void UpdateHp();
    static void UpdateLose();
    static std::optional<GunData> GetGun(const std::string& name);

    // --- Economy rules.
    // Gold paid for winning `level` (levels below 1 count as 1).
    static int GetBonusGold(int level);
    // Gold to take gun `index` from `level` to level + 1 (levels below 1 count as 1); saturates.
    static int GetGoldUpdateGun(int level, int index);
    static bool BuyGun(int index);
    static bool UpgradeGun(int index);
    static bool BuySkin(int price, int index);
    static bool UseSkin(int index);
    // Pays `gold` for calendar day 0..6 once; the gold and the day's flag land in one write.
    static bool ClaimReward(int gold, int day);

    // Widen to double, round to 2 decimals with halves to even, narrow back.
    static float RoundTo2Decimals(float value);

    // --- Values of one run: the engine's (Engine::State), so a new engine starts with these.
    struct RunValues {
        float musicVolume = 0.5f;
        float soundVolume = 0.75f;
        bool login = true;
        bool aminIdle2 = true;
        bool aminIsLook = false;
    };
    static RunValues& Run(engine::Engine& e) { return e.State<RunValues>(); }
    // Those of the running engine (Engine::Current()).
    static RunValues& Run() { return Run(engine::Engine::Current()); }
    static void SetAminIdle2(bool b) { Run().aminIdle2 = b; }
    static void SetAminIsLook(bool b) { Run().aminIsLook = b; }

private:
    static bool Store(const UserData& userData);
};

}  // namespace data
