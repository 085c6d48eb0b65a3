#pragma once

namespace telemetry {

// Server-controlled switches of the event log; all on at every start (and in a new engine: they
// are the running engine's state), set only by "sc_client_config", never stored.
struct LogConfig {
    bool LogAds = true;
    bool LogLevel = true;
    bool LogInApp = true;
    bool LogResource = true;
    bool LogTimeLoadGame = true;
    bool LogSessionMode = true;
    bool UpdateAccount = true;  // nothing reads it yet

    // The switches of the running engine.
    static LogConfig& Current();
    // Back to the start-of-process values.
    static void Reset() { Current() = LogConfig{}; }
};

}  // namespace telemetry
