/*
 * Computes reconnection delays from an attempt counter that grows with each call to Next until
 * Reset, and a seeded generator that shifts them.
 */
#include "platform/net/backoff.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Backoff::Backoff(BackoffOptions options, std::uint32_t seed) : options_(options), random_(seed) {
    options_.jitter = std::clamp(options_.jitter, 0.0, 1.0);
    options_.factor = std::max(options_.factor, 1.0);
}

std::chrono::milliseconds Backoff::Next() {
    const double minMs = static_cast<double>(options_.min.count());
    const double maxMs = static_cast<double>(options_.max.count());
    // Capping the exponent keeps the power finite however long the server stays away.
    const int exponent = std::min(attempts_, 64);
    // Stops at the largest int instead of overflowing.
    if (attempts_ < std::numeric_limits<int>::max()) ++attempts_;
    double ms = minMs * std::pow(options_.factor, exponent);
    if (options_.jitter > 0.0) {
        const double rand = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
        const double deviation = std::floor(rand * options_.jitter * std::min(ms, maxMs * 2.0));
        // One draw sets both size and direction, by the parity of its first decimal: 0.25 at 1000
        // ms and jitter 0.5 gives 125, and the even 2 subtracts it, leaving 875.
        ms = (static_cast<int>(std::floor(rand * 10.0)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    ms = std::clamp(ms, 0.0, maxMs);
    return std::chrono::milliseconds(static_cast<std::int64_t>(ms));
}

}  // namespace engine
