/*
 * Damages database files on disk and checks what Database does on the next open. A ruined main
 * file is moved aside byte for byte and replaced by an empty working store, while a bad journal
 * beside a healthy file, or a newer schema number, leaves the saves readable. The tests share one
 * pattern: fill and close a store, alter its files directly, then open it again and look at the
 * moved-aside path, the log and the records.
 */
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using engine::Database;
using engine::SaveStore;
using nlohmann::json;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Overwrite(const fs::path& file, std::streamoff offset, size_t size) {
    // The fixed seed writes the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage(size, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    // Opening with in as well as out keeps the bytes outside the damaged range; out alone would
    // empty the file. A write that runs past the end makes the file longer.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// A database big enough to span many pages, closed so that everything is in the main file.
void FillStore(const fs::path& folder) {
    Database database;
    ASSERT_TRUE(database.Open(folder).ok);
    SaveStore saves(database);
    for (int i = 0; i < 60; ++i)
        saves.Store("key_" + std::to_string(i), {{"gold", i}, {"pad", std::string(1500, 'x')}});
}

// A byte range to overwrite. InnerPages covers bytes 12288 to 24575 and so leaves the SQLite
// header at the start of the file intact, which means the damage can't be found from the header
// alone.
struct Damage {
    const char* name;
    std::streamoff offset;
    size_t size;
};

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsJournalAndAFreshStoreOpens) {
    store_test::TempFolder folder;
    FillStore(folder.Path());
    fs::path file = folder.Path() / "roadhold.db";
    Overwrite(file, GetParam().offset, GetParam().size);
    // The temporary stream closes at the end of this statement, so the journal is on disk before
    // the store opens.
    std::ofstream(folder.Path() / "roadhold.db-wal") << "left over";
    // Read before Open, which moves this file away and puts a new one in its place.
    std::string damagedBytes = ReadAll(file);

    engine::LogCapture log;
    Database database;
    engine::Status opened = database.Open(folder.Path());
    ASSERT_TRUE(opened.ok) << opened.error;

    ASSERT_FALSE(database.MovedAsidePath().empty());
    EXPECT_EQ(ReadAll(database.MovedAsidePath()), damagedBytes) << "the damaged file is kept as it was";
    EXPECT_EQ(ReadAll(database.MovedAsidePath().string() + "-wal"), "left over");
    EXPECT_TRUE(log.Contains("is damaged"));
    SaveStore saves(database);
    EXPECT_TRUE(saves.Keys().empty());
    EXPECT_TRUE(saves.Store("key_user_data", {{"gold", 500}}).ok);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage{"Header", 0, 4096}, Damage{"InnerPages", 3 * 4096, 3 * 4096},
                                           Damage{"WholeFile", 0, 200 * 1024}),
                         [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

TEST(DamagedStore, DamagedTwiceInOneSecondKeepsBothCopies) {
    store_test::TempFolder folder;
    fs::path file = folder.Path() / "roadhold.db";
    std::vector<fs::path> aside;
    for (int i = 0; i < 2; ++i) {
        // Truncates whatever is there. On the second pass that is the fresh store made by the
        // first, already closed because its Database went out of scope.
        std::ofstream(file, std::ios::binary) << "not a database, copy " << i << std::string(600, '#');
        Database database;
        ASSERT_TRUE(database.Open(folder.Path()).ok);
        aside.push_back(database.MovedAsidePath());
    }
    // The paths must differ, and the texts below show that the second move did not replace the
    // first copy.
    ASSERT_NE(aside[0], aside[1]);
    EXPECT_NE(ReadAll(aside[0]).find("copy 0"), std::string::npos);
    EXPECT_NE(ReadAll(aside[1]).find("copy 1"), std::string::npos);
}

TEST(DamagedStore, TornJournalOfAHealthyFileIsNotDamage) {
    store_test::TempFolder folder;
    FillStore(folder.Path());
    std::ofstream(folder.Path() / "roadhold.db-wal", std::ios::binary) << std::string(5000, '\x5a');

    Database database;
    ASSERT_TRUE(database.Open(folder.Path()).ok);
    EXPECT_TRUE(database.MovedAsidePath().empty());
    // FillStore writes key_59 last. It is readable without the journal because closing the store
    // had put everything in the main file.
    EXPECT_EQ(SaveStore(database).Load("key_59").value["gold"], 59);
}

TEST(StoreSchema, FileFromANewerBuildIsUsedAsItIs) {
    store_test::TempFolder folder;
    FillStore(folder.Path());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Path() / "roadhold.db").c_str(), &raw), SQLITE_OK);
    // Sets the version through SQLite directly, after FillStore has closed its own connection.
    // Opening must then leave the 99 in place.
    sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    engine::LogCapture log;
    Database database;
    ASSERT_TRUE(database.Open(folder.Path()).ok);
    EXPECT_TRUE(log.Contains("newer build"));
    EXPECT_EQ(database.SchemaVersion(), 99);
    EXPECT_EQ(SaveStore(database).Load("key_3").value["gold"], 3);
}

}  // namespace
