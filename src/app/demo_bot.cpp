#include "app/demo_bot.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "app/tap_point.h"
#include "battle/air_craft_controller.h"
#include "battle/canon_controller.h"
#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "platform/input/input.h"
#include "platform/pool/pools.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "screens/ui_equip_manager.h"
#include "screens/ui_in_game_manager.h"

namespace app {
namespace {

constexpr double kReaction = 0.3;        // [Units: s of game time] from seeing a zombie to tapping it
constexpr float kAimError = 6.0f;        // [Units: px on a 1920 px tall screen] spread of a fingertip
constexpr float kTapJitter = 0.2f;       // a finger's rhythm: each interval is 1/rate +-20 %
constexpr double kLookEvery = 0.05;      // [Units: s of game time] how often the bot takes in the road
constexpr double kSupportEvery = 1.0;    // how often the bot looks at the support buttons
constexpr size_t kCrowdForSupport = 3;   // zombies on the road worth a support weapon
constexpr size_t kCrowdForVideo = 2;     // zombies hitting the gunner worth a rewarded video
constexpr float kHurtForVideo = 0.75f;   // or under this share of hit points left
constexpr float kTapReachZ = 15.0f;      // taps at zombies farther up the road fire nothing
constexpr int kSettleFrames = 3;         // a tap's press, release and the frame that shows its effect
constexpr double kResultLinger = 1.0;    // [Units: s, unscaled] reads the result screen first
constexpr double kMaxMenuSeconds = 120;  // [Units: s, unscaled] a menu the bot cannot leave
constexpr int kMaxShopTaps = 120;        // a shop visit that goes nowhere ends
constexpr int kMaxGoldVideoTaps = 600;   // frames spent on the +1000 video before going without

bool IsLevelScene(const std::string& scene) {
    return scene.rfind("Level_", 0) == 0;
}

bool Shown(const engine::ObjectRef& o) {
    const engine::SceneObject* obj = o.get();
    return obj && obj->activeInHierarchy();
}

template <class C>
bool Running(const engine::ObjectRef& o) {
    const engine::SceneObject* obj = o.get();
    const C* c = obj ? obj->GetComponent<C>() : nullptr;
    return c && c->enabled();
}

}  // namespace

const char* VideosName(Videos v) {
    switch (v) {
        case Videos::None:
            return "none";
        case Videos::Some:
            return "some";
        case Videos::All:
            break;
    }
    return "all";
}

std::optional<Videos> VideosOfName(std::string_view name) {
    for (Videos v : {Videos::None, Videos::Some, Videos::All})
        if (name == VideosName(v)) return v;
    return std::nullopt;
}

DemoBot::DemoBot(engine::Engine& engine, Options options, std::ostream& out)
    : engine_(engine), options_(options), out_(out), random_(options.seed) {}

double DemoBot::GameTime() const {
    return engine_.time().time;
}

const std::vector<engine::Button*>& DemoBot::Buttons() const {
    if (!buttonsFresh_) {
        buttons_ = engine_.FindObjectsOfType<engine::Button>();
        buttonsFresh_ = true;
    }
    return buttons_;
}

std::vector<glm::vec3> DemoBot::ZombiesOnRoad() const {
    std::vector<glm::vec3> out;
    if (!engine_.GetSystem<engine::Pools>()) return out;
    for (engine::SceneObject* o : engine::Pools::Get(engine_).Spawned("Zombies"))
        if (o->GetComponent<battle::ZombieController>()) out.push_back(o->position());
    return out;
}

size_t DemoBot::ZombiesAttacking() const {
    size_t n = 0;
    if (!engine_.GetSystem<engine::Pools>()) return n;
    for (engine::SceneObject* o : engine::Pools::Get(engine_).Spawned("Zombies")) {
        const auto* z = o->GetComponent<battle::ZombieController>();
        n += z && z->attacking() ? 1 : 0;
    }
    return n;
}

std::optional<glm::vec2> DemoBot::ButtonPoint(std::string_view handler) const {
    for (engine::Button* b : Buttons()) {
        if (b->handlerName() != handler || !b->bound()) continue;
        if (std::optional<glm::vec2> p = TapPointOf(engine_, *b)) return p;
    }
    return std::nullopt;
}

void DemoBot::Tap(glm::vec2 screenPixel) {
    engine::Input::Get(engine_).QueueTap(screenPixel);
    settleFrames_ = kSettleFrames;
}

bool DemoBot::TapButton(std::string_view handler) {
    if (Busy()) return false;
    const std::optional<glm::vec2> p = ButtonPoint(handler);
    if (!p) return false;
    Tap(*p);
    return true;
}

bool DemoBot::Busy() const {
    return settleFrames_ > 0 || !engine::Input::Get(engine_).idle();
}

int DemoBot::RewardedRequests() const {
    int n = 0;
    for (const engine::ShowRecord& r : engine::MediationSdk::Get(engine_).ShowRequests())
        n += r.kind == engine::AdKind::RewardedVideo && r.accepted ? 1 : 0;
    return n;
}

bool DemoBot::Step() {
    if (!stopReason_.empty()) return false;
    if (settleFrames_ > 0) --settleFrames_;
    buttonsFresh_ = false;
    if (engine_.sceneLoadPending()) return true;
    const std::string& scene = engine_.activeScene();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = engine_.time().unscaledTime;
        if (IsLevelScene(scene)) {
            phase_ = Phase::Battle;
            // Nothing is bought and the hit points stay put until the level ends.
            const data::UserData user = data::DataController::LoadUserData();
            level_ = user.level;
            goldBefore_ = user.gold;
            maxHp_ = user.hp;
            bestGun_ = -1;
            for (size_t i = 0; i < user.listGun.size(); ++i)
                if (user.listGun[i].bought) bestGun_ = static_cast<int>(i);
            levelStart_ = GameTime();
            nextTap_ = nextSupport_ = levelStart_;
            resultSince_ = -1;
            askedDouble_ = reported_ = false;
            seen_.clear();
            canonPeriods_ = airPeriods_ = lockedUses_ = 0;
            canonWasOn_ = airWasOn_ = canonWasLocked_ = airWasLocked_ = tutorialWasUp_ = false;
        } else if (scene == "MainHome") {
            phase_ = Phase::Home;
            shopped_ = false;
            shopTaps_ = 0;
        }
    }
    if (!IsLevelScene(scene) && engine_.time().unscaledTime - sceneSince_ > kMaxMenuSeconds) {
        stopReason_ = "stalled";
        return false;
    }
    // An ad over the game leaves nothing to tap until it closes.
    if (engine::MediationSdk::Get(engine_).IsShowing()) return true;
    if (scene == "MainHome") {
        OnHome();
    } else if (IsLevelScene(scene)) {
        // The result screen stays until the scene changes: looked for only until it shows.
        if (phase_ != Phase::Result && CanTap("UIEndGameManager.PressButtonHome")) phase_ = Phase::Result;
        if (phase_ == Phase::Result) {
            OnResult();
        } else {
            WatchSupport();
            OnBattle();
            if (GameTime() - levelStart_ > options_.maxLevelSeconds) stopReason_ = "stalled";
        }
    }
    return stopReason_.empty();
}

