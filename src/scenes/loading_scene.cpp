#include "scenes/loading_scene.h"

#include <utility>
#include <vector>

#include "data/character_manager.h"
#include "data/content.h"
#include "data/gun_manager.h"
#include "data/load_scene_manager.h"
#include "screens/ui_load_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/models.h"

namespace scenes {
namespace {

std::vector<std::pair<std::string, LoadingSceneExtra>>& Extras() {
    static std::vector<std::pair<std::string, LoadingSceneExtra>> extras;
    return extras;
}

void BuildCatalogues(engine::Engine& e, const Content& content) {
    engine::SceneObject& guns = e.CreateObject("GunManager");
    GunManager& gunManager = guns.AddComponent<GunManager>();
    gunManager.gunDatas = content.guns;
    gunManager.gunModels = GunModelList(content.guns);

    engine::SceneObject& characters = e.CreateObject("CharacterManager");
    characters.AddComponent<CharacterManager>().characterModels = CharacterModelList(content.skinModels);
}

// A dark screen with a bar across the lower third, filled from the left.
void BuildCanvas(engine::Engine& e) {
    engine::SceneObject& canvasObject = e.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::RectTransform>();

    engine::SceneObject& background = e.CreateObject("Background", &canvasObject);
    background.AddComponent<engine::RectTransform>().Stretch();
    background.AddComponent<engine::Image>().color = {0.08f, 0.09f, 0.1f, 1.0f};

    engine::SceneObject& frame = e.CreateObject("ProgressFrame", &canvasObject);
    auto& frameRect = frame.AddComponent<engine::RectTransform>();
    frameRect.anchorMin = frameRect.anchorMax = {0.5f, 0.25f};
    frameRect.sizeDelta = {800.0f, 48.0f};
    frame.AddComponent<engine::Image>().color = {0.2f, 0.2f, 0.22f, 1.0f};

    engine::SceneObject& line = e.CreateObject("ProgressLine", &frame);
    line.AddComponent<engine::RectTransform>().Stretch({6.0f, 6.0f}, {-6.0f, -6.0f});
    engine::Image& lineImage = line.AddComponent<engine::Image>();
    lineImage.color = {0.95f, 0.7f, 0.15f, 1.0f};
    lineImage.fillMethod = engine::FillMethod::Horizontal;
    lineImage.SetFillAmount(0.0f);

    canvasObject.AddComponent<UILoadScene>().iProgressLine = engine::Ref<engine::Image>(lineImage);
}

}  // namespace

void RegisterLoadingSceneExtra(const std::string& name, LoadingSceneExtra build) {
    for (auto& [existing, builder] : Extras()) {
        if (existing == name) {
            builder = std::move(build);
            return;
        }
    }
    Extras().emplace_back(name, std::move(build));
}

void ClearLoadingSceneExtras() { Extras().clear(); }

void BuildLoadingScene(engine::Engine& e) {
    if (!Content::Global().loaded) {
        std::string error;
        if (!LoadContent(DefaultContentFolder(), error)) engine::Log::Error(error);
    }
    BuildCatalogues(e, Content::Global());
    for (auto& [name, build] : Extras()) build(e);
    auto& manager = e.CreateObject("LoadSceneManager").AddComponent<LoadSceneManager>();
    BuildCanvas(e);
    manager.onProgress = [](float fill) { UILoadScene::Instance().ChangeProgressLine(fill); };
}

}  // namespace scenes
