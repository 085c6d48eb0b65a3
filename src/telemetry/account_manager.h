#pragma once
// The player identity: device id, server-assigned player code, push token and country, each
// cached in memory and kept in the preference store across runs. Main thread only.
#include <optional>
#include <string>

namespace telemetry {

class AccountManager {
public:
    static constexpr const char* KeyDeviceId = "zsdk_key_device_id";
    static constexpr const char* KeyCode = "zsdk_key_code";
    static constexpr const char* KeyFcmToken = "zsdk_key_fcm_token";
    static constexpr const char* KeyCountry = "zsdk_key_country";

    // The running engine's (its state: a new engine starts with none read).
    static AccountManager& Instance();
    // Drops the instance and its cache, as the end of the process would (tests restart with it).
    static void Forget();

    // None until known; a stored value is read on first use and cached.
    std::optional<std::string> DeviceId();
    void SetDeviceId(const std::string& value);
    std::optional<std::string> FcmToken();
    void SetFcmToken(const std::string& value);
    std::optional<std::string> Country();
    void SetCountry(const std::string& value);

    int Code();  // -1: the server has not assigned one yet
    void SetCode(int value);

    std::string Platform() const;  // "ios" on the iPhone platform, otherwise "android"

    // The device id as logs and transcripts show it: the advertising id follows the player across
    // apps, so only a prefix that tells devices apart ("38f2…"). Only the server gets it whole.
    static std::string ShownDeviceId(const std::string& id);

private:
    static std::optional<std::string> ReadCached(std::optional<std::string>& cache, const char* key);
    static void WriteCached(std::optional<std::string>& cache, const char* key, const std::string& value);

    std::optional<std::string> _deviceId;
    std::optional<std::string> _fcmToken;
    int _code = -1;
    std::optional<std::string> _country;
};

}  // namespace telemetry
