// A damaged profile keeps every field that still reads; only the others start over, the damaged
// text is kept aside and the loss is logged. Game events that change several records land whole.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include "data/content.h"
#include "data/data_controller.h"
#include "data/profile_defaults.h"
#include "data/string_constants.h"
#include "data_fixture.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace {

using nlohmann::json;

// Marks every gun as bought and leaves the upgrade values to the caller, so they can differ from
// the catalogue.
data::GunData Gun(const char* name, int level, int damage, float fireRate, int bullets, float range, int price) {
    return data::GunData{.gunName = name,
                         .level = level,
                         .damage = damage,
                         .fireRate = fireRate,
                         .fireCountDown = 0.0f,
                         .bulletCount = bullets,
                         .range = range,
                         .shootType = data::ShootType::Bullet,
                         .price = price,
                         .bought = true};
}

class Salvage : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        std::string error;
        ASSERT_TRUE(data::LoadContent(data::DefaultContentFolder(), data::Content::Get(engine_), error)) << error;
    }
    // A level-6 player, with the first-start values far from every stored one.
    static json Stored() {
        data::UserData user;
        user.userName = "kept";
        user.gold = 4321;
        user.level = 6;
        user.hp = 325;
        user.listGun = {Gun("Ak-47", 4, 35, 2.3f, 1, 12.3f, 0), Gun("Shotgun", 2, 25, 1.3f, 5, 9.0f, 2000)};
        user.gunEquip = user.listGun[1];
        user.listSkin = {true, true, false};
        user.currentSkin = 1;
        user.loseCount = 3;
        user.currentVersion = "1.0";
        return user;
    }
    // Raw text under the key, as a damaged file would hold it (also text no parser accepts).
    void StoreText(const std::string& text) {
        ASSERT_TRUE(database_.Apply(engine::WriteBatch().Store(data::StringConstants::KeyUserData, json(1))).ok);
        database_.Close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_ / engine::Database::kDefaultFileName).c_str(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db, "UPDATE saves SET value = ?1 WHERE key = 'key_user_data'", -1, &update, nullptr),
            SQLITE_OK);
        sqlite3_bind_text(update, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
        ASSERT_TRUE(database_.Open(folder_).ok);
    }
    data::UserData First() {
        std::vector<data::GunData> guns = data::Content::Get(engine_).guns;
        return data::ProfileDefaults::FirstProfile(guns,
                                                   static_cast<int>(data::Content::Get(engine_).skinModels.size()),
                                                   engine::Device::Get(engine_).appVersion);
    }
    // The stored text with `from` (which must be there) replaced.
    static std::string Edited(const json& record, const std::string& from, const std::string& to) {
        std::string text = record.dump();
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
};

