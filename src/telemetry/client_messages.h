/*
 * Defines the client messages as data classes that describe themselves to their base,
 * ClientMessage, which receives the derived class as its template argument. Each class supplies
 * its event name, its class name, a kSerializable flag and a static Fields() list that pairs wire
 * names with member pointers, base fields first. Most are filled by a constructor that takes the
 * values; CSInitSession collects its own, and the last two carry nothing beyond the base.
 * CSInitSession and CSInAppLog also override ToLogJson to keep a secret token out of the log.
 */
#pragma once
// Every client message of the protocol with its fields in declaration order. Each also carries
// clientTime, set first when it is built.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "telemetry/core_events.h"
#include "telemetry/cs_message.h"

namespace telemetry {

// Opens a telemetry session; fills itself from the player identity and the device when built.
class CSInitSession : public ClientMessage<CSInitSession> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_INIT_SESSION;
    // Plain text that the compiler does not tie to the class, so renaming the class leaves it as
    // it is.
    static constexpr const char* kClassName = "CSInitSession";
    static constexpr bool kSerializable = false;

    // Copied once when the message is built; a code assigned later does not reach a message that
    // already exists.
    int code = -1;
    std::string gameId;
    // None when AccountManager finds no id in its cache or in the store.
    std::optional<std::string> deviceId;
    std::string platform;
    std::string appVersion;
    std::string deviceName;
    std::string deviceOS;
    // ToLogJson masks it only when present, so the log still shows whether there was a token.
    std::optional<std::string> fcmToken;
    std::string deviceModel;
    // Both screen sizes stay 0 when no engine is running while the message is built.
    int screenWidth = 0;
    int screenHeight = 0;
    int systemMemorySize = 0;  // megabytes

    // Reads AccountManager, which belongs to the main thread, so build this message there.
    CSInitSession();

    // Masks a copy of the JSON; the message and the result of ToJson keep the real token.
    nlohmann::json ToLogJson() const override;

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSInitSession;
        // The list is a tuple and not an array because each Field takes its type from its member
        // pointer, and int, string and optional members differ. A member left out here has no wire
        // name, even though the class compiles.
        return std::tuple_cat(
            BaseFields(),
            std::tuple{Field{"code", &C::code}, Field{"gameId", &C::gameId}, Field{"deviceId", &C::deviceId},
                       Field{"platform", &C::platform}, Field{"appVersion", &C::appVersion},
                       Field{"deviceName", &C::deviceName}, Field{"deviceOS", &C::deviceOS},
                       Field{"fcmToken", &C::fcmToken}, Field{"deviceModel", &C::deviceModel},
                       Field{"screenWidth", &C::screenWidth}, Field{"screenHeight", &C::screenHeight},
                       Field{"systemMemorySize", &C::systemMemorySize}});
    }
};

// Reports how a level went. The values are kept as given, without checks, so the unit of duration
// and the words used for status are up to the caller.
class CSLevelLog : public ClientMessage<CSLevelLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_LEVEL_LOG;
    static constexpr const char* kClassName = "CSLevelLog";
    static constexpr bool kSerializable = false;

    int level = 0;
    std::string difficulty;
    int duration = 0;
    std::string status;
    std::string where;

    // The member initializers make this a defined state: numbers 0 and strings empty.
    CSLevelLog() = default;
    // Strings are taken by value and moved into place, which spares a copy for temporaries.
    // Difficulty, status and where have the same type, so mixing them up compiles without
    // complaint.
    CSLevelLog(int level_, std::string difficulty_, int duration_, std::string status_, std::string where_)
        : level(level_),
          difficulty(std::move(difficulty_)),
          duration(duration_),
          status(std::move(status_)),
          where(std::move(where_)) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSLevelLog;
        return std::tuple_cat(BaseFields(), std::tuple{Field{"level", &C::level}, Field{"difficulty", &C::difficulty},
                                                       Field{"duration", &C::duration}, Field{"status", &C::status},
                                                       Field{"where", &C::where}});
    }
};

// Reports a purchase. It needs its own ToLogJson because purchaseToken must stay out of the log.
class CSInAppLog : public ClientMessage<CSInAppLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_INAPP_LOG;
    static constexpr const char* kClassName = "CSInAppLog";
    static constexpr bool kSerializable = true;

    std::string productId;
    std::string transactionId;
    // An empty token is logged as empty, which shows that none was supplied; any other text is
    // masked.
    std::string purchaseToken;
    std::string currencyCode;
    // Kept as text and passed on unchanged, so no rounding happens here; the currency stands apart
    // in currencyCode.
    std::string price;
    std::string where;
    int level = 0;

    CSInAppLog() = default;
    // Six strings come in a row, so their order is the caller's duty. Swapping transactionId and
    // purchaseToken would also put the secret token in a field that ToLogJson does not mask.
    CSInAppLog(std::string productId_, std::string transactionId_, std::string purchaseToken_,
               std::string currencyCode_, std::string price_, std::string where_, int level_)
        : productId(std::move(productId_)),
          transactionId(std::move(transactionId_)),
          purchaseToken(std::move(purchaseToken_)),
          currencyCode(std::move(currencyCode_)),
          price(std::move(price_)),
          where(std::move(where_)),
          level(level_) {}

    nlohmann::json ToLogJson() const override;

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSInAppLog;
        return std::tuple_cat(
            BaseFields(), std::tuple{Field{"productId", &C::productId}, Field{"transactionId", &C::transactionId},
                                     Field{"purchaseToken", &C::purchaseToken}, Field{"currencyCode", &C::currencyCode},
                                     Field{"price", &C::price}, Field{"where", &C::where}, Field{"level", &C::level}});
    }
};

