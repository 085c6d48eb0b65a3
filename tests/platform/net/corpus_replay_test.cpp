// Replays the fuzzer's seed corpus through its entry point in the ordinary sanitized build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../../fuzz/net/packet_decoder_entry.h"

namespace engine {
namespace {

// Passing means only that every seed was decoded without bringing the process down; what each one
// decodes to is not checked.
TEST(PacketDecoderCorpus, EverySeedDecodesWithoutCrashing) {
    const std::filesystem::path corpus = ROADHOLD_NET_CORPUS;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        // Stream buffer iterators keep whitespace bytes, which formatted reads would skip. An
        // empty seed is still replayed, with size 0.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        DecodeReceivedFrame(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    // Without this an empty corpus directory would pass having tested nothing.
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace engine
