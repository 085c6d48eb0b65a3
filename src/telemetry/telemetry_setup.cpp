/*
 * Creates the object that carries the telemetry connection and publishes a snapshot of its state
 * for the driver. The connection object and the reporter are set up in one call, but they share
 * only the NetManager singleton.
 */
#include "telemetry/telemetry_setup.h"

#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "telemetry/net_manager.h"
#include "telemetry/net_monobehavior.h"
#include "telemetry/persist.h"

namespace telemetry {

void BuildLoadingSceneObjects(engine::Engine& engine) {
    // A reload of the first scene builds another one; it sees the recorded instance and goes.
    engine.CreateObject("NetMonobehavior").AddComponent<NetMonobehavior>();
    RegisterStateReporter(engine);
}

void RegisterStateReporter(engine::Engine& engine) {
    engine::StateReport::Get(engine).Register("telemetry", [] {
        // Looked up at report time, because the callback captures nothing and must not hold on to
        // an older instance. Without a manager, connected reads false.
        NetManager& net = NetManager::Instance();
        return nlohmann::json{{"online", net.IsOnline()},
                              {"sessionStarted", net._isSessionStarted},
                              {"connected", net.manager != nullptr && net.manager->SocketOpen()},
                              {"queueLength", net.queueImportantMessage.size()},
                              {"storeWrites", Counts().storeWrites},
                              {"queueFileWrites", Counts().queueFileWrites},
                              {"uri", net.uri}};
    });
}

}  // namespace telemetry
