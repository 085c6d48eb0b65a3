#include "app/demo_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "data/content.h"
#include "data/data_controller.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "platform/input/input.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

constexpr double kTapEvery = 0.35;      // [Units: s of game time] a calm player, not a macro
constexpr double kSupportEvery = 1.0;   // how often the bot looks at the support buttons
constexpr double kResultLinger = 1.0;   // [Units: s, unscaled] reads the result screen first
constexpr double kMaxMenuSeconds = 120;  // [Units: s, unscaled] a menu the bot cannot leave

bool IsLevelScene(const std::string& scene) { return scene.rfind("Level_", 0) == 0; }

}  // namespace

DemoBot::DemoBot(engine::Engine& engine, Options options, std::ostream& out)
    : engine_(engine), options_(options), out_(out) {}

double DemoBot::GameTime() const { return engine_.time().time; }

bool DemoBot::Clickable(const std::string& handler) const {
    return engine::UiSystem::Of(engine_).FindButton(handler) != nullptr;
}

bool DemoBot::Press(const std::string& handler) { return engine::UiSystem::Of(engine_).Press(handler); }

bool DemoBot::Step() {
    if (!stopReason_.empty()) return false;
    if (engine_.sceneLoadPending()) return true;
    const std::string& scene = engine_.activeScene();
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = engine_.time().unscaledTime;
        if (IsLevelScene(scene)) {
            phase_ = Phase::Battle;
            level_ = DataController::GetLevel();
            goldBefore_ = DataController::GetGold();
            levelStart_ = GameTime();
            nextTap_ = nextSupport_ = levelStart_;
            resultSince_ = -1;
            askedDouble_ = reported_ = false;
        } else if (scene == "MainHome") {
            phase_ = Phase::Home;
            shopped_ = false;
        }
    }
    if (!IsLevelScene(scene) && engine_.time().unscaledTime - sceneSince_ > kMaxMenuSeconds) {
        stopReason_ = "stalled";
        return false;
    }
    if (scene == "MainHome") {
        OnHome();
    } else if (IsLevelScene(scene)) {
        if (Clickable("UIEndGameManager.PressButtonHome")) phase_ = Phase::Result;
        if (phase_ == Phase::Result) {
            OnResult();
        } else {
            OnBattle();
            if (GameTime() - levelStart_ > options_.maxLevelSeconds) stopReason_ = "stalled";
        }
    }
    return stopReason_.empty();
}

void DemoBot::OnHome() {
    // The daily gift first, as a player would when the popup greets them.
    if (Press("UIDailyLogin.PressButtonClaim")) return;
    if (!shopped_) {
        if (!options_.idle) Shop();
        shopped_ = true;
        return;
    }
    Press("UIHomeManager.PressButtonPlay");
}

// Between levels: a new gun as soon as one is affordable, otherwise upgrades of the best gun owned,
// keeping enough back when the next gun is nearly within reach.
DemoBot::ShopChoice DemoBot::Choose() {
    ShopChoice choice;
    UserData user = DataController::LoadUserData();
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
    const GunData& gun = user.listGun[static_cast<size_t>(best)];
    if (gun.level >= 15) return choice;
    const bool saving = nextToBuy >= 0 && user.gold * 2 >= user.listGun[static_cast<size_t>(nextToBuy)].price;
    if (!saving && user.gold >= DataController::GetGoldUpdateGun(gun.level, best)) choice.upgrade = best;
    return choice;
}

bool DemoBot::WantsToShop() {
    const ShopChoice c = Choose();
    return c.buy >= 0 || c.upgrade >= 0;
}

void DemoBot::Shop() {
    for (int guard = 0; guard < 64; ++guard) {
        const ShopChoice c = Choose();
        if (c.buy >= 0) {
            if (!DataController::BuyGun(c.buy)) return;
        } else if (c.upgrade < 0 || !DataController::UpgradeGun(c.upgrade)) {
            return;
        }
    }
}

