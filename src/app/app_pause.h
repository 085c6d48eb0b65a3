#pragma once
// The game paused as on a phone: while a full-screen ad (interstitial or rewarded video) covers
// it, or while its window is minimised or out of focus, no frame of the game runs, its sound is
// stilled, and the ad manager hears OnApplicationPause(true) when that starts and (false) when it
// ends. Going to the background in a fight also opens the fight's pause panel, left open on return.
namespace engine {
class Engine;
}

namespace app {

class AppPause {
public:
    explicit AppPause(engine::Engine& engine) : engine_(engine) {}

    // One frame of `seconds`: the game's, or only the covering ad's while it is on screen.
    // False when the game itself did not run.
    bool Frame(float seconds);
    // The window went to the background (minimised, focus lost; in the browser the page hidden,
    // frozen or turned sideways) or came back.
    void SetBackground(bool background);

    bool paused() const { return pausedNow_; }
    // A full-screen ad has the screen (from its accepted show request until it closes).
    bool covered() const { return covered_; }
    bool background() const { return background_; }

private:
    void Refresh();

    engine::Engine& engine_;
    bool covered_ = false;
    bool background_ = false;
    bool pausedNow_ = false;
};

}  // namespace app