void DemoBot::OnHome() {
    if (Busy()) return;
    // The daily gift first, as a player would when the popup greets them.
    if (TapButton("UIDailyLogin.PressButtonClaim") || TapButton("UIDailyLogin.PressButtonCloseDailyLogin")) return;
    // Every level won: Play only says "Comming Soon!", so the run is over, and not a failure.
    if (data::DataController::GetLevel() > data::Content::Get(engine_).tables.MaxLevel()) {
        FinishCampaign();
        return;
    }
    if (GoldVideoStep()) return;
    if (!shopped_) {
        if (!options_.idle && shopTaps_ < kMaxShopTaps && ShopStep()) {
            ++shopTaps_;
            return;
        }
        shopped_ = true;
    }
    // Back from the shop tab to the home tab, where Play is.
    if (!CanTap("UIHomeManager.PressButtonPlay") && TapButton("UIHomeManager.PressButtonHome")) return;
    TapButton("UIHomeManager.PressButtonPlay");
}

// After a defeat: the home screen's +1000 gold video (its offer panel, the video, closing the
// panel). True while it takes this frame's tap or waits for a video to be ready.
bool DemoBot::GoldVideoStep() {
    if (goldVideo_ == GoldVideo::Done) return false;
    if (++goldVideoTries_ > kMaxGoldVideoTaps) {
        goldVideo_ = GoldVideo::Done;
        return false;
    }
    if (goldVideo_ == GoldVideo::Watched) {
        if (TapButton("UIHomeManager.PressButtonCloseVideoGold")) goldVideo_ = GoldVideo::Done;
        return goldVideo_ != GoldVideo::Done || Busy();
    }
    if (!CanTap("UIHomeManager.PressButtonVideo")) {
        // The offer panel opens from level 2 on; at level 1 the button only sounds.
        if (data::DataController::GetLevel() <= 1) {
            goldVideo_ = GoldVideo::Done;
            return false;
        }
        TapButton("UIHomeManager.PressButtonVideoGold");
        return true;
    }
    if (engine::MediationSdk::Get(engine_).IsRewardedVideoAvailable() && TapButton("UIHomeManager.PressButtonVideo"))
        goldVideo_ = GoldVideo::Watched;
    return true;
}

