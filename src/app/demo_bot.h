#pragma once
// The demo bot behind `roadhold --headless --autoplay`: plays the campaign from the profile in the
// data folder as a sensible player would, through the same buttons, taps and state the automation
// driver uses, and prints one line per level played.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

class DemoBot {
public:
    struct Options {
        int levels = 0;            // levels to play; 0 plays to the end of the table
        int maxDefeatsInARow = 3;  // the bot gives up after this many
        double maxLevelSeconds = 1200;  // of game time; a level that never ends counts as a stall
        bool idle = false;  // no taps, support weapons, shopping or videos: the gunner alone
    };

    DemoBot(engine::Engine& engine, Options options, std::ostream& out);

    // Looks at the frame that just ran and queues the next actions. False once the run is over.
    bool Step();

    int levelsPlayed() const { return levelsPlayed_; }
    int wins() const { return wins_; }
    // Why the run ended ("levels", "table", "defeats", "stalled").
    const std::string& stopReason() const { return stopReason_; }

private:
    enum class Phase { Home, Battle, Result };

    void OnHome();
    void Shop();
    struct ShopChoice {
        int buy = -1;      // gun index to buy
        int upgrade = -1;  // gun index to upgrade
    };
    ShopChoice Choose();
    bool WantsToShop();
    void OnBattle();
    void TapNearestZombie(const nlohmann::json& state);
    void OnResult();
    void ReportLevel(bool win, int killed);
    bool Press(const std::string& handler);
    bool Clickable(const std::string& handler) const;
    double GameTime() const;

    engine::Engine& engine_;
    Options options_;
    std::ostream& out_;

    Phase phase_ = Phase::Home;
    std::string scene_;
    double sceneSince_ = 0;
    int levelsPlayed_ = 0;
    int wins_ = 0;
    int defeatsInARow_ = 0;
    std::string stopReason_;

    // One level in progress.
    int level_ = 0;
    double levelStart_ = 0;
    double nextTap_ = 0;
    double nextSupport_ = 0;
    double resultSince_ = -1;
    bool askedDouble_ = false;
    bool shopped_ = false;
    bool reported_ = false;
    int goldBefore_ = 0;
};

}  // namespace app
