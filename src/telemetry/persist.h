#pragma once
// Preference writes of the telemetry client. A write made while the frame handles network work
// waits for the end of that work, and only the last value of a key is written: a server that
// repeats a message a thousand times in a frame costs one commit, not a thousand. The value
// is in the caller's cache at once. Main thread only.
#include <cstddef>
#include <string>

namespace telemetry {

// What reached the disk so far in this run (the running engine's).
struct PersistCounts {
    std::size_t storeWrites = 0;      // preference commits
    std::size_t queueFileWrites = 0;  // rewrites of the important-message file
};
PersistCounts& Counts();

void StoreInt(const std::string& key, int value);
void StoreString(const std::string& key, std::string value);

}  // namespace telemetry
