#include "telemetry/client_messages.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "telemetry/account_manager.h"

namespace telemetry {

CSInitSession::CSInitSession() {
    AccountManager& account = AccountManager::Instance();
    const engine::Device& device = engine::Device::Get();
    code = account.Code();
    gameId = device.packageId;
    deviceId = account.DeviceId();
    platform = account.Platform();
    appVersion = device.appVersion;
    deviceName = device.deviceName;
    deviceOS = device.operatingSystem;
    fcmToken = account.FcmToken();
    deviceModel = device.deviceModel;
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
        screenWidth = e->screen().width;
        screenHeight = e->screen().height;
    }
    systemMemorySize = device.systemMemoryMB;
}

nlohmann::json CSInitSession::ToLogJson() const {
    nlohmann::json shown = ToJson();
    // The push token identifies the device to anyone who reads the log; only the server gets it.
    if (fcmToken) shown["fcmToken"] = "<hidden>";
    if (deviceId) shown["deviceId"] = AccountManager::ShownDeviceId(*deviceId);
    return shown;
}

nlohmann::json CSInAppLog::ToLogJson() const {
    nlohmann::json shown = ToJson();
    // The purchase token proves the purchase to the store; only the server gets it.
    if (!purchaseToken.empty()) shown["purchaseToken"] = "<hidden>";
    return shown;
}

}  // namespace telemetry
