/*
 * Log lines of any thread pass through one process-wide table of sinks, and Log::Write holds that
 * table's mutex while it calls them in turn. The terminal and file sinks and LogCapture all join
 * through Log::AddSink, so their callbacks run one at a time and must not log or change the sinks,
 * which would take the same mutex again. LogCapture adds a mutex of its own because its readers
 * come from outside that lock.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/safe_file.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    // Starts at 1 and is never reset, so 0 can mean no sink and a removed id is not handed out
    // again.
    int nextId = 1;
};

// Built on first use, so logging works even from another file's static initializer.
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
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// An unknown id, such as the 0 of a failed AddFileSink, does nothing. Once this returns, no call
// to the removed sink is still running.
void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::ClearSinks() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
}

int AddTerminalSink(LogLevel minimum, std::function<bool(std::string_view)> skip) {
    return Log::AddSink([minimum, skip = std::move(skip)](LogLevel level, std::string_view text) {
        if (level < minimum || (skip && skip(text))) return;
        std::cerr << "[" << LogLevelName(level) << "] " << text << "\n";
    });
}

namespace {

// Sinks run under the log's lock, so the file needs no lock of its own.
class FileSink {
public:
    FileSink(std::string path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) { Open(); }
    const std::string& error() const { return error_; }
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
        // The 2 counts the space and the newline: "info" with 10 bytes of text adds 16.
        written_ += name.size() + text.size() + 2;
        // Info lines may wait in the stdio buffer; a flush here carries them out too.
        if (level >= LogLevel::Warning) std::fflush(file_);
        if (written_ >= maxBytes_) Rotate();
    }

private:
    void Open() {
        file_ = OpenAppendFile(path_, error_);
        if (file_ == nullptr) return;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        // Appending to an existing file, so its bytes count towards the limit.
        written_ = ec ? 0 : static_cast<size_t>(size);
    }
    void Rotate() {
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        Open();
        // Overrides the size read by Open: if the rename failed, the old file is still in use, and
        // its full size would bring a rotation on every line.
        written_ = 0;
    }

    std::string path_;
    size_t maxBytes_;
    std::FILE* file_ = nullptr;
    size_t written_ = 0;
    std::string error_;
};

}  // namespace

int AddFileSink(const std::string& path, size_t maxBytes) {
    // Shared because std::function needs a copyable callable and FileSink is not; the file closes
    // when the last copy of the sink goes.
    auto sink = std::make_shared<FileSink>(path, maxBytes);
    if (!sink->ok()) {
        Log::Error(path + " " + sink->error() + "; the log goes to the terminal only");
        return 0;
    }
    return Log::AddSink([sink](LogLevel level, std::string_view text) { sink->Write(level, text); });
}

LogCapture::LogCapture(size_t maxLines) : mutex_(new std::mutex), maxLines_(maxLines < 2 ? 2 : maxLines) {
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(*mutex_);
        // With maxLines_ 3 and A, B, C held, D leaves the notice, B, C, D: the notice comes on top
        // of the bound.
        if (lines_.size() >= maxLines_) {
            // Oldest out, and one line (kept first) saying how many went since the last Take.
            if (dropped_ == 0) lines_.push_front({LogLevel::Warning, {}});
            lines_.erase(lines_.begin() + 1);
            ++dropped_;
            lines_.front().text = "log capture full: " + std::to_string(dropped_) + " older lines dropped";
        }
        // A line past the bound keeps its start, which says what it was.
        lines_.push_back({level, std::string(text.substr(0, kMaxLineBytes))});
    });
}

LogCapture::~LogCapture() {
    // Must precede the delete, since a sink call in progress still uses the mutex.
    Log::RemoveSink(id_);
    delete mutex_;
}

std::vector<LogCapture::Line> LogCapture::Take() {
    std::lock_guard lock(*mutex_);
    std::vector<Line> out(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    // Reset together with the lines: a nonzero count means the front line is the notice, whose
    // text gets overwritten.
    dropped_ = 0;
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences, the notice of dropped lines included.
size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(*mutex_);
    size_t n = 0;
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
