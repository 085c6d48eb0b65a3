#pragma once
// The event log facade: one operation per kind of record. Each checks its server switch, turns
// its arguments into wire text and sends the record (never as an important message).
#include <map>
#include <optional>
#include <string>

#include "data/enums.h"
#include "telemetry/ads_enums.h"
#include "telemetry/guid.h"

namespace telemetry {

class LogManager {
public:
    static void LogLevel(int level, data::LevelDifficulty difficulty, int duration, data::PassLevelStatus status,
                         const std::string& where);
    static void LogInApp(const std::string& productId, const std::string& transactionId,
                         const std::string& purchaseToken, const std::string& currencyCode, const std::string& price,
                         const std::string& where, int level);
    static void LogResource(const std::string& flowType, const std::string& itemType, const std::string& itemId,
                            const std::string& currency, int amount, int level, int valueBefore, int valueAfter,
                            std::optional<std::map<std::string, std::string>> detail);
    // Draws a new ad session id that the matching UpdateLogAds repeats.
    static void LogAds(AdsType type, const std::string& adId, const std::string& adSource, const std::string& adName,
                       const std::string& adWhere, int level);
    static void UpdateLogAds(AdsStatus status);
    static void LogTimeLoadGame(long long timeLoadGame, int level);
    static void LogSessionMode(const std::string& mode, long long startTime, long long endTime, int duration,
                               int maxPassedLevel);

    static const Guid& AdsSessionId();
    // The all-zero id of a fresh process (and of a new engine: the id is the running engine's).
    static void Reset();

private:
    static Guid& SessionId();
};

// Lower-case names of the values ("failafterpassed"); the decimal number for a value with none.
std::string LevelDifficultyText(data::LevelDifficulty difficulty);
std::string PassLevelStatusText(data::PassLevelStatus status);

}  // namespace telemetry
