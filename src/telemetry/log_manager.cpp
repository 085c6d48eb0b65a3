/*
 * Turns game events into client messages and sends them, each kind behind its own
 * server-controlled switch. A log call checks its switch first, then builds a temporary message
 * and sends it marked as not important. Ad records are tied together by a session id kept in the
 * running engine's state: LogAds creates it and UpdateLogAds reuses it, so an ad's outcome has to
 * be logged after its opening and before the next ad's.
 */
#include "telemetry/log_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "telemetry/client_messages.h"
#include "telemetry/log_config.h"
#include "telemetry/run_state.h"

namespace telemetry {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// False, with the switch's warning line, when the server turned this kind of record off.
bool Allowed(bool on, const char* warning) {
    if (!on) engine::Log::Warning(warning);
    return on;
}

struct AdsSession {
    Guid id;
};

}  // namespace

Guid& LogManager::SessionId() {
    return RunState<AdsSession>().id;
}

const Guid& LogManager::AdsSessionId() {
    return SessionId();
}

// Returns to the all-zero id, the state before the first ad.
void LogManager::Reset() {
    SessionId() = Guid{};
}

// Returned by reference, so Reset and other writers change the very switches that later log calls
// read.
LogConfig& LogConfig::Current() {
    return RunState<LogConfig>();
}

std::string LevelDifficultyText(data::LevelDifficulty difficulty) {
    switch (difficulty) {
        case data::LevelDifficulty::Easy:
            return "easy";
        case data::LevelDifficulty::Normal:
            return "normal";
        case data::LevelDifficulty::Hard:
            return "hard";
    }
    // Reached only by a value outside the named ones, which a cast can produce; 7 would be sent as
    // "7".
    return std::to_string(static_cast<int32_t>(difficulty));
}

std::string PassLevelStatusText(data::PassLevelStatus status) {
    switch (status) {
        case data::PassLevelStatus::Fail:
            return "fail";
        case data::PassLevelStatus::Pass:
            return "pass";
        case data::PassLevelStatus::FailAfterPassed:
            return "failafterpassed";
        case data::PassLevelStatus::Repass:
            return "repass";
    }
    return std::to_string(static_cast<int32_t>(status));
}

void LogManager::LogLevel(int level, data::LevelDifficulty difficulty, int duration, data::PassLevelStatus status,
                          const std::string& where) {
    if (!Allowed(LogConfig::Current().LogLevel, "Server Config Turn Off Log Level")) return;
    CSLevelLog(level, LevelDifficultyText(difficulty), duration, PassLevelStatusText(status), where).Send(false);
}

void LogManager::LogInApp(const std::string& productId, const std::string& transactionId,
                          const std::string& purchaseToken, const std::string& currencyCode, const std::string& price,
                          const std::string& where, int level) {
    if (!Allowed(LogConfig::Current().LogInApp, "Server Config Turn Off Log In-App")) return;
    CSInAppLog(productId, transactionId, purchaseToken, currencyCode, price, where, level).Send(false);
}

void LogManager::LogResource(const std::string& flowType, const std::string& itemType, const std::string& itemId,
                             const std::string& currency, int amount, int level, int valueBefore, int valueAfter,
                             std::optional<std::map<std::string, std::string>> detail) {
    if (!Allowed(LogConfig::Current().LogResource, "Server Config Turn Off Log Resource")) return;
    // The flow type, item type and item id are lowered so that "Sink" and "sink" arrive as the
    // same text; the currency keeps the caller's spelling.
    CSResourceLog(Lower(flowType), Lower(itemType), Lower(itemId), currency, amount, level, valueBefore, valueAfter,
                  std::move(detail))
        .Send(false);
}

void LogManager::LogAds(AdsType type, const std::string& adId, const std::string& adSource, const std::string& adName,
                        const std::string& adWhere, int level) {
    if (!Allowed(LogConfig::Current().LogAds, "Server Config Turn Off Log Ads")) return;
    // The new id must be stored before the message is built, so that this record and the later
    // status updates carry the same one. With the switch off this line is not reached, and the
    // previous id stays in place.
    SessionId() = Guid::NewGuid();
    CSAdLog(SessionId().ToString(), AdsTypeName(type), adId, adSource, adName, adWhere, level).Send(false);
}

void LogManager::UpdateLogAds(AdsStatus status) {
    if (!Allowed(LogConfig::Current().LogAds, "Server Config Turn Off Log Ads")) return;
    // Takes the id of the latest logged ad. Several updates may share it, since nothing here
    // clears it.
    CSUpdateAdLog(SessionId().ToString(), AdsStatusName(status)).Send(false);
}

void LogManager::LogTimeLoadGame(long long timeLoadGame, int level) {
    if (!Allowed(LogConfig::Current().LogTimeLoadGame, "Server Config Turn Off Log Time Load Game")) return;
    CSLoadGameLog(timeLoadGame, level).Send(false);
}

void LogManager::LogSessionMode(const std::string& mode, long long startTime, long long endTime, int duration,
                                int maxPassedLevel) {
    if (!Allowed(LogConfig::Current().LogSessionMode, "Server Config Turn Off Log Session Mode")) return;
    // The times and the duration go out as given; none is derived from the others, so the caller
    // must keep them consistent.
    CSSessionModeLog(mode, startTime, endTime, duration, maxPassedLevel).Send(false);
}

}  // namespace telemetry
