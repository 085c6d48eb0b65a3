/*
 * Makes the two advertising objects of the loading scene when they are missing and reports the ad
 * manager's state as JSON. Creation and state both go by the manager recorded for the engine, so a
 * repeated scene visit keeps the one already running.
 */
#include "ads/ads_setup.h"

#include "ads/apps_flyer_object_script.h"
#include "ads/iron_source_manager.h"
#include "platform/core/engine.h"

namespace ads {

void BuildLoadingSceneObjects(engine::Engine& engine) {
    // Either sign of a manager is enough to skip creation: the recorded one or a component found
    // in the scene.
    if (IronSourceManager::Recorded(engine) == nullptr && engine.FindObjectOfType<IronSourceManager>() == nullptr) {
        engine.CreateObject("IronSourceManager").AddComponent<IronSourceManager>(engine);
    }
    if (engine.FindObjectOfType<AppsFlyerObjectScript>() == nullptr) {
        engine::SceneObject& object = engine.CreateObject("AppsFlyerObjectScript");
        object.AddComponent<AppsFlyerObjectScript>();
        engine.DontDestroyOnLoad(object);
    }
}

nlohmann::json ManagerState(engine::Engine& engine) {
    IronSourceManager* manager = IronSourceManager::Recorded(engine);
    return manager != nullptr ? manager->ToJson() : nlohmann::json(nullptr);
}

}  // namespace ads
