#pragma once

namespace telemetry {

// Server-controlled switches of the event log; all on at every process start, set only by
// "sc_client_config", never stored.
struct LogConfig {
    static inline bool LogAds = true;
    static inline bool LogLevel = true;
    static inline bool LogInApp = true;
    static inline bool LogResource = true;
    static inline bool LogTimeLoadGame = true;
    static inline bool LogSessionMode = true;
    static inline bool UpdateAccount = true;  // nothing reads it yet

    // Back to the start-of-process values.
    static void Reset() {
        LogAds = LogLevel = LogInApp = LogResource = LogTimeLoadGame = LogSessionMode = UpdateAccount = true;
    }
};

}  // namespace telemetry
