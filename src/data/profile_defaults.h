#pragma once
// The profiles and daily login record that start-up builds: the first-start profile, the rebuild
// after an application update, and a fresh daily login record.
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/device/date_time.h"

namespace data {

class ProfileDefaults {
public:
    static constexpr int kGold = 500;
    static constexpr int kLevel = 1;
    static constexpr int kHp = 200;
    static constexpr int kHpPerLevel = 25;  // added for every level won
    static constexpr int kDays = 7;

    // A new profile over the gun catalogue: gun 0 and the gun named "Ak-47" are marked bought in
    // `catalogue` itself, which the profile then copies. A catalogue without "Ak-47" is logged and
    // leaves gunEquip at its defaults.
    static UserData FirstProfile(std::vector<GunData>& catalogue, int totalSkins, const std::string& version);
    // After an update: progress and guns carried over; skins resized to `totalSkins`, keeping the
    // ones still on offer, and the skin in use kept when still owned (else skin 0).
    static UserData Rebuilt(const UserData& old, int totalSkins, const std::string& version);
    // Dated the date part of `now`; nothing received yet.
    static RewardData FirstRewardData(const engine::DateTime& now);

    // Skin 0 always owned; one flag per skin, at least one.
    static std::vector<bool> Skins(int totalSkins);
};

}  // namespace data