void DemoBot::OnBattle() {
    const double now = GameTime();
    // The bot looks at the battle as often as a player would, not every frame.
    if (now < nextTap_ && now < nextSupport_ && engine_.time().timeScale > 0) return;
    // Tutorial panels stop the game until their button is pressed.
    if (Press("UIInGameManager.PressButtonCanonTutorial") || Press("UIInGameManager.PressButtonAirCraftTutorial")) return;
    if (Press("UIInGameManager.PressButtonContinue")) return;
    nlohmann::json state = nlohmann::json::object();
    state["zombies"] = engine::StateReport::Get("zombies");
    state["player"] = engine::StateReport::Get("player");
    if (options_.idle) return;
    const bool zombiesNear = state.contains("zombies") && state["zombies"].is_array() && !state["zombies"].empty();
    if (zombiesNear && now >= nextSupport_) {
        nextSupport_ = now + kSupportEvery;
        // The best gun owned goes in the gunner's hands first.
        if (state.contains("player") && state["player"].contains("gun")) {
            UserData user = DataController::LoadUserData();
            int bestGun = -1;
            for (size_t i = 0; i < user.listGun.size(); ++i)
                if (user.listGun[i].bought) bestGun = static_cast<int>(i);
            if (bestGun >= 0 && state["player"]["gun"] != bestGun) Press("UIInGameManager.PressButtonSwitchGun");
        }
        if (state["zombies"].size() >= 3) {
            if (!Press("UIInGameManager.PressButtonCanon")) Press("UIInGameManager.PressButtonAirCraft");
        }
    }
    if (zombiesNear && now >= nextTap_) {
        nextTap_ = now + kTapEvery;
        TapNearestZombie(state);
    }
}

void DemoBot::TapNearestZombie(const nlohmann::json& state) {
    engine::Camera* cam = engine::Camera::Main();
    engine::SceneObject* player = engine_.FindWithTag("Player");
    if (!cam || !player) return;
    const glm::vec3 from = player->position();
    float bestDistance = std::numeric_limits<float>::max();
    glm::vec3 best{0.0f};
    for (const nlohmann::json& z : state["zombies"]) {
        if (!z.contains("pos") || !z["pos"].is_array() || z["pos"].size() != 3) continue;
        glm::vec3 p(z["pos"][0].get<float>(), z["pos"][1].get<float>(), z["pos"][2].get<float>());
        const float d = glm::length(p - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    if (bestDistance == std::numeric_limits<float>::max()) return;
    const glm::vec3 s = cam->WorldToScreenPoint(best + glm::vec3(0.0f, 1.0f, 0.0f));
    const engine::ScreenSize size = engine_.screen();
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(size.width) || s.y > static_cast<float>(size.height))
        return;
    engine::Input::Get().QueueTap({s.x, s.y});
}

void DemoBot::OnResult() {
    const double real = engine_.time().unscaledTime;
    if (resultSince_ < 0) resultSince_ = real;
    if (real - resultSince_ < kResultLinger) return;
    // A video in progress keeps the result screen up until it closes.
    if (engine::MediationSdk::Get().IsShowing()) return;
    const GameResultData result = DataController::LoadGameResultData();
    if (!askedDouble_) {
        askedDouble_ = true;
        // The double bonus is worth a video after a win.
        if (result.win && !options_.idle && Press("UIEndGameManager.PressButtonVideo")) return;
    }
    if (!reported_) {
        reported_ = true;
        ReportLevel(result.win, result.numOfZombiesDead);
        if (!stopReason_.empty()) return;
    }
    if (result.win) {
        // Home to spend the gold when the shop has something worth it, straight on otherwise.
        if (!options_.idle && WantsToShop() && Press("UIEndGameManager.PressButtonHome")) return;
        if (!Press("UIEndGameManager.PressButtonNext")) stopReason_ = "table";
    } else if (!Press("UIEndGameManager.PressButtonHome")) {
        Press("UIEndGameManager.PressButtonReplay");
    }
}

void DemoBot::ReportLevel(bool win, int killed) {
    ++levelsPlayed_;
    const std::vector<waveSheet> waves = Content::Global().tables.WavesOfLevel(level_);
    int total = 0;
    for (const waveSheet& w : waves) total += w.total;
    const nlohmann::json battle = engine::StateReport::Get("battle");
    int wavesReached = win ? static_cast<int>(waves.size()) : 0;
    if (!win && battle.is_object() && battle.contains("wave")) wavesReached = battle["wave"].get<int>() + 1;
    char line[256];
    std::snprintf(line, sizeof line, "level %d: waves %d/%zu, zombies %d/%d, %s, gold %d (%+d), %.1f s", level_,
                  wavesReached, waves.size(), killed, total, win ? "win" : "defeat", DataController::GetGold(),
                  DataController::GetGold() - goldBefore_, GameTime() - levelStart_);
    out_ << line << std::endl;
    if (win) {
        ++wins_;
        defeatsInARow_ = 0;
    } else if (++defeatsInARow_ >= options_.maxDefeatsInARow) {
        stopReason_ = "defeats";
    }
    if (options_.levels > 0 && levelsPlayed_ >= options_.levels) stopReason_ = "levels";
    if (win && level_ >= Content::Global().tables.MaxLevel()) stopReason_ = "table";
}

}  // namespace app
