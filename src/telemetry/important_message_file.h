#pragma once
// The file that keeps the queue of important messages across runs: a JSON document naming each
// message's class from a fixed list of the classes it may hold, so decoding builds nothing else.
//
//   {"messages": [{"class": "CSAdLog", "fields": {"sessionId": "...", ...}}, ...]}
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "telemetry/cs_message.h"

namespace telemetry {

using MessageQueue = std::deque<std::unique_ptr<CSMessage>>;

// Far more than the queue of a long offline spell; a larger file is not ours.
inline constexpr std::size_t kMaxQueueFileBytes = 4 << 20;

// Throws DecodeError for a message whose class the file cannot hold.
std::string EncodeQueue(const MessageQueue& queue);
// Throws DecodeError for anything but a list of messages of the known classes.
MessageQueue DecodeQueue(std::string_view bytes);

// Writes a temporary file beside `path`, syncs it and renames it over `path`, so a crash leaves
// the old file or the new one, never half of one. The failure text on error.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The whole file; none when it is missing; throws std::runtime_error when it cannot be read, is
// a link or anything but a regular file, or holds more than `maxBytes`.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxQueueFileBytes);
// Renames an unreadable file to path + ".unreadable-<seconds since 1970>"; the new path, or
// empty when even that failed.
std::filesystem::path MoveAside(const std::filesystem::path& path);

}  // namespace telemetry
