/*
 * Checks what the progress store does when its folder is read-only, its path is a plain file or
 * the disk takes no more data. Tests that drop privileges or set a process-wide limit run their
 * body through RunInChild. Such a body returns an empty string on success or a short reason, and
 * the parent compares that with the empty string, so the reason shows up in the test output.
 */
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "platform/store/save_store.h"
#include "platform/store/write_batch.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::Database;
using engine::PrefStore;
using engine::SaveStore;
using nlohmann::json;

// Root ignores file modes, so the child gives up its privileges first.
bool BecomeUnprivileged() {
    // An ordinary user is already bound by the file modes, so there is nothing to give up.
    if (geteuid() != 0) return true;
    // The group has to change first: once setuid has left root, the process no longer has the
    // right to call setgid for another group.
    return setgid(65534) == 0 && setuid(65534) == 0;
}

// Replaces the whole mode with 0555, which removes every write bit. The execute bits stay because
// a folder without them cannot be entered to reach its files. Only the folder itself changes, not
// the modes of files inside it.
void MakeReadOnly(const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

TEST(UnwritableStore, ReadOnlyFolderKeepsProgressReadableAndRefusesWrites) {
    store_test::TempFolder folder;
    fs::path data = folder.Path() / "data";
    {
        // The block destroys this Database before the folder loses its write bits, so the values
        // are written by one instance and read back by another.
        Database database;
        ASSERT_TRUE(database.Open(data).ok);
        SaveStore(database).Store("key_user_data", {{"gold", 900}});
        PrefStore(database).SetInt("zsdk_key_code", 12);
    }
    MakeReadOnly(data);

    std::string failures = store_test::RunInChild([&]() -> std::string {
        // Must come before Open, as root could still write to the folder and the store would not
        // be read-only.
        if (!BecomeUnprivileged()) return "cannot drop privileges";
        // Created before Open so that it is there when Open logs.
        engine::LogCapture log;
        Database database;
        engine::Status opened = database.Open(data);
        // A read-only folder that holds a store is no failure: Open succeeds and IsReadOnly tells
        // the difference.
        if (!opened.ok) return "open failed: " + opened.error;
        if (!database.IsReadOnly()) return "not read-only";
        if (!log.Contains("read-only")) return "no error logged";
        SaveStore saves(database);
        if (saves.Load("key_user_data").value != json{{"gold", 900}}) return "progress lost";
        // The default of -1 differs from the stored 12, so a read that fell back to it cannot
        // pass.
        if (PrefStore(database).GetInt("zsdk_key_code", -1) != 12) return "pref lost";
        engine::Status stored = saves.Store("key_user_data", {{"gold", 1}});
        if (stored.ok || stored.error.find("read-only") == std::string::npos)
            return "write not refused: " + stored.error;
        return "";
    });
    EXPECT_EQ(failures, "");
    EXPECT_TRUE(fs::exists(data / "roadhold.db"));
}

TEST(UnwritableStore, FolderWithoutAStoreThatCannotBeWrittenFailsEveryCall) {
    store_test::TempFolder folder;
    fs::path data = folder.Path() / "data";
    // The folder is made by hand and left empty, so Open finds neither a store to read nor the
    // right to create one.
    fs::create_directory(data);
    MakeReadOnly(data);

    std::string failures = store_test::RunInChild([&]() -> std::string {
        if (!BecomeUnprivileged()) return "cannot drop privileges";
        engine::LogCapture log;
        Database database;
        engine::Status opened = database.Open(data);
        if (opened.ok || opened.error.empty()) return "open did not fail";
        if (!log.Contains("Progress store not opened")) return "no error logged";
        // Using the store after a failed Open must give a failing status that carries the reason.
        engine::Status stored = SaveStore(database).Store("key_user_data", {{"gold", 1}});
        if (stored.ok || stored.error.find("cannot open") == std::string::npos) return "store: " + stored.error;
        // Reads have no status to return, so they fall back to the caller's default.
        if (PrefStore(database).GetString("zsdk_key_device_id", "none") != "none") return "pref read";
        return "";
    });
    EXPECT_EQ(failures, "");
}

TEST(UnwritableStore, DataFolderThatIsAFileFailsToOpen) {
    store_test::TempFolder folder;
    fs::path notAFolder = folder.Path() / "data";
    // The temporary stream closes at the end of the statement, so the byte is in the file before
    // Open sees it.
    std::ofstream(notAFolder) << "x";
    engine::LogCapture log;
    Database database;
    EXPECT_FALSE(database.Open(notAFolder).ok);
    EXPECT_FALSE(SaveStore(database).Exists("key_user_data"));
    // The first byte is still there, so the failed Open has not emptied or replaced the file.
    EXPECT_EQ(std::ifstream(notAFolder).get(), 'x');
}

TEST(UnwritableStore, FullDiskFailsTheWholeBatchAndKeepsTheOldValues) {
    store_test::TempFolder folder;
    std::string failures = store_test::RunInChild([&]() -> std::string {
        Database database;
        if (!database.Open(folder.Path()).ok) return "open failed";
        SaveStore saves(database);
        if (!saves.Store("key_user_data", {{"gold", 500}}).ok) return "first store failed";

        // A file size limit stands in for a full disk: writes past it fail with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered in the copy. A process may raise that again up to the
        // hard limit, which lets the saved value be put back below.
        rlimit tight = limit;
        tight.rlim_cur = 256 * 1024;
        // Holds for the whole process from here on. With SIGXFSZ ignored, a write past the limit
        // returns an error instead of ending the process.
        setrlimit(RLIMIT_FSIZE, &tight);
        engine::WriteBatch batch;
        // The first value is tiny and would fit by itself. The second carries 2 MiB of padding,
        // eight times the 256 KiB limit, so the batch fails on its later part and a half-applied
        // batch would show.
        batch.Store("key_reward_data", {{"dayLoginCount", 0}})
            .Store("key_user_data", {{"gold", 600}, {"pad", std::string(2 * 1024 * 1024, 'x')}});
        engine::Status stored = database.Apply(batch);
        // Restored before the checks, because the last one has to write again.
        setrlimit(RLIMIT_FSIZE, &limit);
        if (stored.ok || stored.error.empty()) return "oversized batch reported success";

        if (saves.Exists("key_reward_data")) return "half of the batch landed";
        if (saves.Load("key_user_data").value != json{{"gold", 500}}) return "old value lost";
        if (!saves.Store("key_user_data", {{"gold", 700}}).ok) return "store unusable after the failure";
        return "";
    });
    EXPECT_EQ(failures, "");
}

}  // namespace
