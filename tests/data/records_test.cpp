/*
 * Pins down the JSON form of the saved records: field names, number ranges, date text and how
 * damaged input is refused. Records are converted to JSON and back and compared as a whole, and
 * broken variants must throw. A changed field name or a looser reader would make existing saves
 * unreadable or wrongly accepted, so these tests guard the stored format as much as the code.
 */
#include <gtest/gtest.h>

#include "data/records.h"

namespace {

using nlohmann::json;

TEST(Records, ProfileRoundTripsUnderItsOwnFieldNames) {
    data::UserData user;
    user.gold = 1234;
    user.level = 7;
    user.hp = 350;
    user.currentSkin = 2;
    user.listGun = {data::GunData{.gunName = "Laser",
                                  .level = 3,
                                  .damage = 9,
                                  .fireRate = 8.2f,
                                  .fireCountDown = 0.0f,
                                  .bulletCount = 1,
                                  .range = 14.4f,
                                  .shootType = data::ShootType::Beam,
                                  .price = 12000,
                                  .bought = true}};
    user.gunEquip = user.listGun[0];
    user.listSkin = {true, false, true};
    user.loseCount = 4;
    user.currentVersion = "1.2";
    json j = user;
    // These names are the keys in stored profiles; renaming one would lose that value from
    // existing saves.
    for (const char* field : {"userName", "gold", "level", "hp", "currentSkin", "gunEquip", "listGun", "listSkin",
                              "loseCount", "currentVersion"})
        EXPECT_TRUE(j.contains(field)) << field;
    // The shoot type is stored as its number, so reordering the enum would change the meaning of
    // saved guns.
    EXPECT_EQ(j["listGun"][0]["shootType"], 1);
    EXPECT_EQ(j.get<data::UserData>(), user);

    // An unset version has to come back as unset, not as an empty text.
    user.currentVersion.reset();
    EXPECT_FALSE(json(user).get<data::UserData>().currentVersion.has_value());
}

TEST(Records, DatesAreLocalIsoDateTimes) {
    data::RewardData reward{.fisrtLogin = {2024, 3, 9, 0, 0, 0},
                            .lastLogin = {2024, 3, 9, 0, 0, 0},
                            .dayLogin = std::vector<bool>(7, false),
                            .rewardReceived = {true, false, false, false, false, false, false},
                            .dayLoginCount = 0};
    json j = reward;
    // The text carries no zone suffix, and the key keeps the spelling of the field.
    EXPECT_EQ(j["fisrtLogin"], "2024-03-09T00:00:00");
    EXPECT_EQ(j.get<data::RewardData>(), reward);
}

TEST(Records, DamagedValuesAreRefusedNotHalfRead) {
    json good = data::GameResultData(3, 400, 17, true);
    EXPECT_EQ(good.get<data::GameResultData>(), data::GameResultData(3, 400, 17, true));
    // Each entry breaks one thing. 4294967296 is 2^32, which would become 0 if it were cut to 32
    // bits, and 3.5 and 1 must not be converted quietly to a whole number or a flag.
    const std::pair<const char*, json> damage[] = {
        {"missing field", json{{"level", 3}, {"bonusGold", 400}, {"win", true}}},
        {"text for a number", json{{"level", "3"}, {"bonusGold", 400}, {"numOfZombiesDead", 1}, {"win", true}}},
        {"beyond int32", json{{"level", 3}, {"bonusGold", 4294967296LL}, {"numOfZombiesDead", 1}, {"win", true}}},
        {"fraction", json{{"level", 3.5}, {"bonusGold", 0}, {"numOfZombiesDead", 1}, {"win", true}}},
        {"number for a flag", json{{"level", 3}, {"bonusGold", 0}, {"numOfZombiesDead", 1}, {"win", 1}}},
    };
    for (const auto& [why, value] : damage) EXPECT_ANY_THROW(value.get<data::GameResultData>()) << why;

    json reward = data::RewardData{};
    // The text has the right shape but February has no 30th, so the reader must check the calendar
    // too.
    reward["fisrtLogin"] = "2024-02-30T00:00:00";
    EXPECT_ANY_THROW(reward.get<data::RewardData>());
    json gun = data::GunData{};
    // Only 0 and 1 are shoot types, so 2 is the first invalid number.
    gun["shootType"] = 2;
    EXPECT_ANY_THROW(gun.get<data::GunData>());
}

// Days count from 0 to 6; outside that range the reward is 0 rather than a read past the seven
// amounts.
TEST(Records, DailyGoldByDay) {
    data::GoldRewardLogin gold{100, 200, 300, 400, 500, 600, 700};
    EXPECT_EQ(gold.ForDay(0), 100);
    EXPECT_EQ(gold.ForDay(6), 700);
    EXPECT_EQ(gold.ForDay(7), 0);
    EXPECT_EQ(gold.ForDay(-1), 0);
}

}  // namespace
