/*
 * Keeps one account object per running engine and answers for the player's identity out of it. The
 * text values share one read path and one write path: a read tries the memory copy, then the
 * preference store, and a write updates both. The numeric code follows the same pattern with -1 in
 * place of an empty optional.
 */
#include "telemetry/account_manager.h"

#include <memory>

#include "platform/store/pref_store.h"
#include "telemetry/persist.h"
#include "telemetry/run_state.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace telemetry {

namespace {

struct AccountSlot {
    std::unique_ptr<AccountManager> instance;
};

std::unique_ptr<AccountManager>& Slot() {
    return RunState<AccountSlot>().instance;
}

}  // namespace

AccountManager& AccountManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<AccountManager>();
    return *Slot();
}

void AccountManager::Forget() {
    // The end of the process writes what waits for the store.
    FlushPrefs();
    // References obtained from Instance() dangle after this; the next Instance() call builds a
    // fresh object that reads the store again.
    Slot().reset();
}

std::optional<std::string> AccountManager::ReadCached(std::optional<std::string>& cache, const char* key) {
    if (cache) return cache;
    engine::PrefStore prefs = RunPrefs();
    // A missing key leaves the cache empty, so the next call looks in the store again.
    if (prefs.HasKey(key)) cache = prefs.GetString(key);
    return cache;
}

void AccountManager::WriteCached(std::optional<std::string>& cache, const char* key, const std::string& value) {
    cache = value;
    telemetry::StoreString(key, value);
}

std::string AccountManager::ShownDeviceId(const std::string& id) {
    // The desktop's stand-in names no device.
    if (id == "UnSupported") return id;
    // An id must be longer than twice the prefix to show any of it: ten characters "38f2c1d0ab"
    // give "38f2<hidden>", while eight or fewer give just "<hidden>".
    constexpr size_t kShown = 4;
    return id.substr(0, id.size() > kShown * 2 ? kShown : 0) + "<hidden>";
}

std::optional<std::string> AccountManager::DeviceId() {
    return ReadCached(_deviceId, KeyDeviceId);
}
void AccountManager::SetDeviceId(const std::string& value) {
    WriteCached(_deviceId, KeyDeviceId, value);
}
std::optional<std::string> AccountManager::FcmToken() {
    return ReadCached(_fcmToken, KeyFcmToken);
}
void AccountManager::SetFcmToken(const std::string& value) {
    WriteCached(_fcmToken, KeyFcmToken, value);
}
std::optional<std::string> AccountManager::Country() {
    return ReadCached(_country, KeyCountry);
}
void AccountManager::SetCountry(const std::string& value) {
    WriteCached(_country, KeyCountry, value);
}

int AccountManager::Code() {
    // -1 means both not read and not assigned, so the store is asked until a code turns up.
    if (_code != -1) return _code;
    engine::PrefStore prefs = RunPrefs();
    if (prefs.HasKey(KeyCode)) _code = prefs.GetInt(KeyCode, -1);
    return _code;
}

void AccountManager::SetCode(int value) {
    _code = value;
    telemetry::StoreInt(KeyCode, value);
}

std::string AccountManager::Platform() const {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return "ios";
#else
    return "android";
#endif
}

}  // namespace telemetry
