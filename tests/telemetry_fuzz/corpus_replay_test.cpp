// Replays the telemetry fuzzers' seed corpora through their entry points in the ordinary
// sanitized build; each entry aborts on any broken invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../../fuzz/link/link_entry.h"
#include "../../fuzz/queue_file/queue_file_entry.h"
#include "../../fuzz/telemetry/server_message_entry.h"
#include "../../fuzz/telemetry/stored_config_entry.h"
#include "telemetry/server_messages.h"

namespace {

// Lists only the regular files directly in the folder, in no particular order, so a caller must
// not depend on which seed comes first. A missing folder makes directory_iterator throw, so Replay
// checks is_directory before calling this.
std::vector<std::filesystem::path> Seeds(const char* corpus = ROADHOLD_TELEMETRY_CORPUS) {
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    return seeds;
}

// The argument is there only so that T... can be deduced from its type. Each listed type needs a
// kEvent that converts to a string.
template <class... T>
std::set<std::string> EventsOf(telemetry::TypeList<T...>) {
    return {T::kEvent...};
}

// An empty folder fails here, because a loop over no seeds would otherwise pass without having run
// the entry at all.
void Replay(const char* corpus, void (*entry)(const std::uint8_t*, std::size_t)) {
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    const std::vector<std::filesystem::path> seeds = Seeds(corpus);
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        // Binary mode and stream-buffer iterators keep every byte, line ends and zeros included.
        // An empty seed reaches the entry with size 0.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(seed.filename().string());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(ServerMessageCorpus, EverySeedIsReceivedWithoutCrashing) {
    Replay(ROADHOLD_TELEMETRY_CORPUS, telemetry::ReceiveServerEvent);
}

TEST(LinkCorpus, EverySeedGoesThroughTheLinkIntoTheGameWithoutCrashing) {
    Replay(ROADHOLD_LINK_CORPUS, telemetry::ReceiveLinkFrames);
}

TEST(StoredConfigCorpus, EverySeedReadsBackTheSame) {
    Replay(ROADHOLD_STORED_CONFIG_CORPUS, telemetry::ReadStoredConfig);
}

TEST(QueueFileCorpus, EverySeedIsReadWithoutCrashing) {
    Replay(ROADHOLD_QUEUE_FILE_CORPUS, telemetry::ReadQueueFile);
}

// A server message added without a seed would start the fuzzer blind to it.
TEST(ServerMessageCorpus, EveryServerMessageHasASeed) {
    std::set<std::string> seeded;
    for (const auto& seed : Seeds()) {
        std::ifstream file(seed, std::ios::binary);
        std::string event;
        // The event name is the seed's first line; what follows it is not looked at here.
        std::getline(file, event);
        seeded.insert(event);
    }
    for (const std::string& event : EventsOf(telemetry::ServerMessageTypes{}))
        EXPECT_TRUE(seeded.count(event)) << event;
}

}  // namespace
