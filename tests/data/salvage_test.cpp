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
    void StoreText(const std::string& text) {
        // Raw text under the key, as a damaged file would hold it.
        ASSERT_TRUE(
            database_.Apply(engine::WriteBatch().Store(data::StringConstants::KeyUserData, json::parse(text))).ok);
    }
};

TEST_F(Salvage, EachDamagedFieldAloneStartsOverAndTheRestIsKept) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        std::vector<std::string> lost;
    };
    const Case cases[] = {
        {"gold above 2^31-1", [](json& j) { j["gold"] = 2147483648LL; }, {"gold"}},
        {"a fraction for hit points", [](json& j) { j["hp"] = 325.5; }, {"hp"}},
        {"no level", [](json& j) { j.erase("level"); }, {"level"}},
        {"one gun of the list", [](json& j) { j["listGun"][1]["fireRate"] = "fast"; }, {"listGun[1]"}},
        {"a skin that is not owned",
         [](json& j) {
             j["currentSkin"] = 2;
             j["loseCount"] = nullptr;
         },
         {"currentSkin", "loseCount"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json damaged = Stored();
        c.damage(damaged);
        StoreText(damaged.dump());
        engine::LogCapture log;
        const data::UserData user = data::DataController::LoadUserData();
        const data::UserData first = [this] {
            std::vector<data::GunData> guns = data::Content::Get(engine_).guns;
            return data::ProfileDefaults::FirstProfile(guns,
                                                       static_cast<int>(data::Content::Get(engine_).skinModels.size()),
                                                       engine::Device::Get(engine_).appVersion);
        }();
        json expected = Stored();
        for (const std::string& field : c.lost) {
            if (field == "listGun[1]") continue;
            expected[field] = json(first)[field];
        }
        if (c.lost.front() == "listGun[1]") expected["listGun"][1] = first.listGun.at(1);
        if (c.lost.front() == "currentSkin") expected["currentSkin"] = 0;
        EXPECT_EQ(json(user), expected);
        std::string names;
        for (const std::string& f : c.lost) names += (names.empty() ? "" : ", ") + f;
        EXPECT_TRUE(log.Contains("fields given first-start values: " + names)) << names;
        // The damaged text is kept, and the mended profile stored: the next load is quiet.
        EXPECT_EQ(engine::SaveStore(database_)
                      .Load(data::SaveLoadHandler::BackupKey(data::StringConstants::KeyUserData))
                      .value,
                  json(damaged.dump()));
        engine::LogCapture quiet;
        EXPECT_EQ(data::DataController::LoadUserData(), user);
        EXPECT_EQ(quiet.Count("damaged"), 0u);
    }
}

TEST_F(Salvage, RandomBytesGiveTheFirstStartProfileAndAreKeptAsTheyWere) {
    // Bytes that are not even text reach the store only by damage; write them below the saves.
    ASSERT_TRUE(database_.Apply(engine::WriteBatch().Store(data::StringConstants::KeyUserData, json(1))).ok);
    database_.Close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_ / engine::Database::kDefaultFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE saves SET value = X'7B22676F6C64223A35FFFE0001' WHERE key = 'key_user_data'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(database_.Open(folder_).ok);
    engine::LogCapture log;
    const data::UserData user = data::DataController::LoadUserData();
    EXPECT_EQ(user.level, 1);
    EXPECT_EQ(user.gold, 500);
    EXPECT_TRUE(log.Contains("fields given first-start values: userName, gold, level, hp"));
    // Not UTF-8, so kept byte for byte as hex.
    EXPECT_EQ(
        engine::SaveStore(database_).Load(data::SaveLoadHandler::BackupKey(data::StringConstants::KeyUserData)).value,
        (json{{"hex", "7b22676f6c64223a35fffe0001"}}));
}

TEST_F(Salvage, AWinLandsInOneTransactionAndTheSwitchesTogether) {
    StoreText(Stored().dump());
    const data::GameResultData won(6, data::DataController::GetBonusGold(6), 80, true);
    ASSERT_TRUE(data::DataController::SaveWin(won));
    data::UserData user = data::DataController::LoadUserData();
    EXPECT_EQ(user.gold, 4321 + 1600);
    EXPECT_EQ(user.level, 7);
    EXPECT_EQ(user.hp, 350);
    EXPECT_EQ(data::DataController::LoadGameResultData(), won);

    // A store that refuses the write keeps all of it as it was.
    database_.Close();
    const int failures = data::SaveLoadHandler::WriteFailures();
    EXPECT_FALSE(data::DataController::SaveWin(data::GameResultData(7, 2200, 90, true)));
    EXPECT_FALSE(data::DataController::SaveSwitchesOn());
    EXPECT_GE(data::SaveLoadHandler::WriteFailures(), failures + 2);
    ASSERT_TRUE(database_.Open(folder_).ok);
    EXPECT_EQ(data::DataController::LoadUserData(), user);
    EXPECT_EQ(data::DataController::LoadGameResultData(), won);
    EXPECT_FALSE(data::SaveLoadHandler::Exist(data::StringConstants::KeyMusic));

    ASSERT_TRUE(data::DataController::SaveSwitchesOn());
    EXPECT_TRUE(data::DataController::LoadMusicIsOn());
    EXPECT_TRUE(data::DataController::LoadSoundIsOn());
}

}  // namespace
