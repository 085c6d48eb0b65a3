/*
 * Covers the everyday behaviour of saves and prefs kept in one database: round trips, replacement,
 * deletion, batches and typed reads. Most tests use a fixture that opens a store in its own
 * temporary folder and can close and reopen it, which shows that a value came from disk and not
 * from memory. Saves hold JSON records and prefs hold integers or strings, and a WriteBatch can
 * change both together. The last test leaves the database unopened and expects errors and fallback
 * values instead.
 */
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "platform/store/save_store.h"
#include "platform/store/write_batch.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Database;
using engine::PrefStore;
using engine::SaveStore;
using engine::WriteBatch;
using nlohmann::json;

// Mixes integers, a fraction, booleans, an empty string, a list of flags and a list holding one
// object, so that a round trip covers each of these kinds.
const json kProfile = {{"gold", 500},
                       {"level", 3},
                       {"userName", ""},
                       {"listGun", {{{"gunName", "Ak-47"}, {"range", 1.3}, {"bought", true}}}},
                       {"listSkin", {true, false, false}},
                       {"fisrtLogin", "2024-03-01T00:00:00"}};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(database.Open(folder.Path()).ok); }
    // The same saves and prefs objects are used after this, so they must keep working when their
    // database is closed and opened again.
    void Reopen() {
        database.Close();
        ASSERT_TRUE(database.Open(folder.Path()).ok);
    }

    // The order of these members matters. Destruction runs backwards, so the database goes before
    // its folder is deleted, and the two stores go before the database they were built on.
    store_test::TempFolder folder;
    Database database;
    SaveStore saves{database};
    PrefStore prefs{database};
};

TEST_F(StoreTest, SavedRecordSurvivesReopenAndEachLoadIsItsOwnCopy) {
    ASSERT_TRUE(saves.Store("key_user_data", kProfile).ok);
    Reopen();

    engine::LoadResult first = saves.Load("key_user_data");
    ASSERT_TRUE(first.status.ok) << first.status.error;
    EXPECT_EQ(first.value, kProfile);
    // Changing the loaded copy must not show in the next Load, which still has to return 500.
    first.value["gold"] = 0;
    EXPECT_EQ(saves.Load("key_user_data").value["gold"], 500);
}

TEST_F(StoreTest, StoreReplacesAndDeleteRemoves) {
    ASSERT_TRUE(saves.Store("key_music", true).ok);
    ASSERT_TRUE(saves.Store("key_music", false).ok);
    EXPECT_EQ(saves.Load("key_music").value, false);

    ASSERT_TRUE(saves.Delete("key_music").ok);
    EXPECT_FALSE(saves.Exists("key_music"));
    EXPECT_TRUE(saves.Delete("key_music").ok) << "deleting an absent key is not an error";
}

TEST_F(StoreTest, LoadOfAbsentKeyFailsWithADescription) {
    engine::LoadResult missing = saves.Load("key_game_result");
    EXPECT_FALSE(missing.status.ok);
    EXPECT_NE(missing.status.error.find("key_game_result"), std::string::npos);
    // A failed load leaves a null value, but the status is what tells absence apart from a stored
    // record.
    EXPECT_TRUE(missing.value.is_null());
    EXPECT_FALSE(saves.Exists("key_game_result"));
}

TEST_F(StoreTest, KeysListsSavesPresentInOrderAndNotPrefs) {
    saves.Store("key_user_data", kProfile);
    saves.Store("key_reward_data", json::object());
    saves.Store("key_sound", true);
    prefs.SetInt("zsdk_key_code", 7);
    saves.Delete("key_sound");
    // The expected order is by key, not by time of writing: key_user_data was stored first but
    // comes second. The deleted key_sound and the pref are both left out.
    EXPECT_EQ(saves.Keys(), (std::vector<std::string>{"key_reward_data", "key_user_data"}));
}

TEST_F(StoreTest, ValueThatCannotBeEncodedIsRefusedAndNothingIsWritten) {
    saves.Store("key_user_data", kProfile);
    json bad = kProfile;
    bad["userName"] = std::string("\xff\xfe", 2);  // not UTF-8
    // The valid record comes first in the batch, so its absence afterwards shows that one bad
    // value refuses the whole batch. The earlier profile must also survive unchanged.
    EXPECT_FALSE(database.Apply(WriteBatch().Store("key_reward_data", json::object()).Store("key_user_data", bad)).ok);
    EXPECT_EQ(saves.Load("key_user_data").value, kProfile);
    EXPECT_FALSE(saves.Exists("key_reward_data"));
}

