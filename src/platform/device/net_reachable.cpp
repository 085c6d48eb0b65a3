/*
 * Walks the system's interface list and stops at the first IPv4 or IPv6 entry that qualifies.
 * Nothing is sent, so true does not promise that a remote host answers.
 */
#include "platform/device/net_reachable.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

// Any interface other than loopback up and running with an address.
bool NetworkReachable() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !reachable; entry = entry->ifa_next) {
        // An interface may be listed without an address; sa_family can't be read then.
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        unsigned flags = entry->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                    !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(interfaces);
    return reachable;
}

}  // namespace engine
