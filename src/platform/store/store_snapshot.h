#pragma once
// The browser store's records as the page hands them over before the program starts:
// {"prefs": {key: integer or string}, "saves": {key: JSON text}} or {"error": "why"}. The page's
// storage is outside input (another tab, an extension, a damaged profile can write it).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct StoreSnapshot {
    std::map<std::string, std::variant<std::int64_t, std::string>, std::less<>> prefs;
    std::map<std::string, std::string, std::less<>> saves;
};

// False with `error` when the page said why it has nothing or the text is no snapshot; records of
// another kind are skipped (a save must be text, a preference an integer or a text).
bool ReadStoreSnapshot(std::string_view text, StoreSnapshot& out, std::string& error);

}  // namespace engine
