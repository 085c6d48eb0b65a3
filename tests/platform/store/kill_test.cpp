// A writer process is killed at random moments while it rewrites a profile; every restart must
// find a healthy store holding a whole record that was committed (or was being committed).
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "platform/store/write_batch.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace {

using engine::Database;
using engine::SaveStore;
using nlohmann::json;

// Big enough to spill over several pages, and every field derived from gold so a torn record
// cannot pass for a whole one.
json Profile(int gold) {
    json guns = json::array();
    for (int i = 0; i < 8; ++i)
        guns.push_back({{"gunName", "gun" + std::to_string(i)}, {"level", gold % 15}, {"damage", gold + i}});
    // For gold 30 this gives level 30, guns at level 0 with damage 30 to 37, and a note of 3030
    // letters 'e'.
    return {{"gold", gold},
            {"level", gold % 40},
            {"listGun", guns},
            {"note", std::string(3000 + gold % 1000, static_cast<char>('a' + gold % 26))}};
}

json Reward(int gold) {
    return {{"gold", gold}, {"rewardReceived", {gold % 2 == 0, false, true}}};
}

// Sends a line such as "B 12" in a single write. The child leaves with _exit so that it doesn't
// run the test runner's exit handlers or flush its copied buffers.
void Report(int fd, char what, int gold) {
    std::string line = std::string(1, what) + " " + std::to_string(gold) + "\n";
    if (write(fd, line.data(), line.size()) < 0) _exit(3);
}

// Carries on from the stored gold, so numbers keep rising across restarts. 'B' goes out before the
// commit and 'C' after it; a kill between Apply and 'C' therefore leaves a committed record that
// was reported only as begun.
[[noreturn]] void Writer(const std::filesystem::path& folder, int fd) {
    Database database;
    if (!database.Open(folder).ok) _exit(2);
    engine::LoadResult stored = SaveStore(database).Load("key_user_data");
    int gold = stored.status.ok ? stored.value["gold"].get<int>() : 0;
    for (;;) {
        ++gold;
        Report(fd, 'B', gold);
        engine::WriteBatch batch;
        batch.Store("key_user_data", Profile(gold)).Store("key_reward_data", Reward(gold));
        if (!database.Apply(batch).ok) _exit(4);
        Report(fd, 'C', gold);
    }
}

// Zero means no such report arrived, since the first gold written is 1.
struct Reports {
    int lastBegun = 0;
    int lastCommitted = 0;
};

// Reads until end of file, so every write end of the pipe must be closed first. "B 7, C 7, B 8",
// one per line, gives lastBegun 8 and lastCommitted 7.
Reports ReadReports(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    Reports run;
    std::istringstream lines(text);
    char what;
    int gold;
    while (lines >> what >> gold) (what == 'B' ? run.lastBegun : run.lastCommitted) = gold;
    return run;
}

TEST(KilledWriter, StoreAlwaysReopensWithTheLastCommittedOrInFlightRecord) {
    store_test::TempFolder folder;
    // ROADHOLD_KILL_SEED replays the kill moments of an earlier run.
    const char* replay = std::getenv("ROADHOLD_KILL_SEED");
    // A replayed seed repeats the delays, not the exact instruction at which a kill lands.
    const unsigned seed = replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
    std::cout << "kill moments seed " << seed << " (replay: ROADHOLD_KILL_SEED=" << seed << ")" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    int committed = 0;
    int killsMidWrite = 0;

    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Writer doesn't return, so the child can't fall through into the parent's checks.
            Writer(folder.Path(), fds[1]);
        }
        // If the parent kept this end open, ReadReports would wait forever for the end of the
        // pipe.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Once the writer has been reaped, its file locks are gone and the store can be opened
        // here.
        waitpid(pid, &status, 0);
        // A normal exit means the writer failed on its own: code 2 for opening, 3 for reporting, 4
        // for committing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        Reports run = ReadReports(fds[0]);
        close(fds[0]);
        // A run killed before its first commit report keeps the value from earlier runs.
        if (run.lastCommitted != 0) committed = run.lastCommitted;
        // With committed 7 and 8 begun, the store may hold either one. If nothing new was begun,
        // it must hold exactly 7.
        bool inFlight = run.lastBegun > committed;
        if (inFlight) ++killsMidWrite;

        engine::LogCapture log;
        Database database;
        ASSERT_TRUE(database.Open(folder.Path()).ok);
        EXPECT_TRUE(database.MovedAsidePath().empty());
        EXPECT_EQ(log.Count("Progress store"), 0u);
        SaveStore saves(database);
        engine::LoadResult profile = saves.Load("key_user_data");
        if (committed == 0 && !profile.status.ok) continue;  // killed before the first commit
        ASSERT_TRUE(profile.status.ok) << profile.status.error;
        int gold = profile.value["gold"].get<int>();
        if (inFlight)
            ASSERT_TRUE(gold == committed || gold == run.lastBegun) << gold << " vs " << committed;
        else
            ASSERT_EQ(gold, committed);
        EXPECT_EQ(profile.value, Profile(gold));
        EXPECT_EQ(saves.Load("key_reward_data").value, Reward(gold)) << "the batch landed in part";
        // Takes over an in-flight record that did land. If 8 was found, the next run must not fall
        // back to 7.
        committed = gold;
    }
    // Without any commit, all rounds could have passed through the early continue.
    EXPECT_GT(committed, 0);
    RecordProperty("kills_mid_write", killsMidWrite);
}

}  // namespace
