#pragma once
// JSON from outside the program (network, files, driver lines) parsed with a bound on nesting:
// nlohmann's values copy and destroy recursively, so a deeply nested document overflows the stack.
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// Deep enough for every record, table and protocol message of the game, with room to spare.
inline constexpr int kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in `text` (strings skipped), or -1 past `limit`.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// Parses `text` when it is well formed and nests at most `maxDepth` levels; otherwise returns a
// discarded value (`is_discarded()`) and, when `tooDeep` is given, says whether depth was the cause.
nlohmann::json ParseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth, bool* tooDeep = nullptr);

}  // namespace engine
