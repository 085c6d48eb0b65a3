#pragma once
// Preference writes of the telemetry client. The value is in the caller's cache at once; the
// store gets it at the end of the frame's network work, one commit carrying every key that
// changed (only the last value of each). A few changes commit at once; past a burst of eight,
// at most one commit a second: a server that sends a message a frame, or a thousand, cannot
// force an fsync'd commit per message. What waits is written once its turn comes
// (`FlushDuePrefs`, every frame) and when the client stops or its caches are dropped.
// Main thread only.
#include <chrono>
#include <cstddef>
#include <string>

namespace telemetry {

// What reached the disk so far in this run (the running engine's).
struct PersistCounts {
    std::size_t storeWrites = 0;      // preference commits
    std::size_t queueFileWrites = 0;  // rewrites of the important-message file
};
PersistCounts& Counts();

inline constexpr std::chrono::milliseconds kPrefCommitInterval{1000};
inline constexpr int kPrefCommitBurst = 8;

void StoreInt(const std::string& key, int value);
void StoreString(const std::string& key, std::string value);

// Commits what waits when the rate allows.
void FlushDuePrefs();
// Commits what waits now (the client stops, the game quits).
void FlushPrefs();
// Keys written but not yet committed.
std::size_t PendingPrefs();

}  // namespace telemetry
