#pragma once
// The demo bot behind `roadhold --headless --autoplay`: plays the campaign from the profile in the
// data folder as a player would, and prints one line per level played.
//
// It acts only as a finger can: it taps the screen where a button is drawn and on top (a lock or
// panel over a button keeps it from that button), and taps the road near zombies. It reads what a
// player sees straight from the scene: the zombies on the road, the gunner's hit points and gun.
// Its skill is a tap rate with a reaction delay and a few pixels of aiming error; how many
// rewarded videos it takes is its other trait (`Videos`).
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace app {

// Which rewarded videos the bot takes. Some: the double bonus after a win and one +1000 gold
// video after each defeat. All: those, and a support video whenever the gunner is in trouble.
enum class Videos { None, Some, All };
const char* VideosName(Videos v);  // "none", "some", "all"
std::optional<Videos> VideosOfName(std::string_view name);

class DemoBot {
public:
    struct Options {
        int levels = 0;                 // levels to play; 0 plays to the end of the table
        int toLevel = 0;                // stops once this level is won; 0: the end of the table
        int maxDefeatsInARow = 3;       // the bot gives up after this many
        double maxLevelSeconds = 1200;  // of game time; a level that never ends counts as a stall
        bool idle = false;              // no taps, support weapons, shopping or videos: the gunner alone
        double tapRate = 3;             // [Units: taps per s of game time] on zombies
        Videos videos = Videos::All;
        uint64_t seed = 1;  // of the bot's own aiming and timing errors
    };

    DemoBot(engine::Engine& engine, Options options, std::ostream& out);

    // Looks at the frame that just ran and queues the next actions. False once the run is over.
    bool Step();

    int levelsPlayed() const { return levelsPlayed_; }
    int wins() const { return wins_; }
    // The level of the first defeat, 0 while there was none.
    int firstDefeat() const { return firstDefeat_; }
    // Why the run ended ("levels", "table": the campaign is finished, "defeats", "stalled").
    const std::string& stopReason() const { return stopReason_; }

private:
    enum class Phase { Home, Battle, Result };

    void OnHome();
    bool GoldVideoStep();
    void FinishCampaign();
    struct ShopChoice {
        int buy = -1;      // gun index to buy
        int upgrade = -1;  // gun index to upgrade
    };
    ShopChoice Choose() const;
    bool ShopStep();
    void OnBattle();
    void WatchSupport();
    void UseSupport(size_t zombies);
    void TapZombie();
    void OnResult();
    void ReportLevel(bool win, int killed);

    // A point of the button's screen rectangle where it is the topmost thing under a finger.
    std::optional<glm::vec2> ButtonPoint(std::string_view handler) const;
    // The frame's buttons, found once per Step: several buttons are looked for each frame.
    const std::vector<engine::Button*>& Buttons() const;
    bool CanTap(std::string_view handler) const { return ButtonPoint(handler).has_value(); }
    // Taps the button where it can be seen; false when it cannot be tapped now.
    bool TapButton(std::string_view handler);
    void Tap(glm::vec2 screenPixel);
    // Where the zombies out on the road stand, and how many bite the gunner, as the scene shows them.
    std::vector<glm::vec3> ZombiesOnRoad() const;
    size_t ZombiesAttacking() const;
    bool Busy() const;
    double GameTime() const;
    int RewardedRequests() const;

    engine::Engine& engine_;
    Options options_;
    std::ostream& out_;
    std::mt19937_64 random_;

    Phase phase_ = Phase::Home;
    std::string scene_;
    double sceneSince_ = 0;
    int levelsPlayed_ = 0;
    int wins_ = 0;
    int defeatsInARow_ = 0;
    int firstDefeat_ = 0;
    std::string stopReason_;
    int settleFrames_ = 0;  // frames left for the last tap to take effect
    int shopTaps_ = 0;
    mutable std::vector<engine::Button*> buttons_;
    mutable bool buttonsFresh_ = false;

    // One level in progress.
    int level_ = 0;
    double levelStart_ = 0;
    double nextTap_ = 0;
    double nextSupport_ = 0;
    double resultSince_ = -1;
    bool askedDouble_ = false;
    bool shopped_ = false;
    // The +1000 gold video owed after a defeat: asked for at home before shopping.
    enum class GoldVideo { Done, Due, Watched };
    GoldVideo goldVideo_ = GoldVideo::Done;
    int goldVideoTries_ = 0;
    bool reported_ = false;
    int goldBefore_ = 0;
    int maxHp_ = 0;     // the profile's hit points as the level began
    int bestGun_ = -1;  // the best gun owned as the level began
    int videosBefore_ = 0;
    // What the finger has seen: zombie positions over the last moments, for the reaction delay.
    struct Sight {
        double time;
        std::vector<glm::vec3> zombies;
    };
    std::deque<Sight> seen_;
    // Support periods started this level, and those started while the button was locked.
    int canonPeriods_ = 0;
    int airPeriods_ = 0;
    int lockedUses_ = 0;
    bool canonWasOn_ = false;
    bool airWasOn_ = false;
    bool canonWasLocked_ = false;
    bool airWasLocked_ = false;
    bool tutorialWasUp_ = false;
};

}  // namespace app
