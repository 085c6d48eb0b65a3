#pragma once
// Writes the store refused after Apply had answered. The browser commits each IndexedDB
// transaction later and may still abort it (the quota, the site's storage cleared); the desktop's
// SQLite answers within Apply, so it never has any.
#include <string>
#include <vector>

namespace engine {

#ifdef __EMSCRIPTEN__
// What was refused since the last call, one line each: the keys, " - ", the browser's reason.
std::vector<std::string> TakeRefusedWrites();
#else
inline std::vector<std::string> TakeRefusedWrites() {
    return {};
}
#endif

}  // namespace engine
