// A data folder someone else has a hand in: a full disk, a FIFO or a folder where the store's
// files go, another process holding the write lock. The player keeps seeing the saved progress
// and the game never hangs.
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using engine::Database;
using engine::SaveStore;
using nlohmann::json;

const json kSaved = {{"level", 8}, {"gold", 900}};

fs::path SavedStore(const store_test::TempFolder& folder) {
    const fs::path data = folder.Path() / "data";
    Database database;
    EXPECT_TRUE(database.Open(data).ok);
    EXPECT_TRUE(SaveStore(database).Store("key_user_data", kSaved).ok);
    return data;
}

// In a child that gives up after a few seconds, so a hang is a failure and not a stuck run.
std::string Bounded(const std::function<std::string()>& body) {
    return store_test::RunInChild([&] {
        alarm(10);
        return body();
    });
}

TEST(HostileFolder, AStoreThatCannotBeWrittenOpensReadOnlyWithTheSavedProgress) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // in the child, before the open
        const char* logged;
    } cases[] = {
        // A file size limit of nothing stands in for a full disk: no file may grow, not even
        // the shared memory a plain read-only open writes beside the journal.
        {"full disk",
         [](const fs::path& data) {
             std::ofstream(data / "roadhold.db-wal");  // a journal left by a killed run
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit none{0, 0};
             getrlimit(RLIMIT_FSIZE, &none);
             none.rlim_cur = 0;
             setrlimit(RLIMIT_FSIZE, &none);
         },
         "opened read-only"},
        {"shared memory is a folder", [](const fs::path& data) { fs::create_directory(data / "roadhold.db-shm"); },
         "roadhold.db-shm is not a regular file"},
        {"journal is a FIFO", [](const fs::path& data) { mkfifo((data / "roadhold.db-wal").c_str(), 0600); },
         "roadhold.db-wal is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_test::TempFolder folder;
        const fs::path data = SavedStore(folder);
        const std::string failures = Bounded([&]() -> std::string {
            engine::LogCapture log;
            c.spoil(data);
            Database database;
            const engine::Status opened = database.Open(data);
            if (!opened.ok) return "open failed: " + opened.error;
            if (!database.IsReadOnly()) return "not read-only";
            if (!log.Contains(c.logged)) return std::string("no line saying ") + c.logged;
            if (SaveStore(database).Load("key_user_data").value != kSaved) return "the saved progress is not seen";
            if (SaveStore(database).Store("key_user_data", {{"level", 1}}).ok) return "a write was accepted";
            return "";
        });
        EXPECT_EQ(failures, "");
    }
}

TEST(HostileFolder, AFifoInPlaceOfTheStoreIsRefusedWithoutWaiting) {
    store_test::TempFolder folder;
    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    ASSERT_EQ(mkfifo((data / "roadhold.db").c_str(), 0600), 0);
    const std::string failures = Bounded([&]() -> std::string {
        engine::LogCapture log;
        Database database;
        if (database.Open(data).ok) return "a FIFO opened as the store";
        if (!log.Contains("roadhold.db is not a regular file")) return "no line naming the file";
        return "";
    });
    EXPECT_EQ(failures, "");
}

// Another copy of the game holds the write lock: a save waits a frame at most, stays pending and
// goes in with the next save once the lock is free; nothing is lost.
TEST(HostileFolder, AHeldWriteLockLeavesTheChangePendingNotTheGameWaiting) {
    store_test::TempFolder folder;
    const fs::path data = SavedStore(folder);
    engine::LogCapture log;
    Database database;
    ASSERT_TRUE(database.Open(data).ok);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "roadhold.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    SaveStore saves(database);
    EXPECT_TRUE(saves.Store("key_user_data", {{"level", 9}}).ok);
    EXPECT_TRUE(saves.Store("key_reward_data", {{"day", 2}}).ok);
    EXPECT_EQ(database.PendingWrites(), 2u);
    EXPECT_EQ(log.Count("is locked by another process"), 1u);
    // Meanwhile the game reads what it wrote, not what the file still holds.
    EXPECT_EQ(saves.Load("key_user_data").value, (json{{"level", 9}}));
    EXPECT_TRUE(saves.Exists("key_reward_data"));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(saves.Store("key_user_data", {{"level", 10}}).ok);
    EXPECT_EQ(database.PendingWrites(), 0u);
    EXPECT_EQ(saves.Load("key_user_data").value, (json{{"level", 10}}));
    EXPECT_EQ(saves.Load("key_reward_data").value, (json{{"day", 2}}));

    // Changes still waiting when the game quits are written then.
    ASSERT_EQ(sqlite3_open((data / "roadhold.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(saves.Store("key_user_data", {{"level", 11}}).ok);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    database.Close();
    ASSERT_TRUE(database.Open(data).ok);
    EXPECT_EQ(SaveStore(database).Load("key_user_data").value, (json{{"level", 11}}));
}

}  // namespace