// Each damage alone: what it loses, and what the mended profile holds instead. Fields with a rule
// in the profile (hit points and level, a gun's statistics and its level, the skin in use) are
// worked out from the rest; the others start over.
TEST_F(Salvage, EachDamagedFieldAloneIsMendedAndTheRestIsKept) {
    const json first = First();
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::vector<std::string> lost;
        std::function<void(json&)> mended;  // the stored profile as the load gives it back
    };
    const Case cases[] = {
        {"gold above 2^31-1",
         [] { return Edited(Stored(), "\"gold\":4321", "\"gold\":2147483648"); },
         {"gold"},
         [&](json& j) { j["gold"] = first["gold"]; }},
        {"gold no parser reads",
         [] { return Edited(Stored(), "\"gold\":4321", "\"gold\":1e400"); },
         {"gold"},
         [&](json& j) { j["gold"] = first["gold"]; }},
        {"hit points NaN, from the level",
         [] { return Edited(Stored(), "\"hp\":325", "\"hp\":NaN"); },
         {"hp"},
         [](json&) {}},
        {"a level nested past the bound, from the hit points",
         [&] { return Edited(Stored(), "\"level\":6", "\"level\":" + deep); },
         {"level"},
         [](json&) {}},
        {"no hit points at level 12",
         [] {
             json j = Stored();
             j["level"] = 12;
             j.erase("hp");
             return j.dump();
         },
         {"hp"},
         [](json& j) {
             j["level"] = 12;
             j["hp"] = 200 + 25 * 11;
         }},
        {"a text for a gun's fire rate, from its level",
         [] {
             json j = Stored();
             j["listGun"][1]["fireRate"] = "fast";
             return j.dump();
         },
         {"listGun[1].fireRate"},
         [&](json& j) { j["listGun"][1]["fireRate"] = data::DataController::RoundTo2Decimals(0.9f + 0.1f); }},
        {"a gun's level no parser reads, from its damage",
         [] { return Edited(Stored(), "\"level\":4", "\"level\":-1e999"); },
         {"listGun[0].level"},
         [](json&) {}},
        {"no skin list: the skin in use stays owned",
         [] {
             json j = Stored();
             j.erase("listSkin");
             return j.dump();
         },
         {"listSkin"},
         [&](json& j) {
             j["listSkin"] = first["listSkin"];
             j["listSkin"][1] = true;
         }},
        {"a skin that is not owned",
         [] {
             json j = Stored();
             j["currentSkin"] = 2;
             j["loseCount"] = nullptr;
             return j.dump();
         },
         {"currentSkin", "loseCount"},
         [&](json& j) {
             j["currentSkin"] = 0;
             j["loseCount"] = first["loseCount"];
         }},
        {"cut off inside the level, from the hit points",
         [] {
             const std::string text = Stored().dump();
             return text.substr(0, text.find("\"level\":", text.find("\"hp\":")) + 9);
         },
         {"level", "listGun", "listSkin", "loseCount", "userName"},
         [&](json& j) {
             // Members are stored in name order: what comes before the cut is kept.
             for (const char* field : {"listGun", "listSkin", "loseCount", "userName"}) j[field] = first[field];
             j["listSkin"][1] = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = c.text();
        StoreText(damaged);
        engine::LogCapture log;
        const data::UserData user = data::DataController::LoadUserData();
        json expected = Stored();
        c.mended(expected);
        EXPECT_EQ(json(user), expected);
        for (const std::string& field : c.lost) EXPECT_TRUE(log.Contains(field)) << field;
        EXPECT_TRUE(log.Contains("damaged; fields mended"));
        // The damaged text is kept, and the mended profile stored: the next load is quiet.
        EXPECT_EQ(engine::SaveStore(database_)
                      .Load(data::SaveLoadHandler::BackupKey(data::StringConstants::KeyUserData))
                      .value,
                  json(damaged));
        engine::LogCapture quiet;
        EXPECT_EQ(data::DataController::LoadUserData(), user);
        EXPECT_EQ(quiet.Count("damaged"), 0u);
    }
}

// Below 1 the battle has no waves and never ends; far above the table Play does nothing. The
// level after the last one is where a finished campaign stands, and stays.
TEST_F(Salvage, ALevelOutsideTheTableIsPutBackWhereTheHitPointsSay) {
    const int last = data::Content::Get(engine_).tables.MaxLevel();
    ASSERT_GT(last, 11);
    struct Case {
        int level, hp, mended;
    };
    const Case cases[] = {{0, 200, 1},
                          {-7, 450, 11},
                          {2147483647, 325, 6},
                          {2147483647, 0, 1},
                          {last + 2, 99999, last},
                          {last + 1, 1175, last + 1},
                          {last, 1175, last},
                          {1, 200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.hp) + " hp");
        json stored = Stored();
        stored["level"] = c.level;
        stored["hp"] = c.hp;
        StoreText(stored.dump());
        engine::LogCapture log;
        EXPECT_EQ(data::DataController::GetLevel(), c.mended);
        EXPECT_EQ(log.Count("is outside 1.." + std::to_string(last + 1)), c.level == c.mended ? 0u : 1u);
        EXPECT_EQ(data::DataController::GetLevel(), c.mended);
        EXPECT_EQ(log.Count("is outside"), c.level == c.mended ? 0u : 1u) << "the mended level is stored";
    }
}

