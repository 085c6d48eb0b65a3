#include "telemetry/client_messages.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "telemetry/account_manager.h"

namespace telemetry {

CSInitSession::CSInitSession() {
    // A message is made by static game code; it describes the running engine's device.
    engine::Engine& e = engine::Engine::Current();
    AccountManager& account = AccountManager::Instance();
    const engine::Device& device = engine::Device::Get(e);
    code = account.Code();
    gameId = device.packageId;
    deviceId = account.DeviceId();
    platform = account.Platform();
    appVersion = device.appVersion;
    deviceName = device.deviceName;
    deviceOS = device.operatingSystem;
    fcmToken = account.FcmToken();
    deviceModel = device.deviceModel;
    screenWidth = e.screen().width;
    screenHeight = e.screen().height;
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