// Reports a change in a resource together with the values before and after it. The class does not
// derive one number from the others, so the caller has to keep amount, valueBefore and valueAfter
// consistent.
class CSResourceLog : public ClientMessage<CSResourceLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_RESOURCE_LOG;
    static constexpr const char* kClassName = "CSResourceLog";
    static constexpr bool kSerializable = true;
    using Detail = std::optional<std::map<std::string, std::string>>;  // none travels as null

    std::string flowType;
    std::string itemType;
    std::string itemId;
    std::string currency;
    int amount = 0;
    int level = 0;
    int valueBefore = 0;
    int valueAfter = 0;
    // Starts as none, which is distinct from a map that is present but empty.
    Detail detail;

    CSResourceLog() = default;
    // Four ints follow one another, with level between amount and valueBefore; an exchange of any
    // two still compiles.
    CSResourceLog(std::string flowType_, std::string itemType_, std::string itemId_, std::string currency_, int amount_,
                  int level_, int valueBefore_, int valueAfter_, Detail detail_)
        : flowType(std::move(flowType_)),
          itemType(std::move(itemType_)),
          itemId(std::move(itemId_)),
          currency(std::move(currency_)),
          amount(amount_),
          level(level_),
          valueBefore(valueBefore_),
          valueAfter(valueAfter_),
          detail(std::move(detail_)) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSResourceLog;
        return std::tuple_cat(
            BaseFields(),
            std::tuple{Field{"flowType", &C::flowType}, Field{"itemType", &C::itemType}, Field{"itemId", &C::itemId},
                       Field{"currency", &C::currency}, Field{"amount", &C::amount}, Field{"level", &C::level},
                       Field{"valueBefore", &C::valueBefore}, Field{"valueAfter", &C::valueAfter},
                       Field{"detail", &C::detail}});
    }
};

// Describes an ad and where it was shown. CSUpdateAdLog repeats only the sessionId, so both
// messages need the same id for an outcome to be linked to its ad.
class CSAdLog : public ClientMessage<CSAdLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_AD_LOG;
    static constexpr const char* kClassName = "CSAdLog";
    static constexpr bool kSerializable = true;

    std::string sessionId;
    // Text and not an AdsType, so a caller holding the enum converts it first: AdsTypeName turns
    // AdsType::Interstitial into "Interstitial".
    std::string type;
    std::string adId;
    std::string adSource;
    std::string adName;
    std::string adWhere;
    int level = 0;

    CSAdLog() = default;
    // Six strings in a row again, so a wrong order goes unnoticed by the compiler.
    CSAdLog(std::string sessionId_, std::string type_, std::string adId_, std::string adSource_, std::string adName_,
            std::string adWhere_, int level_)
        : sessionId(std::move(sessionId_)),
          type(std::move(type_)),
          adId(std::move(adId_)),
          adSource(std::move(adSource_)),
          adName(std::move(adName_)),
          adWhere(std::move(adWhere_)),
          level(level_) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSAdLog;
        return std::tuple_cat(BaseFields(), std::tuple{Field{"sessionId", &C::sessionId}, Field{"type", &C::type},
                                                       Field{"adId", &C::adId}, Field{"adSource", &C::adSource},
                                                       Field{"adName", &C::adName}, Field{"adWhere", &C::adWhere},
                                                       Field{"level", &C::level}});
    }
};

// Reports the status of an ad that is identified by sessionId alone; the other ad details travel
// in CSAdLog.
class CSUpdateAdLog : public ClientMessage<CSUpdateAdLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_UPDATE_AD_LOG;
    static constexpr const char* kClassName = "CSUpdateAdLog";
    static constexpr bool kSerializable = true;

    std::string sessionId;
    // Also text; AdsStatusName supplies the wire word for an AdsStatus, such as "Success".
    std::string status;

    CSUpdateAdLog() = default;
    CSUpdateAdLog(std::string sessionId_, std::string status_)
        : sessionId(std::move(sessionId_)), status(std::move(status_)) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSUpdateAdLog;
        return std::tuple_cat(BaseFields(), std::tuple{Field{"sessionId", &C::sessionId}, Field{"status", &C::status}});
    }
};