TEST_F(Salvage, ADamagedFirstLoginDateIsTheLastLoginDate) {
    data::RewardData reward = data::ProfileDefaults::FirstRewardData(engine::DateTime{2024, 3, 2, 10, 0, 0});
    reward.rewardReceived[2] = true;
    json stored = reward;
    stored["fisrtLogin"] = "yesterday";
    ASSERT_TRUE(database_.Apply(engine::WriteBatch().Store(data::StringConstants::KeyRewardData, stored)).ok);
    EXPECT_EQ(data::DataController::LoadRewardData(), reward);
}

TEST_F(Salvage, RandomBytesGiveTheFirstStartProfileAndAreKeptAsTheyWere) {
    // Bytes that are not even text reach the store only by damage; write them below the saves.
    StoreText(std::string("{\"gold\":5\xFF\xFE\0\x01", 13));
    engine::LogCapture log;
    const data::UserData user = data::DataController::LoadUserData();
    EXPECT_EQ(user.level, 1);
    EXPECT_EQ(user.gold, 500);
    EXPECT_TRUE(log.Contains("fields mended from the rest of the record or started over: userName, gold, level, hp"));
    // Not UTF-8, so kept byte for byte as hex.
    EXPECT_EQ(
        engine::SaveStore(database_).Load(data::SaveLoadHandler::BackupKey(data::StringConstants::KeyUserData)).value,
        (json{{"hex", "7b22676f6c64223a35fffe0001"}}));
}

// A win changes the profile and the game result together. The second half closes the database to
// show that a refused write leaves neither changed, and that the same holds for the pair of
// switches.
TEST_F(Salvage, AWinLandsInOneTransactionAndTheSwitchesTogether) {
    StoreText(Stored().dump());
    const data::GameResultData won(6, data::DataController::GetBonusGold(6), 80, true);
    ASSERT_TRUE(data::DataController::SaveWin(won));
    data::UserData user = data::DataController::LoadUserData();
    // Level 6 pays a bonus of 1600. The win also raises the level by one and the hit points by 25,
    // from 325 to 350.
    EXPECT_EQ(user.gold, 4321 + 1600);
    EXPECT_EQ(user.level, 7);
    EXPECT_EQ(user.hp, 350);
    EXPECT_EQ(data::DataController::LoadGameResultData(), won);

    // A store that refuses the write keeps all of it as it was.
    database_.Close();
    // The counter is read as a starting point because it may already hold failures from elsewhere.
    const int failures = data::SaveLoadHandler::WriteFailures();
    EXPECT_FALSE(data::DataController::SaveWin(data::GameResultData(7, 2200, 90, true)));
    EXPECT_FALSE(data::DataController::SaveSwitchesOn());
    // Two refused saves must add at least two; the check allows more in case one save counts
    // several failures.
    EXPECT_GE(data::SaveLoadHandler::WriteFailures(), failures + 2);
    ASSERT_TRUE(database_.Open(folder_).ok);
    EXPECT_EQ(data::DataController::LoadUserData(), user);
    EXPECT_EQ(data::DataController::LoadGameResultData(), won);
    // The music key was never stored before, so finding it here would mean that half of the
    // refused pair had landed.
    EXPECT_FALSE(data::SaveLoadHandler::Exist(data::StringConstants::KeyMusic));

    // The same call succeeds once the store is open again, so the earlier refusal leaves nothing
    // blocked.
    ASSERT_TRUE(data::DataController::SaveSwitchesOn());
    EXPECT_TRUE(data::DataController::LoadMusicIsOn());
    EXPECT_TRUE(data::DataController::LoadSoundIsOn());
}

}  // namespace
