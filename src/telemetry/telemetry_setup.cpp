#include "telemetry/telemetry_setup.h"

#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "telemetry/net_manager.h"
#include "telemetry/net_monobehavior.h"

namespace telemetry {

engine::SceneObject& AddToLoadingScene(engine::Engine& engine) {
    engine::SceneObject& object = engine.CreateObject("NetMonobehavior");
    object.AddComponent<NetMonobehavior>();
    return object;
}

void RegisterStateReporter() {
    engine::StateReport::Register("telemetry", [] {
        NetManager& net = NetManager::Instance();
        return nlohmann::json{{"online", net.IsOnline()},
                              {"sessionStarted", net._isSessionStarted},
                              {"connected", net.manager != nullptr && net.manager->SocketOpen()},
                              {"queueLength", net.queueImportantMessage.size()},
                              {"uri", net.uri}};
    });
}

}  // namespace telemetry
