// The demo bot plays the campaign while the harness kills it: at random moments, and through the
// store's kill point at a chosen write, before it begins, with it written but not committed, or
// committed but not yet known to the game. After every kill the store must open clean and hold
// exactly what the last committed transaction says, and every committed change of the profile
// must be one the game can make: a level won pays its bonus and its hit points once, with its
// result, in one transaction; nothing else moves the level or the hit points.
//
//   ROADHOLD_CAMPAIGN_KILLS  number of kills (a few by default)
//   ROADHOLD_CAMPAIGN_SEED   replays the kill schedule of an earlier run (printed at the start)
//   ROADHOLD_CAMPAIGN_BIN    the program to run instead of this build's
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/data_controller.h"
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using Writes = std::map<std::string, json>;

// A run told to die at a write that it does not reach this soon is killed at this moment instead.
constexpr std::chrono::milliseconds kWriteKillPatience(10000);

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v ? std::strtol(v, nullptr, 10) : fallback;
}

struct TempDir : testsupport::TempFolder {
    TempDir() : TempFolder("roadhold-campaign") {}
};

// One run of the bot; killed at `moment` after its start unless the store's kill point (`fault`,
// "n:phase") or the end of the campaign stops it first.
struct Outcome {
    bool killed = false;
    bool finished = false;   // exited by itself
    bool byHarness = false;  // killed at `moment`, not by the store's kill point
};

Outcome RunBot(const std::string& bin, const std::filesystem::path& data, const std::filesystem::path& journal,
               const std::string& fault, std::chrono::milliseconds moment, unsigned seed) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("ROADHOLD_STORE_JOURNAL", journal.c_str(), 1);
        if (!fault.empty()) setenv("ROADHOLD_STORE_KILL", fault.c_str(), 1);
        if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) _exit(120);
        const std::string dataDir = data.string();
        const std::string seedText = std::to_string(seed);
        execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--levels", "0", "--data-dir", dataDir.c_str(),
              "--seed", seedText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + moment;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            outcome.byHarness = true;
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.finished = WIFEXITED(status);
    return outcome;
}

// What the journal says so far, and the checks of every committed change of the profile.
class Ledger {
public:
    // Reads the journal lines added since the last call; false with `why` on a change the game
    // could not have made.
    bool Advance(const std::filesystem::path& journal, std::string& why) {
        std::ifstream in(journal);
        in.seekg(offset_);
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written
            offset_ += static_cast<std::streamoff>(line.size() + 1);
            json entry = json::parse(line, nullptr, false);
            if (entry.is_discarded()) return Fail(why, "journal line is not JSON: " + line);
            Writes writes;
            for (auto it = entry["writes"].begin(); it != entry["writes"].end(); ++it) writes[it.key()] = *it;
            if (entry["mark"] == "B") {
                pending_ = writes;
            } else {
                pending_.reset();
                if (!Commit(writes, why)) return false;
            }
        }
        return true;
    }

    // The store must hold the last committed values, or all of the one transaction in flight.
    bool MatchStore(engine::Database& database, std::string& why) {
        engine::SaveStore saves(database);
        auto holds = [&](const Writes& values) {
            for (const auto& [key, value] : values) {
                engine::LoadResult stored = saves.Load(key);
                if (!stored.status.ok || stored.value != value) return false;
            }
            return true;
        };
        Writes expected = committed_;
        if (holds(expected)) {
            // The one in flight did not land, or landed only as far as it changed nothing.
            if (pending_ && !holds(pending_.value())) pending_.reset();
            if (!pending_) return true;
        }
        if (pending_) {
            Writes landed = committed_;
            for (const auto& [key, value] : *pending_) landed[key] = value;
            if (holds(landed)) {
                Writes writes = *pending_;
                pending_.reset();
                return Commit(writes, why);
            }
        }
        for (const auto& [key, value] : committed_) {
            engine::LoadResult stored = saves.Load(key);
            if (!stored.status.ok || stored.value != value)
                return Fail(why, key + " holds " + (stored.status.ok ? stored.value.dump() : stored.status.error) +
                                     ", the last committed transaction says " + value.dump());
        }
        return Fail(why, "the transaction in flight landed in part");
    }

    int Level() const { return Profile() ? Profile()->value("level", 0) : 0; }
    int commits = 0;
    int wins = 0;

