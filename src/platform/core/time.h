#pragma once
// Frame clock. Game time follows the global time scale; unscaled time follows the real frames.
#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kMaxFrame = 0.1f;    // [Units: s] longer frames are clamped
    static constexpr float kFixedStep = 0.02f;  // [Units: s of scaled time]

    float deltaTime = 0.0f;          // scaled, clamped frame time [s]
    float unscaledDeltaTime = 0.0f;  // clamped real frame time [s]
    float fixedDeltaTime = kFixedStep;
    float timeScale = 1.0f;     // [Limit: >= 0]
    double time = 0.0;          // scaled game time since start [s]
    double unscaledTime = 0.0;  // real time since start [s]
    double fixedTime = 0.0;     // game time of the last fixed step [s]
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