// Reports a loading time together with a level; both are stored as given.
class CSLoadGameLog : public ClientMessage<CSLoadGameLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_LOAD_GAME_LOG;
    static constexpr const char* kClassName = "CSLoadGameLog";
    static constexpr bool kSerializable = false;

    std::int64_t timeLoadGame = 0;
    int level = 0;

    CSLoadGameLog() = default;
    CSLoadGameLog(std::int64_t timeLoadGame_, int level_) : timeLoadGame(timeLoadGame_), level(level_) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSLoadGameLog;
        return std::tuple_cat(BaseFields(),
                              std::tuple{Field{"timeLoadGame", &C::timeLoadGame}, Field{"level", &C::level}});
    }
};

// Reports a stretch of play in one mode. Duration is a separate argument and is not worked out
// from startTime and endTime, so the caller must make the three agree.
class CSSessionModeLog : public ClientMessage<CSSessionModeLog> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_SESSION_MODE_LOG;
    static constexpr const char* kClassName = "CSSessionModeLog";
    static constexpr bool kSerializable = false;

    std::string mode;
    // As wide as the result of ClientTimeNow. Milliseconds since 1970 do not fit an int, whose
    // limit of 2147483647 is passed after about 25 days.
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    int duration = 0;
    int maxPassedLevel = 0;

    CSSessionModeLog() = default;
    // The two times are adjacent and of the same type, and nothing here checks that the start
    // comes before the end.
    CSSessionModeLog(std::string mode_, std::int64_t startTime_, std::int64_t endTime_, int duration_,
                     int maxPassedLevel_)
        : mode(std::move(mode_)),
          startTime(startTime_),
          endTime(endTime_),
          duration(duration_),
          maxPassedLevel(maxPassedLevel_) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSSessionModeLog;
        return std::tuple_cat(BaseFields(), std::tuple{Field{"mode", &C::mode}, Field{"startTime", &C::startTime},
                                                       Field{"endTime", &C::endTime}, Field{"duration", &C::duration},
                                                       Field{"maxPassedLevel", &C::maxPassedLevel}});
    }
};

class CSFCMReceivedLog : public ClientMessage<CSFCMReceivedLog> {
public:
    // Written out here because CoreEvents has no constant for this event; a search through that
    // list will not find it.
    static constexpr const char* kEvent = "cs_fcm_received_log";
    static constexpr const char* kClassName = "CSFCMReceivedLog";
    static constexpr bool kSerializable = true;

    std::string messageId;
    // Text and not a flag, so it can tell which button it was.
    std::string buttonClicked;
    bool gameRunning = false;

    CSFCMReceivedLog() = default;
    CSFCMReceivedLog(std::string messageId_, std::string buttonClicked_, bool gameRunning_)
        : messageId(std::move(messageId_)), buttonClicked(std::move(buttonClicked_)), gameRunning(gameRunning_) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSFCMReceivedLog;
        return std::tuple_cat(BaseFields(),
                              std::tuple{Field{"messageId", &C::messageId}, Field{"buttonClicked", &C::buttonClicked},
                                         Field{"gameRunning", &C::gameRunning}});
    }
};

// Answers a topic request by repeating the topic and the direction next to the result: subscribe
// false with success true means that leaving the topic worked.
class CSSubscribeTopicRsp : public ClientMessage<CSSubscribeTopicRsp> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_SUBSCRIBE_TOPIC_RSP;
    static constexpr const char* kClassName = "CSSubscribeTopicRsp";
    static constexpr bool kSerializable = false;

    std::string topicName;
    bool subscribe = false;
    bool success = false;

    CSSubscribeTopicRsp() = default;
    CSSubscribeTopicRsp(std::string topicName_, bool subscribe_, bool success_)
        : topicName(std::move(topicName_)), subscribe(subscribe_), success(success_) {}

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = CSSubscribeTopicRsp;
        return std::tuple_cat(BaseFields(),
                              std::tuple{Field{"topicName", &C::topicName}, Field{"subscribe", &C::subscribe},
                                         Field{"success", &C::success}});
    }
};

class CSForceUpdateVersion : public ClientMessage<CSForceUpdateVersion> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_FORCE_UPDATE_VERSION;
    static constexpr const char* kClassName = "CSForceUpdateVersion";
    static constexpr bool kSerializable = false;

    // No members of its own, so the base fields are the whole list and the event name carries the
    // meaning.
    static constexpr auto Fields() { return BaseFields(); }
};

// Like CSForceUpdateVersion, a bare signal: only the event name tells the two apart.
class CSForceClose : public ClientMessage<CSForceClose> {
public:
    static constexpr const char* kEvent = CoreEvents::CS_FORCE_CLOSE;
    static constexpr const char* kClassName = "CSForceClose";
    static constexpr bool kSerializable = false;

    static constexpr auto Fields() { return BaseFields(); }
};

}  // namespace telemetry
