#pragma once
// Diagnostic log: information, warning and error lines fanned out to pluggable sinks.
// Thread-safe: network and SDK threads may log; sinks are called under one lock.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

std::string_view LogLevelName(LogLevel level);

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink. The stderr sink is installed by the program, not by default,
    // so tests stay quiet unless they ask.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);
    static void ClearSinks();
};

// Writes lines at or above `minimum` to standard error ("[warning] text"), except those `skip`
// answers true for.
int AddTerminalSink(LogLevel minimum, std::function<bool(std::string_view)> skip = {});

// Appends every line to `path`, one "level text" line each. When the file passes `maxBytes` it
// becomes `path`.1 (replacing the older one) and a new file starts, so the log stays bounded.
// Returns 0, with an error line, when the file cannot be opened or is no plain file.
int AddFileSink(const std::string& path, size_t maxBytes = 4u << 20);

// Collects lines while alive; for tests and the automation driver. Nobody may ask for them for a
// long time (a game driven by frames alone), so past `maxLines` the oldest go, and the first line
// kept says how many went.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    static constexpr size_t kDefaultMaxLines = 10000;
    static constexpr size_t kMaxLineBytes = 2048;
    explicit LogCapture(size_t maxLines = kDefaultMaxLines);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Take();  // the lines since the last Take
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;

private:
    int id_ = 0;
    mutable std::mutex* mutex_;
    size_t maxLines_;
    size_t dropped_ = 0;
    std::deque<Line> lines_;
};

}  // namespace engine
