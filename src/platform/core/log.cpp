/*
 * Hands each log line to the registered sinks, on the calling thread and in the order they were
 * added, while one process-wide mutex is held. That mutex is not recursive, so a sink, or the skip
 * test of a terminal sink, must not call back into Log. The terminal, file and capture outputs are
 * all ordinary sinks, told apart only by the id AddSink gives them.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

int Log::AddSink(LogSink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids start at 1, which leaves 0 free for AddFileSink to report failure.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id, 0 included, erases nothing. Since the lock is held, the sink is not running
    // when this returns.
    s.sinks.erase(id);
}

void Log::ClearSinks() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
}

int AddTerminalSink(LogLevel minimum, std::function<bool(std::string_view)> skip) {
    return Log::AddSink([minimum, skip = std::move(skip)](LogLevel level, std::string_view text) {
        // Relies on the enum's order: a minimum of Warning (1) drops Info (0). An empty skip is
        // tested first because calling it would throw.
        if (level < minimum || (skip && skip(text))) return;
        std::cerr << "[" << LogLevelName(level) << "] " << text << "\n";
    });
}

namespace {

// Sinks run under the log's lock, so the file needs no lock of its own.
class FileSink {
public:
    FileSink(std::string path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) { Open(); }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    ~FileSink() {
        if (file_ != nullptr) std::fclose(file_);
    }
    bool ok() const { return file_ != nullptr; }

    void Write(LogLevel level, std::string_view text) {
        if (file_ == nullptr) return;
        const std::string_view name = LogLevelName(level);
        std::fwrite(name.data(), 1, name.size(), file_);
        std::fputc(' ', file_);
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fputc('\n', file_);
        // The 2 counts the space and the newline: "error" with "disk full" adds 5 + 9 + 2 = 16.
        written_ += name.size() + text.size() + 2;
        // Info lines may sit in the stdio buffer, while graver ones are pushed out at once in case
        // the process dies.
        if (level >= LogLevel::Warning) std::fflush(file_);
        // Checked after the write, so a line is never split between files and the last one may
        // overshoot the limit.
        if (written_ >= maxBytes_) Rotate();
    }

private:
    void Open() {
        file_ = std::fopen(path_.c_str(), "a");
        if (file_ == nullptr) return;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        // Counts what earlier runs left, so the limit applies to the file and not to this run.
        written_ = ec ? 0 : static_cast<size_t>(size);
    }
    void Rotate() {
        // Closed before the rename, which Windows refuses for a file opened this way.
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        Open();
        // Overrides the size Open read. If the rename failed, that is the old full file, and
        // starting from zero avoids a new attempt on each line.
        written_ = 0;
    }

    std::string path_;
    size_t maxBytes_;
    std::FILE* file_ = nullptr;
    size_t written_ = 0;
};

}  // namespace

int AddFileSink(const std::string& path, size_t maxBytes) {
    // std::function needs a copyable callable and FileSink is not one, so the copies share it; the
    // file closes with the last.
    auto sink = std::make_shared<FileSink>(path, maxBytes);
    if (!sink->ok()) return 0;
    return Log::AddSink([sink](LogLevel level, std::string_view text) { sink->Write(level, text); });
}

LogCapture::LogCapture() : mutex_(new std::mutex) {
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(*mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // Must come before the delete: it waits for the log's lock, so no sink call can still be using
    // the mutex.
    Log::RemoveSink(id_);
    delete mutex_;
}

std::vector<LogCapture::Line> LogCapture::Take() {
    std::lock_guard lock(*mutex_);
    std::vector<Line> out;
    out.swap(lines_);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences; an empty fragment matches each line.
size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(*mutex_);
    size_t n = 0;
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