private:
    const json* Profile() const {
        auto it = committed_.find("key_user_data");
        return it == committed_.end() ? nullptr : &it->second;
    }

    static bool Fail(std::string& why, std::string text) {
        why = std::move(text);
        return false;
    }

    bool Commit(const Writes& writes, std::string& why) {
        ++commits;
        auto user = writes.find("key_user_data");
        if (user != writes.end() && !Transition(writes, user->second, why)) return false;
        for (const auto& [key, value] : writes) committed_[key] = value;
        return true;
    }

    bool Transition(const Writes& writes, const json& next, std::string& why) {
        const int level = next["level"], hp = next["hp"], gold = next["gold"];
        if (hp != 200 + 25 * (level - 1))
            return Fail(why, "level " + std::to_string(level) + " with " + std::to_string(hp) + " hit points");
        const json* before = Profile();
        if (!before) {
            if (level != 1 || gold != 500)
                return Fail(why, "the first profile is not the first-start one: " + next.dump());
            return true;
        }
        const int oldLevel = (*before)["level"], oldGold = (*before)["gold"];
        auto result = writes.find("key_game_result");
        if (level == oldLevel + 1) {
            const int bonus = data::DataController::GetBonusGold(oldLevel);
            if (result == writes.end() ||
                result->second != json{{"level", oldLevel},
                                       {"bonusGold", bonus},
                                       {"numOfZombiesDead", result->second["numOfZombiesDead"]},
                                       {"win", true}})
                return Fail(why,
                            "level " + std::to_string(level) + " reached without its result in the same transaction");
            if (gold != oldGold + bonus)
                return Fail(why, "the win of level " + std::to_string(oldLevel) + " paid " +
                                     std::to_string(gold - oldGold) + " instead of " + std::to_string(bonus));
            ++wins;
            return true;
        }
        if (level != oldLevel)
            return Fail(why, "level went from " + std::to_string(oldLevel) + " to " + std::to_string(level));
        if (gold <= oldGold) return true;  // purchases, or nothing
        // Gold without a level: the result's second bonus, the home video or a daily reward.
        auto last = committed_.find("key_game_result");
        const bool videoBonus = last != committed_.end() && last->second.value("win", false) &&
                                gold - oldGold == last->second.value("bonusGold", -1);
        if (videoBonus || gold - oldGold == 1000 || writes.count("key_reward_data")) return true;
        return Fail(why, std::to_string(gold - oldGold) + " gold paid with no event that pays it");
    }

    std::streamoff offset_ = 0;
    Writes committed_;
    std::optional<Writes> pending_;
};

TEST(CampaignKill, EveryKillLeavesTheLastCommittedProgressAndNothingIsPaidTwice) {
    const char* replay = std::getenv("ROADHOLD_CAMPAIGN_SEED");
    const unsigned seed = replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
    const long kills = EnvNumber("ROADHOLD_CAMPAIGN_KILLS", 6);
    const char* binEnv = std::getenv("ROADHOLD_CAMPAIGN_BIN");
    const std::string bin = binEnv ? binEnv : ROADHOLD_BIN;
    std::cout << "campaign kill seed " << seed << " (replay: ROADHOLD_CAMPAIGN_SEED=" << seed << "), " << kills
              << " kills" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::mt19937 random(seed);
    auto data = std::make_unique<TempDir>();
    auto ledger = std::make_unique<Ledger>();
    static const char* kPhases[] = {"begin", "uncommitted", "committed"};
    long killed = 0, atWrite = 0, runs = 0, campaigns = 1, commits = 0, wins = 0;
    int highestLevel = 0;
    while (killed < kills) {
        SCOPED_TRACE("run " + std::to_string(runs) + " of campaign " + std::to_string(campaigns));
        ++runs;
        ASSERT_LT(runs, kills * 4 + 20) << "the bot keeps ending by itself";
        const std::filesystem::path journal = data->path / "journal.jsonl";
        std::string fault;
        std::chrono::milliseconds moment(std::uniform_int_distribution<int>(30, 2500)(random));
        if (runs % 2 == 0) {
            // Writes of one run: the start-up records, the first home visit, then the battles.
            fault = std::to_string(std::uniform_int_distribution<int>(1, 8)(random)) + ":" +
                    kPhases[std::uniform_int_distribution<int>(0, 2)(random)];
            moment = kWriteKillPatience;
        }
        Outcome outcome = RunBot(bin, data->path, journal, fault, moment, seed + static_cast<unsigned>(runs));
        if (outcome.killed) ++killed;
        if (outcome.killed && !outcome.byHarness) ++atWrite;

        std::string why;
        ASSERT_TRUE(ledger->Advance(journal, why)) << why;
        {
            engine::LogCapture log;
            engine::Database database;
            ASSERT_TRUE(database.Open(data->path).ok);
            ASSERT_TRUE(database.MovedAsidePath().empty()) << "the store failed its check after a kill";
            ASSERT_EQ(log.Count("Progress store"), 0u);
            ASSERT_TRUE(ledger->MatchStore(database, why)) << why << " (fault " << fault << ")";
        }
        highestLevel = std::max(highestLevel, ledger->Level());
        if (outcome.finished) {
            // The campaign ended (the table won, or the bot gave up): a fresh one goes on.
            commits += ledger->commits;
            wins += ledger->wins;
            data = std::make_unique<TempDir>();
            ledger = std::make_unique<Ledger>();
            ++campaigns;
        }
    }
    commits += ledger->commits;
    wins += ledger->wins;
    std::cout << "campaign kill: " << killed << " kills (" << atWrite << " at a store write) over " << runs
              << " runs and " << campaigns << " campaigns, " << commits << " commits checked, " << wins
              << " wins, highest level " << highestLevel << std::endl;
    RecordProperty("kills", static_cast<int>(killed));
}

}  // namespace
