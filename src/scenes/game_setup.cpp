#include "scenes/game_setup.h"

#include <filesystem>

#include "ads/ads_setup.h"
#include "data/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/state_report.h"
#include "platform/device/device.h"
#include "platform/device/screen_insets.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/pool/pools.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "platform/store/save_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/gun_pictures.h"
#include "scenes/home_scene.h"
#include "scenes/level_scene.h"
#include "scenes/loading_scene.h"
#include "scenes/scene_registry.h"
#include "screens/game_sounds.h"
#include "screens/screen_layouts.h"
#include "telemetry/telemetry_setup.h"

namespace scenes {
namespace {

// The simulated SDKs run in real time and deliver their events on the main thread.
class SdkPump : public engine::System {
public:
    void BeginFrame(engine::Engine& e) override {
        // The banner keeps off the notch and the home indicator, as a phone's SDK places it, and
        // so does the user interface's anchoring.
        const engine::ScreenInsets& insets = engine::ScreenInsets::Of(e);
        engine::MediationSdk::Get(e).SetSafeEdges(insets.top, insets.bottom);
        engine::SafeEdges::Of(e) = {insets.top, insets.bottom};
        engine::MediationSdk::Get(e).Tick(e.time().unscaledDeltaTime);
        engine::AttributionSdk::Get(e).Tick();
    }
};

void RegisterStoreReporters(engine::Engine& engine) {
    engine::StateReport& report = engine::StateReport::Get(engine);
    report.Register("store", [&engine] {
        nlohmann::json out = nlohmann::json::object();
        engine::SaveStore saves(engine::Database::Get(engine));
        for (const std::string& key : saves.Keys()) {
            engine::LoadResult r = saves.Load(key);
            if (r.status.ok) out[key] = r.value;
        }
        return out;
    });
    report.Register("prefs", [&engine] { return engine::PrefStore(engine::Database::Get(engine)).Entries(); });
    report.Register("ads", [&engine] {
        nlohmann::json ads = engine::MediationSdk::Get(engine).ToJson();
        // Where the banner covers the screen ([x, y, w, h], origin bottom-left), null while hidden.
        ads["bannerRect"] = nullptr;
        if (const std::optional<engine::BannerRect> b = engine::MediationSdk::Get(engine).BannerRectOn(engine.screen()))
            ads["bannerRect"] = {b->x, b->y, b->width, b->height};
        ads["attribution"] = engine::AttributionSdk::Get(engine).ToJson();
        // Which button asked, with its level: the network itself only sees placement names.
        nlohmann::json manager = ads::ManagerState(engine);
        if (!manager.is_null()) ads["manager"] = manager;
        return ads;
    });
}

}  // namespace

bool InstallGame(engine::Engine& engine, const GameOptions& options, std::string& error) {
    // The authored tables first: their settings.json gives the defaults a settings file overrides.
    const std::filesystem::path content =
        options.contentDir.empty() ? data::DefaultContentFolder() : std::filesystem::path(options.contentDir);
    if (!data::LoadContent(engine, content, error)) return false;
    // A layout naming a field or handler no screen has stops start-up, not a screen later on.
    screens::SetLayoutFolder(engine, content / "layouts");
    if (options.checkLayoutsWhileLoading) {
        AddLoadingBarTask(engine, [layouts = content / "layouts"](engine::Engine& e) {
            std::string why;
            if (screens::CheckLayouts(layouts, why)) return;
            engine::Log::Error(why);
            e.RequestQuit(1);
        });
    } else if (!screens::CheckLayouts(content / "layouts", error)) {
        return false;
    }
    if (!options.settingsFile.empty() && !engine::Settings::Get(engine).LoadFile(options.settingsFile, error))
        return false;
    engine::Device::Get(engine) = engine::Device::Detect(engine, options.dataDir);
    // A store that cannot be opened is logged and the game runs on without saves.
    engine::Database::Get(engine).Open(engine::Device::Get(engine).dataFolder);

    // Input first: every later facility sees the frame's pointer.
    engine::Input::Get(engine);
    engine::UiSystem::Of(engine);
    engine::Pools::Get(engine);
    // A project setting: shots answer zombies, obstacles and the ground, never one another.
    engine::PhysicsWorld::Get(engine).SetLayerCollision(kShotLayer, kShotLayer, false);
    engine.AddSystem<SdkPump>();
    RegisterStoreReporters(engine);
    screens::RegisterGameSounds(engine);
    // The publisher's persistent objects wake in the first scene: the event log before the ad
    // manager, which writes through it.
    RegisterLoadingSceneExtra(engine, "telemetry", telemetry::BuildLoadingSceneObjects);
    RegisterLoadingSceneExtra(engine, "ads", ads::BuildLoadingSceneObjects);
    // The shop's gun pictures are drawn off screen in a frame of the bar, not in the home's first.
    AddLoadingBarTask(engine, [](engine::Engine& e) {
        const std::vector<data::GunData>& guns = data::Content::Get(e).guns;
        RegisterGunPictures(e, guns, [&guns](size_t i) { return kGunPicturePrefix + guns[i].gunName; });
    });
    RegisterScenes(engine);
    return true;
}

}  // namespace scenes
