#include "telemetry/net_monobehavior.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "telemetry/account_manager.h"
#include "telemetry/advertising_id.h"
#include "telemetry/net_manager.h"
#include "telemetry/persist.h"

namespace telemetry {

namespace {
constexpr const char* kDefaultUri = "http://127.0.0.1:12244/publish/";
}

// A component is made before it joins its object: the engine building it is the running one.
NetMonobehavior::NetMonobehavior()
    : uri(engine::Settings::Get(engine::Engine::Current()).GetString("NetMonobehavior.uri", kDefaultUri)) {}

void NetMonobehavior::Start() {
    if (IsDuplicate()) return;
    if (uri.empty()) {
        engine::Log::Warning("telemetry: no server address in setting NetMonobehavior.uri; not connecting");
        return;
    }
    engine::Log::Info("Start Connect With: " + uri);
    NetManager::Instance().Start(uri);
    // Every start asks again, so a changed identifier replaces the stored one.
    AdvertisingId::Platform().Request(
        [](const std::string& id, bool, const std::string&) { AccountManager::Instance().SetDeviceId(id); });
}

void NetMonobehavior::Update() {
    if (!IsDuplicate()) FlushDuePrefs();
}

void NetMonobehavior::OnDestroy() {
    // The connection posts to this engine's queue; it must not outlive it.
    if (!IsDuplicate()) NetManager::Destroy();
}

}  // namespace telemetry