void DemoBot::FinishCampaign() {
    stopReason_ = "table";
    out_ << "campaign finished: all " << data::Content::Get(engine_).tables.MaxLevel() << " levels won" << std::endl;
}

// Between levels: a new gun as soon as one is affordable, otherwise upgrades of the best gun owned,
// keeping enough back when the next gun is one level away, unless the last level was lost.
DemoBot::ShopChoice DemoBot::Choose() const {
    ShopChoice choice;
    data::UserData user = data::DataController::LoadUserData();
    int best = -1;
    int nextToBuy = -1;
    for (size_t i = 0; i < user.listGun.size(); ++i) {
        if (user.listGun[i].bought) {
            best = static_cast<int>(i);
        } else if (nextToBuy < 0) {
            nextToBuy = static_cast<int>(i);
        }
    }
    if (nextToBuy >= 0 && user.gold >= user.listGun[static_cast<size_t>(nextToBuy)].price) {
        choice.buy = nextToBuy;
        return choice;
    }
    if (best < 0) return choice;
    const data::GunData& gun = user.listGun[static_cast<size_t>(best)];
    if (gun.level >= screens::UIEquipManager::kMaxGunLevel) return choice;
    // Saving when the next level's bonus would buy the next gun; never after a defeat, when the
    // gold goes into the gun in hand to get past the level.
    const bool saving = defeatsInARow_ == 0 && nextToBuy >= 0 &&
                        user.gold + data::DataController::GetBonusGold(user.level) >=
                            user.listGun[static_cast<size_t>(nextToBuy)].price;
    if (!saving && user.gold >= data::DataController::GetGoldUpdateGun(gun.level, best)) choice.upgrade = best;
    return choice;
}

// One tap of a shop visit: open the gun tab, page to the gun, buy or upgrade it. False when
// there is nothing (more) worth buying.
bool DemoBot::ShopStep() {
    const ShopChoice c = Choose();
    const int gun = c.buy >= 0 ? c.buy : c.upgrade;
    if (gun < 0) return false;
    const screens::UIEquipManager* shop = screens::UIEquipManager::Recorded(engine_);
    if (!shop || !CanTap("UIEquipManager.PressButtonNext")) return TapButton("UIHomeManager.PressButtonEquip");
    if (shop->_currentGunIndex != gun) return TapButton("UIEquipManager.PressButtonNext");
    return TapButton(c.buy >= 0 ? "UIEquipManager.PressButtonBuy" : "UIEquipManager.PressButtonUpgrade");
}

