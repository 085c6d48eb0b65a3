#pragma once
// The automation driver: one JSON command per input line, exactly one JSON reply line per
// command on the output. A malformed or unknown line gets {"ok": false, "error": ...} and
// changes nothing.
#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace app {

// Thrown by a command handler for bad input; becomes the reply's "error".
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Driver {
public:
    // `frame` runs one frame of 1/60 s; `quitRequested` says whether the game asked to end.
    Driver(std::function<void()> frame, std::function<bool()> quitRequested);

    // A handler fills the reply's fields (beyond "ok") or throws DriverError.
    using Handler = std::function<void(const nlohmann::json& command, nlohmann::json& reply)>;
    void Register(std::string cmd, Handler handler);

    // Handles one line; an empty reply for a blank line (which is not a command).
    std::string HandleLine(const std::string& line);
    // Reads commands until "quit", the end of input or the game's own quit.
    void Run(std::istream& in, std::ostream& out);
    bool quit() const { return quit_; }

    void RunFrames(long count);
    static constexpr float kFrame = 1.0f / 60.0f;

    // Reading helpers for handlers.
    static double Number(const nlohmann::json& c, const char* field);
    static double NumberOr(const nlohmann::json& c, const char* field, double fallback);
    static std::string String(const nlohmann::json& c, const char* field);
    // A coordinate: a number that stays finite as a float (1e39 would turn into infinity).
    static float Coordinate(const nlohmann::json& c, const char* field);
    // [x, y] of two coordinates.
    static glm::vec2 Point(const nlohmann::json& c, const char* field);

    // Longer lines are refused unread: no command needs more.
    static constexpr std::size_t kMaxLine = 1 << 20;

private:
    std::function<void()> frame_;
    std::function<bool()> quitRequested_;
    std::map<std::string, Handler> handlers_;
    bool quit_ = false;
};

}  // namespace app
