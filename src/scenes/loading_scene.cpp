/*
 * Builds the start scene and spreads slow preparation over the frames in which the bar fills.
 * Extras and bar tasks wait in a list held by the engine's state. The build makes sure content is
 * loaded, creates the catalogues, runs the extras, then sets up the controller and its canvas.
 * From then on the controller's progress callback moves the bar and does one piece of work per
 * call. Extras must be registered before the build, while bar tasks are looked up afresh on each
 * call and may be added later.
 */
#include "scenes/loading_scene.h"

#include <iterator>
#include <utility>
#include <vector>

#include "data/character_manager.h"
#include "data/content.h"
#include "data/gun_manager.h"
#include "data/load_scene_manager.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "scenes/home_scene.h"
#include "scenes/models.h"
#include "screens/screen_layouts.h"
#include "screens/ui_load_scene.h"

namespace scenes {
namespace {

// The extras of one run: the engine's (Engine::State).
struct ExtraList {
    // A vector and not a map, because build order is registration order.
    std::vector<std::pair<std::string, LoadingSceneExtra>> extras;
    // Tasks stay here after they run, so a second loading scene runs them again from the first.
    std::vector<LoadingSceneExtra> barTasks;
};

std::vector<std::pair<std::string, LoadingSceneExtra>>& Extras(engine::Engine& e) {
    return e.State<ExtraList>().extras;
}

void BuildCatalogues(engine::Engine& e, const data::Content& content) {
    engine::SceneObject& guns = e.CreateObject("GunManager");
    data::GunManager& gunManager = guns.AddComponent<data::GunManager>();
    gunManager.gunDatas = content.guns;
    gunManager.gunModels = GunModelList(e, content.guns);

    engine::SceneObject& characters = e.CreateObject("CharacterManager");
    characters.AddComponent<data::CharacterManager>().characterModels = CharacterModelList(e, content.skinModels);
}

// The game's mark: a gold badge with a road running up it under a gun sight.
void RegisterSprites(engine::Engine& e) {
    using engine::SpriteLibrary;
    using engine::SpriteShape;
    SpriteLibrary::Get(e).Register("logo_badge", {.fill = {1.0f, 0.78f, 0.15f, 1.0f},
                                                  .outline = {0.55f, 0.36f, 0.02f, 1.0f},
                                                  .outlineWidth = 0.04f,
                                                  .cornerRadius = 0.28f,
                                                  .shadow = {0, 0, 0, 0.5f}});
    SpriteLibrary::Get(e).Register("logo_road", {.shape = SpriteShape::Rect, .fill = {0.3f, 0.31f, 0.36f, 1.0f}});
    SpriteLibrary::Get(e).Register("logo_dash", {.shape = SpriteShape::Rect, .fill = {0.96f, 0.96f, 0.92f, 1.0f}});
    // The clear fill leaves just the red ring and the plus sign, so whatever lies behind shows
    // through.
    SpriteLibrary::Get(e).Register("logo_sight", {.shape = SpriteShape::Circle,
                                                  .fill = {0, 0, 0, 0},
                                                  .outline = {0.9f, 0.15f, 0.12f, 1.0f},
                                                  .outlineWidth = 0.08f,
                                                  .glyph = "+",
                                                  .glyphColor = {0.9f, 0.15f, 0.12f, 1.0f}});
}

void BuildCanvas(engine::Engine& e) {
    RegisterSprites(e);
    engine::SceneObject& canvasObject = e.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::RectTransform>();
    screens::UILoadScene& bar = canvasObject.AddComponent<screens::UILoadScene>();
    engine::ui::LayoutBindings bindings;
    bindings.Use(bar);
    screens::LoadLayout(e, canvasObject, "loading.json", bindings);
}

}  // namespace

void RegisterLoadingSceneExtra(engine::Engine& e, const std::string& name, LoadingSceneExtra build) {
    // A repeated name keeps its old place: after A, B and A again, the new A is still built before
    // B.
    for (auto& [existing, builder] : Extras(e)) {
        if (existing == name) {
            builder = std::move(build);
            return;
        }
    }
    Extras(e).emplace_back(name, std::move(build));
}

void ClearLoadingSceneExtras(engine::Engine& e) {
    // Bar tasks are a separate list and stay queued.
    Extras(e).clear();
}

void AddLoadingBarTask(engine::Engine& e, LoadingSceneExtra task) {
    e.State<ExtraList>().barTasks.push_back(std::move(task));
}

void BuildLoadingScene(engine::Engine& e) {
    if (!data::Content::Get(e).loaded) {
        std::string error;
        // A failed load is logged and the build goes on with whatever the content then holds.
        if (!data::LoadContent(e, data::DefaultContentFolder(), error)) engine::Log::Error(error);
    }
    BuildCatalogues(e, data::Content::Get(e));
    // An extra must not register or clear extras while it runs, since that would change the vector
    // under this loop.
    for (auto& [name, build] : Extras(e)) build(e);
    auto& manager = e.CreateObject("LoadSceneManager").AddComponent<data::LoadSceneManager>();
    BuildCanvas(e);
    // One home sound a frame, then one bar task a frame, none of it in the frame that builds this
    // scene: a frame longer than Time::kMaxFrame would stretch the bar.
    manager.onProgress = [&e, frame = size_t{0}](float fill) mutable {
        screens::UILoadScene::Instance(e).ChangeProgressLine(fill);
        if (frame > 0 && frame <= std::size(kHomeSounds)) engine::ClipLibrary::Get(e).Prepare(kHomeSounds[frame - 1]);
        const std::vector<LoadingSceneExtra>& tasks = e.State<ExtraList>().barTasks;
        // With N sounds, call 0 only moves the bar, calls 1 to N prepare sounds 0 to N-1, and call
        // N+1 runs task 0. The subtraction is unsigned and wraps to a huge value up to call N, so
        // the next line tests frame before it uses the index.
        const size_t task = frame - std::size(kHomeSounds) - 1;
        if (frame > std::size(kHomeSounds) && task < tasks.size()) tasks[task](e);
        ++frame;
    };
}

}  // namespace scenes
