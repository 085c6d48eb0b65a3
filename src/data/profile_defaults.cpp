/*
 * Builds start-up records in memory and leaves storing them to the caller. Both profile builders
 * take their flags from Skins, so skin 0 exists and is owned whatever the old profile or the skin
 * count says.
 */
#include "data/profile_defaults.h"

#include <algorithm>

#include "platform/core/log.h"

namespace data {

UserData ProfileDefaults::FirstProfile(std::vector<GunData>& catalogue, int totalSkins, const std::string& version) {
    UserData user;
    user.gold = kGold;
    user.level = kLevel;
    user.hp = kHp;
    user.loseCount = 0;
    auto ak = std::find_if(catalogue.begin(), catalogue.end(), [](const GunData& g) { return g.gunName == "Ak-47"; });
    if (ak != catalogue.end()) {
        // Marked before the copies are taken, so gunEquip and the gun's entry in listGun both
        // carry the flag.
        ak->bought = true;
        user.gunEquip = *ak;
    } else {
        engine::Log::Error("the gun catalogue has no \"Ak-47\"");
    }
    if (!catalogue.empty()) catalogue.front().bought = true;
    user.listGun = catalogue;
    user.listSkin = Skins(totalSkins);
    user.currentSkin = 0;
    user.currentVersion = version;
    return user;
}

UserData ProfileDefaults::Rebuilt(const UserData& old, int totalSkins, const std::string& version) {
    UserData user;
    user.level = old.level;
    user.gold = old.gold;
    user.hp = old.hp;
    user.loseCount = old.loseCount;
    user.gunEquip = old.gunEquip;
    user.listGun = old.listGun;
    user.listSkin = Skins(totalSkins);
    // Skins bought before the update stay bought while they are still on offer.
    const size_t kept = std::min(old.listSkin.size(), user.listSkin.size());
    // Starts at 1 so that an old false flag cannot take skin 0 away. With 5 old flags and 3 skins
    // now, flags 1 and 2 are copied and the rest dropped.
    for (size_t i = 1; i < kept; ++i) user.listSkin[i] = old.listSkin[i];
    // Tested on the merged list, so a skin no longer on offer falls back to 0.
    const bool ownedStill = old.currentSkin >= 0 && static_cast<size_t>(old.currentSkin) < user.listSkin.size() &&
                            user.listSkin[static_cast<size_t>(old.currentSkin)];
    user.currentSkin = ownedStill ? old.currentSkin : 0;
    user.currentVersion = version;
    return user;
}

RewardData ProfileDefaults::FirstRewardData(const engine::DateTime& now) {
    RewardData reward;
    reward.fisrtLogin = now.Date();
    reward.lastLogin = now.Date();
    reward.dayLogin.assign(kDays, false);
    reward.rewardReceived.assign(kDays, false);
    reward.dayLoginCount = 0;
    return reward;
}

std::vector<bool> ProfileDefaults::Skins(int totalSkins) {
    // The clamp runs before the cast: a negative count would otherwise become a huge size, and
    // zero would leave no skins[0].
    std::vector<bool> skins(static_cast<size_t>(std::max(totalSkins, 1)), false);
    skins[0] = true;
    return skins;
}

}  // namespace data
