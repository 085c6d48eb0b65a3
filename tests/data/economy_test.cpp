/*
 * Checks the gold rules of data::DataController: prices, purchases, upgrades, added gold and daily
 * claims. The table tests pass plain numbers to static functions and need no fixture. The Economy
 * tests start from a known profile that SetUp writes into a temporary store; each operation loads
 * and saves that profile by itself, so the tests load the record again afterwards and judge what
 * was stored instead of a value held in memory.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/data_controller.h"
#include "data/string_constants.h"
#include "data_fixture.h"
#include "platform/core/log.h"

namespace {

// Fixes level 1 and 20 damage for every gun, so the expected upgrade results below can be worked
// out from range and fire rate alone.
data::GunData Gun(const char* name, float range, float fireRate, int price) {
    return data::GunData{.gunName = name,
                         .level = 1,
                         .damage = 20,
                         .fireRate = fireRate,
                         .fireCountDown = 0.0f,
                         .bulletCount = 1,
                         .range = range,
                         .shootType = data::ShootType::Bullet,
                         .price = price,
                         .bought = false};
}

// Stores a profile with four guns and three skins, which makes gun index 4 and skin index 3 the
// first ones out of range.
class Economy : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        data::UserData user;
        user.gold = 500;
        user.level = 1;
        user.hp = 200;
        user.listGun = {Gun("Ak-47", 12.0f, 1.0f, 0), Gun("Shotgun", 9.0f, 1.0f, 2000), Gun("M249", 13.0f, 4.0f, 6000),
                        Gun("Laser", 14.0f, 8.0f, 12000)};
        user.listGun[0].bought = true;
        // The equipped gun is a copy of the list entry, so the bought flag has to be set before
        // this line to appear in both.
        user.gunEquip = user.listGun[0];
        user.listSkin = {true, false, false};
        user.currentVersion = "1.0.0";
        data::DataController::SaveUserData(user);
    }
    // Goes through a load and a save so that only the gold changes; earlier upgrades and purchases
    // in the same test stay in place.
    static void SetGold(int gold) {
        data::UserData user = data::DataController::LoadUserData();
        user.gold = gold;
        data::DataController::SaveUserData(user);
    }
};

// The bonus stays flat between steps: levels 13 and 19 both give 7500, and everything tested from
// 20 on gives 10000. Level 0 is treated like level 1 and gives 100.
TEST(EconomyTables, BonusGoldByLevel) {
    const std::pair<int, int> cases[] = {{1, 100},   {2, 200},   {3, 400},    {11, 5600},    {12, 6700},
                                         {13, 7500}, {19, 7500}, {20, 10000}, {5000, 10000}, {0, 100}};
    for (auto [level, gold] : cases) EXPECT_EQ(data::DataController::GetBonusGold(level), gold) << "level " << level;
}

// Gun index 2 has a steeper price curve: at level 4 it costs 1800 where index 3 costs 1000. An
// index beyond the fixture's four guns, such as 5, still gets a price, and level 0 costs the same
// 200 as level 1.
TEST(EconomyTables, UpgradeCostByLevelAndGun) {
    struct Case {
        int level, index, cost;
    };
    const Case cases[] = {{1, 0, 200},  {1, 2, 200},  {2, 0, 400},  {2, 1, 400},  {2, 2, 600},  {3, 2, 1000},
                          {4, 2, 1800}, {8, 2, 6600}, {4, 3, 1000}, {8, 0, 3400}, {7, 5, 2600}, {0, 1, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(data::DataController::GetGoldUpdateGun(c.level, c.index), c.cost) << c.level << "/" << c.index;
}

// The cost must stop at the largest int. A wrapped sum could turn negative, and then any amount of
// gold would cover it.
TEST(EconomyTables, UpgradeCostOfAHugeLevelSaturates) {
    EXPECT_EQ(data::DataController::GetGoldUpdateGun(10'000'000, 2), std::numeric_limits<int>::max());
}

// 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes to the even 12 and 37.5 to
// the even 38. 12.349 is no tie and simply rounds up to 12.35.
TEST(EconomyTables, RoundingToTwoDecimalsSendsHalvesToEven) {
    const std::pair<float, float> cases[] = {{0.125f, 0.12f}, {0.375f, 0.38f}, {1.1f + 0.1f, 1.2f}, {12.349f, 12.35f}};
    for (auto [in, out] : cases) EXPECT_EQ(data::DataController::RoundTo2Decimals(in), out) << in;
}

// A level 1 gun costs 200 to upgrade. With 199 the whole profile must compare equal to the earlier
// copy; with 200 the gold ends at exactly 0, so the price check includes equality.
TEST_F(Economy, UpgradeWithExactlyTheCostSucceedsAndOneLessStoresNothing) {
    SetGold(199);
    data::UserData before = data::DataController::LoadUserData();
    EXPECT_FALSE(data::DataController::UpgradeGun(1));
    EXPECT_EQ(data::DataController::LoadUserData(), before);

    SetGold(200);
    EXPECT_TRUE(data::DataController::UpgradeGun(1));
    data::UserData after = data::DataController::LoadUserData();
    EXPECT_EQ(after.gold, 0);
    EXPECT_EQ(after.listGun[1].level, 2);
}

// Each index has its own gains. Index 0 gets 0.1 range, 0.1 fire rate and 5 damage, index 1 gets
// 0.1 fire rate and 1 damage, and indexes 2 and 3 get 0.2 range and 4 damage.
TEST_F(Economy, UpgradeRaisesTheStatisticsOfItsGunIndex) {
    struct Case {
        int index;
        float range, fireRate;
        int damage;
    };
    // From the fixture's 12 / 9 / 13 / 14 range, 1 / 1 / 4 / 8 fire rate and 20 damage.
    const Case cases[] = {{0, 12.1f, 1.1f, 25}, {1, 9.0f, 1.1f, 21}, {2, 13.2f, 4.0f, 24}, {3, 14.2f, 8.0f, 24}};
    for (const Case& c : cases) {
        SetGold(100000);
        data::UserData before = data::DataController::LoadUserData();
        ASSERT_TRUE(data::DataController::UpgradeGun(c.index));
        data::UserData after = data::DataController::LoadUserData();
        const data::GunData& g = after.listGun[static_cast<size_t>(c.index)];
        EXPECT_EQ(g.range, c.range) << c.index;
        EXPECT_EQ(g.fireRate, c.fireRate) << c.index;
        EXPECT_EQ(g.damage, c.damage) << c.index;
        EXPECT_EQ(g.level, 2) << c.index;
        // An upgrade may touch no other gun. The copy taken in this round already holds the
        // upgrades of earlier rounds, so those must survive too.
        for (size_t other = 0; other < after.listGun.size(); ++other) {
            if (other != static_cast<size_t>(c.index)) {
                EXPECT_EQ(after.listGun[other], before.listGun[other]);
            }
        }
    }
}

// Adding 0.1f three times to 1.0f in plain float arithmetic ends near 1.3000001, which is not
// 1.3f. The exact comparison passes only if the stored value is free of that drift.
TEST_F(Economy, RepeatedUpgradesShowCleanValues) {
    SetGold(100000);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(data::DataController::UpgradeGun(1));
    EXPECT_EQ(data::DataController::LoadUserData().listGun[1].fireRate, 1.3f);
}

// The Shotgun costs 2000: 1999 is refused and leaves it unbought, while 2500 leaves 500.
TEST_F(Economy, BuyGunChargesItsPriceOnlyWhenTheGoldSuffices) {
    SetGold(1999);
    EXPECT_FALSE(data::DataController::BuyGun(1));
    EXPECT_FALSE(data::DataController::LoadUserData().listGun[1].bought);
    SetGold(2500);
    EXPECT_TRUE(data::DataController::BuyGun(1));
    data::UserData user = data::DataController::LoadUserData();
    EXPECT_TRUE(user.listGun[1].bought);
    EXPECT_EQ(user.gold, 500);
}

// The purse is filled first so that a lack of gold cannot be the reason for a refusal.
TEST_F(Economy, IndexesOutsideTheListsAreRefused) {
    SetGold(100000);
    data::UserData before = data::DataController::LoadUserData();
    EXPECT_FALSE(data::DataController::BuyGun(4));
    EXPECT_FALSE(data::DataController::UpgradeGun(-1));
    EXPECT_FALSE(data::DataController::BuySkin(10, 3));
    EXPECT_FALSE(data::DataController::UseSkin(-1));
    EXPECT_EQ(data::DataController::LoadUserData(), before);
}

// Owning comes before using. BuySkin takes the price first and the index second, so 501 against
// 500 gold is refused and 500 empties the purse.
TEST_F(Economy, SkinsMustBeOwnedToBeUsed) {
    EXPECT_FALSE(data::DataController::UseSkin(2));
    EXPECT_EQ(data::DataController::LoadUserData().currentSkin, 0);
    EXPECT_FALSE(data::DataController::BuySkin(501, 2));
    EXPECT_TRUE(data::DataController::BuySkin(500, 2));
    EXPECT_TRUE(data::DataController::UseSkin(2));
    data::UserData user = data::DataController::LoadUserData();
    EXPECT_EQ(user.gold, 0);
    EXPECT_EQ(user.currentSkin, 2);
    EXPECT_TRUE(user.listSkin[2]);
}

// 750 plus the largest int would overflow, so the total has to stop at the maximum.
TEST_F(Economy, AddedGoldIsStoredAndSaturates) {
    data::DataController::AddGold(250);
    EXPECT_EQ(data::DataController::GetGold(), 750);
    data::DataController::AddGold(std::numeric_limits<int>::max());
    EXPECT_EQ(data::DataController::GetGold(), std::numeric_limits<int>::max());
}

TEST_F(Economy, ClaimOutsideTheWeekLoadsNothing) {
    // No daily record exists yet: a claim that loaded one would create it.
    EXPECT_FALSE(data::DataController::ClaimReward(100, -1));
    EXPECT_FALSE(data::DataController::ClaimReward(100, 7));
    EXPECT_FALSE(data::SaveLoadHandler::Exist(data::StringConstants::KeyRewardData));
    EXPECT_EQ(data::DataController::GetGold(), 500);
}

// The first claim makes 500 + 300 = 800 and the repeat adds nothing. Day indexes run from 0 to 6,
// and a claim sets only its own flag.
TEST_F(Economy, ADayPaysOnceAndItsFlagLandsWithTheGold) {
    EXPECT_TRUE(data::DataController::ClaimReward(300, 2));
    EXPECT_FALSE(data::DataController::ClaimReward(300, 2));
    EXPECT_EQ(data::DataController::GetGold(), 800);
    data::RewardData reward = data::DataController::LoadRewardData();
    EXPECT_TRUE(reward.rewardReceived[2]);
    EXPECT_FALSE(reward.rewardReceived[1]);
}

TEST_F(Economy, AClaimTheStoreRefusesPaysNothingAndSaysSo) {
    // Creates the daily record while the store is still open, so that the refused claim has both
    // records to leave unchanged.
    data::DataController::LoadRewardData();
    database_.Close();
    engine::LogCapture log;
    EXPECT_FALSE(data::DataController::ClaimReward(300, 0));
    // One log entry names both keys, because gold and flag are written together; neither may land
    // without the other.
    EXPECT_TRUE(log.Contains("key_user_data + key_reward_data - "));
    ASSERT_TRUE(database_.Open(folder_).ok);
    EXPECT_EQ(data::DataController::GetGold(), 500);
    EXPECT_FALSE(data::DataController::LoadRewardData().rewardReceived[0]);
}

TEST_F(Economy, AMissingOrDamagedProfileIsRebuiltWithTheFirstStartDefaults) {
    engine::LogCapture log;
    // Text in place of a number makes the field unreadable, though the record itself is valid
    // JSON.
    ASSERT_TRUE(database_.Apply(engine::WriteBatch().Store(data::StringConstants::KeyUserData, {{"gold", "lots"}})).ok);
    data::UserData user = data::DataController::LoadUserData();
    EXPECT_TRUE(log.Contains("Load - key_user_data - "));
    EXPECT_EQ(user.gold, 500);
    EXPECT_EQ(user.level, 1);
    EXPECT_EQ(user.hp, 200);
    EXPECT_EQ(data::DataController::LoadUserData(), user);  // and it was stored

    // With the key gone, even a plain read of the gold has to rebuild the profile and store it.
    data::SaveLoadHandler::DeleteKey(data::StringConstants::KeyUserData);
    EXPECT_EQ(data::DataController::GetGold(), 500);
    EXPECT_TRUE(data::SaveLoadHandler::Exist(data::StringConstants::KeyUserData));
}

TEST_F(Economy, SwitchesReadFalseUntilStored) {
    EXPECT_FALSE(data::DataController::LoadMusicIsOn());
    data::DataController::SaveMusicIsOn(true);
    data::DataController::SaveSoundIsOn(false);
    EXPECT_TRUE(data::DataController::LoadMusicIsOn());
    EXPECT_FALSE(data::DataController::LoadSoundIsOn());
}

}  // namespace
