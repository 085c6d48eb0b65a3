/*
 * Feeds bytes to the store snapshot reader and aborts if a refusal leaves records behind, a
 * success leaves an error text, or a second read differs from the first.
 */
#include "snapshot_entry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/store_snapshot.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzzing: %s\n", what);
    std::abort();
}

}  // namespace

void ReadSnapshotBytes(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::StoreSnapshot snapshot;
    std::string error;
    if (!engine::ReadStoreSnapshot(text, snapshot, error)) {
        Require(snapshot.prefs.empty() && snapshot.saves.empty(), "a refused snapshot gives no records");
        return;
    }
    Require(error.empty(), "a read snapshot leaves no error");
    // Read twice, the same records: nothing of one read leaks into the next.
    engine::StoreSnapshot again;
    // error is reused from the first read; the check above has shown it is empty by now.
    Require(engine::ReadStoreSnapshot(text, again, error), "a snapshot reads the same twice");
    Require(again.prefs == snapshot.prefs && again.saves == snapshot.saves, "the same records twice");
}
