// Replays the seed corpora of the content, record, driver-line, layout, settings, store snapshot
// and WebSocket fuzzers through their entry points in the ordinary sanitized build; each entry
// aborts on a broken invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/app/driver_line_entry.h"
#include "../../fuzz/data/content_entry.h"
#include "../../fuzz/data/record_entry.h"
#include "../../fuzz/layout/layout_entry.h"
#include "../../fuzz/settings/settings_entry.h"
#include "../../fuzz/store/snapshot_entry.h"
#include "../../fuzz/websocket/websocket_entry.h"

namespace {

// Hands each regular file directly inside the corpus folder, named relative to ROADHOLD_FUZZ_DIR,
// to the entry point as raw bytes. Subfolders are not entered, and the order of files is
// unspecified. The entry returns nothing, so a seed passes simply by coming back.
void Replay(const char* corpus, void (*entry)(const std::uint8_t*, std::size_t)) {
    const std::filesystem::path folder = std::filesystem::path(ROADHOLD_FUZZ_DIR) / corpus;
    // Stops here on a wrong path; the directory iterator below would otherwise throw.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    size_t seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        // An empty seed is replayed too, with size 0 and a pointer that may be null, so entries
        // must accept that.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(file.path().filename().string());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Without this count, an empty folder would pass having replayed nothing.
    EXPECT_GT(seeds, 0u);
}

// Folders are not discovered by themselves: a new corpus needs its own test pairing it with its
// entry.
TEST(FuzzCorpus, ContentTables) {
    Replay("data/content_corpus", LoadContentTable);
}
TEST(FuzzCorpus, StoredRecords) {
    Replay("data/record_corpus", ReadStoredRecord);
}
TEST(FuzzCorpus, DriverLines) {
    Replay("app/corpus", HandleDriverLine);
}
TEST(FuzzCorpus, LayoutFiles) {
    Replay("layout/corpus", LoadLayoutBytes);
}
TEST(FuzzCorpus, SettingsFiles) {
    Replay("settings/corpus", LoadSettingsBytes);
}
// Server addresses have a folder apart from the settings files, as each goes to a different entry.
TEST(FuzzCorpus, ServerAddresses) {
    Replay("settings/url_corpus", ParseServerAddress);
}
TEST(FuzzCorpus, BrowserStoreSnapshots) {
    Replay("store/corpus", ReadSnapshotBytes);
}
TEST(FuzzCorpus, WebSocketUpgradesAndFrames) {
    Replay("websocket/corpus", ServeWebSocketBytes);
}

}  // namespace