// Counts the support periods as they start, and those that started through a shown lock
// (the tutorial panels' own buttons excepted): the latter must never happen.
void DemoBot::WatchSupport() {
    const screens::UIInGameManager* hud = screens::UIInGameManager::Recorded(engine_);
    const battle::InGameManager* battleFlow = battle::InGameManager::Recorded(engine_);
    if (!hud || !battleFlow) return;
    const bool canonOn = Running<battle::CanonController>(battleFlow->Canon1);
    const bool airOn = Running<battle::AirCraftController>(battleFlow->airCraft);
    if (canonOn && !canonWasOn_) {
        ++canonPeriods_;
        if (canonWasLocked_ && !tutorialWasUp_) ++lockedUses_;
    }
    if (airOn && !airWasOn_) {
        ++airPeriods_;
        if (airWasLocked_ && !tutorialWasUp_) ++lockedUses_;
    }
    canonWasOn_ = canonOn;
    airWasOn_ = airOn;
    canonWasLocked_ = Shown(hud->lockCanon);
    airWasLocked_ = Shown(hud->lockAircraft);
    tutorialWasUp_ = Shown(hud->pLv2Tutorial) || Shown(hud->pLv3Tutorial);
}

void DemoBot::OnBattle() {
    const double now = GameTime();
    if (seen_.empty() || now - seen_.back().time >= kLookEvery) {
        seen_.push_back(Sight{now, ZombiesOnRoad()});
        while (seen_.size() > 2 && seen_[1].time <= now - kReaction) seen_.pop_front();
    }
    if (Busy()) return;
    // Tutorial panels and the pause panel stop the game until their button is tapped.
    if (TapButton("UIInGameManager.PressButtonCanonTutorial") ||
        TapButton("UIInGameManager.PressButtonAirCraftTutorial") || TapButton("UIInGameManager.PressButtonContinue"))
        return;
    if (options_.idle) return;
    const size_t zombies = seen_.back().zombies.size();
    if (zombies > 0 && now >= nextSupport_) {
        nextSupport_ = now + kSupportEvery;
        UseSupport(zombies);
        if (Busy()) return;
    }
    if (zombies > 0 && now >= nextTap_ && options_.tapRate > 0) {
        std::uniform_real_distribution<double> rhythm(1.0 - kTapJitter, 1.0 + kTapJitter);
        nextTap_ = now + rhythm(random_) / options_.tapRate;
        TapZombie();
    }
}

void DemoBot::UseSupport(size_t zombies) {
    // The best gun owned goes in the gunner's hands first.
    const battle::PlayerController* player = battle::PlayerController::Existing(engine_);
    if (player && bestGun_ >= 0 && player->currentGunIndex() != bestGun_ &&
        TapButton("UIInGameManager.PressButtonSwitchGun"))
        return;
    const battle::InGameManager* battleFlow = battle::InGameManager::Recorded(engine_);
    if (!battleFlow) return;
    const bool canonOn = Running<battle::CanonController>(battleFlow->Canon1);
    const bool airOn = Running<battle::AirCraftController>(battleFlow->airCraft);
    if (zombies < kCrowdForSupport || canonOn || airOn) return;
    if (TapButton("UIInGameManager.PressButtonCanon") || TapButton("UIInGameManager.PressButtonAirCraft")) return;
    // A video only when the gunner is in trouble: a crowd at the line, or hurt with more coming.
    if (options_.videos != Videos::All) return;
    const int hp = player ? player->hp : 0;
    const bool hurt = static_cast<float>(hp) < kHurtForVideo * static_cast<float>(maxHp_);
    if (ZombiesAttacking() < kCrowdForVideo && !hurt) return;
    if (!engine::MediationSdk::Get(engine_).IsRewardedVideoAvailable()) return;
    if (TapButton("UIInGameManager.PressButtonVideoCanon")) return;
    TapButton("UIInGameManager.PressButtonVideoAirCraft");
}

