/*
 * Checks the loading of the game's content tables, first with the shipped files and then with text
 * broken on purpose. The broken texts go straight to the parser of one table, which must return
 * false and name the file, the row where there is one, and the rule. Most messages are compared by
 * their beginning only, so wording after the expected part may change freely. The last tests cover
 * the size limits and a folder with a file missing, where the content already held must stay as it
 * was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/content.h"
#include "support/temp_folder.h"

namespace {

TEST(Content, TheShippedTablesLoadAndHoldTheCampaign) {
    data::Content c;
    std::string error;
    ASSERT_TRUE(data::LoadContent(data::DefaultContentFolder(), c, error)) << error;
    // Fatal on failure, because the next check indexes the first gun.
    ASSERT_GE(c.guns.size(), 5u);
    EXPECT_EQ(c.guns[0].gunName, "Ak-47");
    EXPECT_TRUE(std::any_of(c.guns.begin(), c.guns.end(), [](const data::GunData& g) { return g.bulletCount > 1; }));
    EXPECT_TRUE(std::any_of(c.guns.begin(), c.guns.end(),
                            [](const data::GunData& g) { return g.shootType == data::ShootType::Beam; }));
    EXPECT_EQ(c.zombies.size(), 8u);
    EXPECT_EQ(c.tables.MaxLevel(), 40);
    // The loader requires total to be the sum of the counts, and counts cannot be negative, so
    // total equal to Farmer means every other count is zero.
    for (const data::waveSheet& w : c.tables.WavesOfLevel(1)) EXPECT_EQ(w.total, w.Farmer);  // only Farmers first
    EXPECT_GE(c.skinModels.size(), 6u);
    // Models and prices come from the same skin rows into two lists, so their lengths must agree.
    EXPECT_EQ(c.skinModels.size(), c.tables.skinPrices.size());
    EXPECT_GT(c.dailyGold.seven, c.dailyGold.one);
}

constexpr const char* kHeader = "waveid,Farmer,Businessman,Clown,RoadWorker,Police,Butcher,Santa,Soldier,total\n";

TEST(Content, BrokenWaveRowsNameTheRowAndTheRule) {
    // Row numbers count data rows, without the header. In the first case row 2 holds 3 Farmers and
    // 1 Soldier, a sum of 4 against a stated total of 3. A level opens with waveid 1, so a first
    // row with 2 is refused, and so is a jump from 1 to 3.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(kHeader) + "1,2,0,0,0,0,0,0,0,2\n2,3,0,0,0,0,0,0,1,3\n",
         "waves.csv: row 2: total 3 is not the sum of the counts (4)"},
        {std::string(kHeader) + "2,2,0,0,0,0,0,0,0,2\n", "waves.csv: row 1: the first row must open a level"},
        {std::string(kHeader) + "1,2,0,0,0,0,0,0,0,2\n3,2,0,0,0,0,0,0,0,2\n", "waves.csv: row 2: waveid 3 must be 1"},
        {std::string(kHeader) + "1,two,0,0,0,0,0,0,0,2\n", "waves.csv: row 1: Farmer \"two\" must be a whole number"},
        {std::string(kHeader) + "1,40000,0,0,0,0,0,0,0,40000\n", "waves.csv: row 1: Farmer must be from 0 to 32767"},
        {std::string(kHeader) + "1,2,0,0,0\n", "waves.csv: row 1: has 5 cells"},
        {std::string(kHeader) + "1,0,0,0,0,0,0,0,0,0\n", "waves.csv: row 1: a wave must hold at least one zombie"},
        {"waveid,farmer\n", "waves.csv: header:"},
        {kHeader, "waves.csv: must hold the header and at least one level"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<data::waveSheet> rows;
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test.
        std::string error;
        EXPECT_FALSE(data::ParseWaves(text, rows, error));
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(Content, BrokenJsonRowsNameTheRowAndTheRule) {
    // A valid row that the cases reuse: put first, it moves the fault to row 2; repeated, it
    // breaks the unique name rule.
    const std::string ak =
        R"({"gunName":"Ak-47","level":1,"damage":20,"fireRate":2,"bulletCount":1,"range":12,"shootType":"Bullet","price":0})";
    struct Case {
        std::string text, message;
        int file;  // 0 guns, 1 zombies, 2 skins, 3 daily gold
    };
    // Each text is meant to trip one rule. The 1e400 case cuts the closing brace off the good row
    // and appends a second range too large for a double. The "firerate" row also has the right
    // spelling, so the complaint is about the unknown field, not a missing one. The lone Clown row
    // shows that a row's type is reported before the wrong row count, which the lone Farmer row
    // then reaches.
    const Case cases[] = {
        {"[" + ak + "," +
             R"({"gunName":"Laser","level":1,"damage":9,"fireRate":0,"bulletCount":1,"range":14,"shootType":"Beam","price":5})" +
             "]",
         "guns.json: row 2: fireRate must be above 0", 0},
        {"[" + ak + "," + ak + "]", "guns.json: row 2: gunName \"Ak-47\" is used twice", 0},
        {R"([{"gunName":"Ak-47","level":1,"damage":9,"fireRate":1,"bulletCount":0,"range":14,"shootType":"Bullet","price":5}])",
         "guns.json: row 1: bulletCount must be from 1 to", 0},
        // Appended, not added: g++ 12 -O2 warns falsely (-Wrestrict) about "[" + a substring.
        {std::string("[").append(ak, 0, ak.size() - 1).append(R"(,"range":1e400}])"),
         "guns.json: row 1: range 1e400 is out of range", 0},
        {R"({"one":1,"two":2,"three":3,"four":4,"five":5,"six":6,"seven":-1e999})",
         "daily_gold.json: seven -1e999 is out of range", 3},
        {std::string(100, '[') + std::string(100, ']'), "guns.json: nested deeper than 64 levels", 0},
        {R"([{"gunName":"M4","level":1,"damage":9,"fireRate":1,"bulletCount":1,"range":14,"shootType":"Bullet","price":5}])",
         "guns.json: no gun is named \"Ak-47\"", 0},
        {R"([{"gunName":"Ak-47","level":1,"damage":9,"fireRate":1,"bulletCount":1,"range":14,"shootType":"Laser","price":5}])",
         "guns.json: row 1: shootType \"Laser\" must be one of Bullet, Beam", 0},
        {R"([{"gunName":"Ak-47","level":1,"damage":9,"firerate":1,"fireRate":1,"bulletCount":1,"range":14,"shootType":"Bullet","price":5}])",
         "guns.json: row 1: unknown field \"firerate\"", 0},
        {"[" + ak, "guns.json: not valid JSON", 0},
        {R"([{"zombieName":"Clown","zombieType":"Clown","health":70,"dame":7,"speed":1.4}])",
         "zombies.json: row 1: zombieType must be Farmer here", 1},
        {R"([{"zombieName":"Farmer","zombieType":"Farmer","health":60,"dame":5,"speed":0.8}])",
         "zombies.json: must hold 8 rows", 1},
        {R"([{"character":0,"price":0,"model":"A"},{"character":1,"price":-5,"model":"B"}])",
         "skins.json: row 2: price must be from 0 to 32767", 2},
        {R"([{"character":0,"price":0,"model":"A"},{"character":0,"price":5,"model":"B"}])",
         "skins.json: row 2: character 0 is used twice", 2},
        {R"({"one":1,"two":2,"three":3,"four":4,"five":5,"six":6})", "daily_gold.json: missing field seven", 3},
    };
    for (const Case& c : cases) {
        // Outputs and error are new for each case, so nothing left by an earlier one can satisfy a
        // check.
        std::string error;
        std::vector<data::GunData> guns;
        std::vector<data::ZombieData> zombies;
        std::vector<data::skinPriceSheet> prices;
        std::vector<std::string> models;
        data::GoldRewardLogin gold;
        // Runs just the one parser that the case's file number selects; 3 falls through to the
        // daily gold.
        bool ok = c.file == 0   ? data::ParseGuns(c.text, guns, error)
                  : c.file == 1 ? data::ParseZombies(c.text, zombies, error)
                  : c.file == 2 ? data::ParseSkins(c.text, prices, models, error)
                                : data::ParseDailyGold(c.text, gold, error);
        EXPECT_FALSE(ok) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(Content, TablesPastTheirSizeLimitAreRefused) {
    std::string guns = "[";
    // The names g0 to g100 are all different, so the duplicate rule stays out of the way. None is
    // "Ak-47" either, and the exact message below shows that the row limit is reported ahead of
    // that rule.
    for (int i = 0; i < 101; ++i)
        guns += std::string(i ? "," : "") + R"({"gunName":"g)" + std::to_string(i) +
                R"(","level":1,"damage":9,"fireRate":1,"bulletCount":1,"range":14,"shootType":"Bullet","price":5})";
    guns += "]";
    std::vector<data::GunData> out;
    std::string error;
    EXPECT_FALSE(data::ParseGuns(guns, out, error));
    EXPECT_EQ(error, "guns.json: holds 101 rows, at most 100 are allowed");
    // 5 MiB of spaces is not valid JSON either, so this message proves the size is checked before
    // the text is parsed.
    EXPECT_FALSE(data::ParseGuns(std::string(5u << 20, ' '), out, error));
    EXPECT_EQ(error, "guns.json: larger than 4 MiB");
}

TEST(Content, AMissingFileIsNamedAndNothingIsLoaded) {
    const testsupport::TempFolder temp("roadhold-content");
    const std::filesystem::path& folder = temp.path;
    // Only the guns file is there, so the first table reads well and the failure comes at the
    // second.
    std::filesystem::copy_file(data::DefaultContentFolder() / "guns.json", folder / "guns.json");
    data::Content c;
    // One marker gun stands for content loaded earlier. The shipped table has at least five, so a
    // size still at 1 shows that the guns already read were not stored when a later file failed.
    c.guns = {data::GunData{.gunName = "kept"}};
    std::string error;
    EXPECT_FALSE(data::LoadContent(folder, c, error));
    EXPECT_EQ(error.rfind("zombies.json: cannot be read", 0), 0u) << error;
    EXPECT_EQ(c.guns.size(), 1u);
}

}  // namespace
