// The page has no interfaces to list (getifaddrs finds none there); the browser's own word is
// navigator.onLine, which its online and offline events keep current, so it is asked each time.
#include <emscripten.h>

#include "platform/device/net_reachable.h"

EM_JS(int, roadhold_navigator_online, (), { return navigator.onLine ? 1 : 0; });

namespace engine {

bool NetworkReachable() {
    return roadhold_navigator_online() != 0;
}

}  // namespace engine
