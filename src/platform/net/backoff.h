#pragma once
// Exponential reconnection delays with jitter: min * factor^attempt, moved up or down by up to
// `jitter` of itself, never above max. Seeded, so tests and headless runs repeat.
#include <chrono>
#include <cstdint>
#include <random>

namespace engine {

struct BackoffOptions {
    std::chrono::milliseconds min{1000};
    std::chrono::milliseconds max{5000};
    double factor = 2.0;
    double jitter = 0.5;  // [0, 1]
};

class Backoff {
public:
    explicit Backoff(BackoffOptions options = {}, std::uint32_t seed = std::random_device{}());

    // The delay before the next attempt; counts the attempt.
    std::chrono::milliseconds Next();
    void Reset() { attempts_ = 0; }
    int Attempts() const { return attempts_; }

private:
    BackoffOptions options_;
    std::mt19937 random_;
    int attempts_ = 0;
};

}  // namespace engine