// Taps where the nearest zombie in reach was a reaction time ago, off by a fingertip.
void DemoBot::TapZombie() {
    engine::Camera* cam = engine::Camera::Main(engine_);
    engine::SceneObject* player = engine_.FindWithTag("Player");
    if (!cam || !player || seen_.empty()) return;
    const Sight* sight = &seen_.front();
    for (const Sight& s : seen_)
        if (s.time <= GameTime() - kReaction) sight = &s;
    const engine::ScreenSize size = engine_.screen();
    const glm::vec3 from = player->position();
    float bestDistance = std::numeric_limits<float>::max();
    glm::vec3 best{0.0f};
    for (const glm::vec3& p : sight->zombies) {
        if (p.z > kTapReachZ) continue;
        const glm::vec3 s = cam->WorldToScreenPoint(p + glm::vec3(0.0f, 1.0f, 0.0f));
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(size.width) ||
            s.y > static_cast<float>(size.height))
            continue;
        const float d = glm::length(p - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    if (bestDistance == std::numeric_limits<float>::max()) return;
    const glm::vec3 s = cam->WorldToScreenPoint(best + glm::vec3(0.0f, 1.0f, 0.0f));
    std::normal_distribution<float> spread(0.0f, kAimError * static_cast<float>(size.height) / 1920.0f);
    const glm::vec2 at(s.x + spread(random_), s.y + spread(random_));
    // A finger on a HUD widget would press it instead: the player taps the road only.
    if (engine::RaycastTargetAt(engine_, at)) return;
    Tap(at);
}

void DemoBot::OnResult() {
    const double real = engine_.time().unscaledTime;
    if (resultSince_ < 0) resultSince_ = real;
    if (real - resultSince_ < kResultLinger || Busy()) return;
    const data::GameResultData result = data::DataController::LoadGameResultData();
    if (!askedDouble_) {
        askedDouble_ = true;
        // The double bonus is worth a video after a win.
        if (result.win && options_.videos != Videos::None && !options_.idle &&
            TapButton("UIEndGameManager.PressButtonVideo"))
            return;
    }
    if (!reported_) {
        reported_ = true;
        ReportLevel(result.win, result.numOfZombiesDead);
        if (!stopReason_.empty()) return;
    }
    if (result.win) {
        // Home to spend the gold when the shop has something worth it, straight on otherwise.
        const ShopChoice c = options_.idle ? ShopChoice{} : Choose();
        if ((c.buy >= 0 || c.upgrade >= 0) && TapButton("UIEndGameManager.PressButtonHome")) return;
        if (!TapButton("UIEndGameManager.PressButtonNext")) stopReason_ = "table";
    } else if (!TapButton("UIEndGameManager.PressButtonHome")) {
        TapButton("UIEndGameManager.PressButtonReplay");
    }
}

void DemoBot::ReportLevel(bool win, int killed) {
    ++levelsPlayed_;
    const std::vector<data::waveSheet> waves = data::Content::Get(engine_).tables.WavesOfLevel(level_);
    int total = 0;
    for (const data::waveSheet& w : waves) total += w.total;
    const nlohmann::json battle = engine::StateReport::Get(engine_).Read("battle");
    int wavesReached = win ? static_cast<int>(waves.size()) : 0;
    if (!win && battle.is_object() && battle.contains("wave")) wavesReached = battle["wave"].get<int>() + 1;
    char line[320];
    std::snprintf(line, sizeof line,
                  "level %d: waves %d/%zu, zombies %d/%d, %s, gold %d (%+d), %.1f s, cannon %d, air %d, videos %d, "
                  "locked %d",
                  level_, wavesReached, waves.size(), killed, total, win ? "win" : "defeat",
                  data::DataController::GetGold(), data::DataController::GetGold() - goldBefore_,
                  GameTime() - levelStart_, canonPeriods_, airPeriods_, RewardedRequests() - videosBefore_,
                  lockedUses_);
    out_ << line << std::endl;
    // The videos of the level and of the visit home before it.
    videosBefore_ = RewardedRequests();
    if (win) {
        ++wins_;
        defeatsInARow_ = 0;
    } else {
        if (firstDefeat_ == 0) firstDefeat_ = level_;
        if (++defeatsInARow_ >= options_.maxDefeatsInARow) stopReason_ = "defeats";
        if (options_.videos != Videos::None && !options_.idle) {
            goldVideo_ = GoldVideo::Due;
            goldVideoTries_ = 0;
        }
    }
    if (win && level_ >= data::Content::Get(engine_).tables.MaxLevel()) {
        FinishCampaign();
    } else if ((options_.levels > 0 && levelsPlayed_ >= options_.levels) ||
               (win && options_.toLevel > 0 && level_ >= options_.toLevel)) {
        stopReason_ = "levels";
    }
}

}  // namespace app
