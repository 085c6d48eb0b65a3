#pragma once
// The edges of the screen the system keeps for itself (a notch, rounded corners, the home
// indicator), in screen pixels from each side. The page measures them in the browser and passes
// them in; a desktop window has none, so they stay zero there.
namespace engine {

class Engine;

struct ScreenInsets {
    float left = 0.0f;    // [Units: screen pixels]
    float top = 0.0f;     // [Units: screen pixels]
    float right = 0.0f;   // [Units: screen pixels]
    float bottom = 0.0f;  // [Units: screen pixels]

    bool operator==(const ScreenInsets&) const = default;

    // Of the running engine; zero until someone sets them.
    static ScreenInsets& Of(Engine& engine);
};

// Replaces the engine's insets (negative values count as zero).
void SetSafeArea(Engine& engine, float left, float top, float right, float bottom);

}  // namespace engine
