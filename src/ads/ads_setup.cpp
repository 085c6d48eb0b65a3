/*
 * Creates the ad manager and the attribution object, each behind its own check so that a repeated
 * call adds only what is missing, and reports the manager's state as JSON.
 */
#include "ads/ads_setup.h"

#include "ads/apps_flyer_object_script.h"
#include "ads/iron_source_manager.h"
#include "platform/core/engine.h"

namespace ads {

void BuildLoadingSceneObjects(engine::Engine& engine) {
    if (IronSourceManager::Recorded() == nullptr && engine.FindObjectOfType<IronSourceManager>() == nullptr) {
        engine.CreateObject("IronSourceManager").AddComponent<IronSourceManager>();
    }
    if (engine.FindObjectOfType<AppsFlyerObjectScript>() == nullptr) {
        engine::SceneObject& object = engine.CreateObject("AppsFlyerObjectScript");
        object.AddComponent<AppsFlyerObjectScript>();
        engine.DontDestroyOnLoad(object);
    }
}

nlohmann::json ManagerState() {
    // A manager that is in the scene but not recorded still gives null.
    IronSourceManager* manager = IronSourceManager::Recorded();
    return manager != nullptr ? manager->ToJson() : nlohmann::json(nullptr);
}

}  // namespace ads
