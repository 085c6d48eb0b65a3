// Replays the server-message fuzzer's seed corpus through its entry point in the ordinary
// sanitized build; the entry aborts on any broken invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../../fuzz/telemetry/server_message_entry.h"
#include "telemetry/server_messages.h"

namespace {

std::vector<std::filesystem::path> Seeds() {
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(ROADHOLD_TELEMETRY_CORPUS))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    return seeds;
}

template <class... T>
std::set<std::string> EventsOf(TypeList<T...>) {
    return {T::kEvent...};
}

TEST(ServerMessageCorpus, EverySeedIsReceivedWithoutCrashing) {
    ASSERT_TRUE(std::filesystem::is_directory(ROADHOLD_TELEMETRY_CORPUS)) << ROADHOLD_TELEMETRY_CORPUS;
    const std::vector<std::filesystem::path> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(seed.filename().string());
        telemetry::ReceiveServerEvent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

// A server message added without a seed would start the fuzzer blind to it.
TEST(ServerMessageCorpus, EveryServerMessageHasASeed) {
    std::set<std::string> seeded;
    for (const auto& seed : Seeds()) {
        std::ifstream file(seed, std::ios::binary);
        std::string event;
        std::getline(file, event);
        seeded.insert(event);
    }
    for (const std::string& event : EventsOf(ServerMessageTypes{})) EXPECT_TRUE(seeded.count(event)) << event;
}

}  // namespace