TEST_F(StoreTest, BatchWritesSavesAndPrefsTogether) {
    WriteBatch batch;
    batch.Store("key_user_data", kProfile).Store("key_reward_data", {{"dayLoginCount", 0}}).SetInt("zsdk_key_code", 42);
    ASSERT_TRUE(database.Apply(batch).ok);
    // Reading after a reopen shows that the batch reached the file.
    Reopen();
    EXPECT_EQ(saves.Load("key_user_data").value, kProfile);
    EXPECT_TRUE(saves.Exists("key_reward_data"));
    // The fallback of -1 differs from the stored 42, so a missing pref can't pass for a stored
    // one. The other reads choose their fallbacks in the same way.
    EXPECT_EQ(prefs.GetInt("zsdk_key_code", -1), 42);
}

TEST_F(StoreTest, PrefsReadBackByTypeAndFallBackOtherwise) {
    prefs.SetInt("iron_source_manager_removed_interstitial_ads", 1);
    prefs.SetString("zsdk_key_device_id", "a1b2");
    prefs.SetString("zsdk_key_country", "");
    Reopen();

    EXPECT_EQ(prefs.GetInt("iron_source_manager_removed_interstitial_ads", 0), 1);
    EXPECT_EQ(prefs.GetString("zsdk_key_device_id", "none"), "a1b2");
    EXPECT_EQ(prefs.GetString("zsdk_key_country", "none"), "") << "an empty string is a value";
    EXPECT_TRUE(prefs.HasKey("zsdk_key_country"));
    // A key of the other type reads as absent, as does a key never written.
    EXPECT_EQ(prefs.GetInt("zsdk_key_device_id", -1), -1);
    EXPECT_EQ(prefs.GetString("iron_source_manager_removed_interstitial_ads", "none"), "none");
    EXPECT_EQ(prefs.GetInt("zsdk_key_code", -1), -1);
    EXPECT_FALSE(prefs.HasKey("zsdk_key_code"));

    // Entries keeps the types, giving the number 1 and not "1". JSON objects compare by key, so
    // the order of writing doesn't matter here.
    EXPECT_EQ(prefs.Entries(), (json{{"iron_source_manager_removed_interstitial_ads", 1},
                                     {"zsdk_key_country", ""},
                                     {"zsdk_key_device_id", "a1b2"}}));
}

TEST_F(StoreTest, PrefKeepsTheTypeOfItsLastWrite) {
    prefs.SetString("zephra_sc_remote_config", "{\"coinUpdateLevelBase\":1.5}");
    // A key holds one value of one type. Writing the integer must replace the string, not sit
    // beside it, so the string read below gets its fallback.
    prefs.SetInt("zephra_sc_remote_config", 3);
    EXPECT_EQ(prefs.GetInt("zephra_sc_remote_config", 0), 3);
    EXPECT_EQ(prefs.GetString("zephra_sc_remote_config", "none"), "none");
    prefs.DeleteKey("zephra_sc_remote_config");
    EXPECT_FALSE(prefs.HasKey("zephra_sc_remote_config"));
}

TEST_F(StoreTest, KeysAreTextNotPatterns) {
    // Bound parameters: quotes and wildcards in a key are plain characters.
    prefs.SetString("it's%_key", "x");
    EXPECT_TRUE(prefs.HasKey("it's%_key"));
    // Differs from the stored key only where that has "_". A match that took "_" as a wildcard
    // would accept the X.
    EXPECT_FALSE(prefs.HasKey("it's%Xkey"));
}

TEST_F(StoreTest, FreshDatabaseHasTheCurrentSchemaAndWalJournal) {
    EXPECT_EQ(database.SchemaVersion(), Database::kSchemaVersion);
    saves.Store("key_sound", true);
    // Checked while the database is still open, because SQLite normally removes the journal when
    // the last connection closes.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "roadhold.db-wal"));
}

// The stores are built on a Database that was not opened. Writes return a failed status, lookups
// report nothing found, and GetInt gives its fallback.
TEST(StoreNotOpen, EveryCallFailsWithTheReasonInsteadOfCrashing) {
    engine::LogCapture log;
    Database database;
    SaveStore saves(database);
    PrefStore prefs(database);
    engine::Status stored = saves.Store("key_user_data", kProfile);
    EXPECT_FALSE(stored.ok);
    EXPECT_NE(stored.error.find("not open"), std::string::npos);
    EXPECT_FALSE(saves.Load("key_user_data").status.ok);
    EXPECT_FALSE(saves.Exists("key_user_data"));
    EXPECT_TRUE(saves.Keys().empty());
    EXPECT_EQ(prefs.GetInt("zsdk_key_code", -1), -1);
    EXPECT_FALSE(prefs.SetInt("zsdk_key_code", 1).ok);
    // The pref write is expected to log its failure with the key's name, as well as return it.
    EXPECT_TRUE(log.Contains("PrefStore: cannot write 'zsdk_key_code'"));
}

}  // namespace
