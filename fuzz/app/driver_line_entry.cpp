/*
 * Feeds one input line to app::Driver and aborts the process if a field or the reply breaks the
 * expected form. TestDriver builds a single driver on first use and keeps it for later inputs, so
 * only the frame counter is new each time. HandleDriverLine cuts the input at its first newline,
 * runs it, then checks the frame count and the reply.
 */
#include "driver_line_entry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/driver.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void Finite(glm::vec2 p) {
    Require(std::isfinite(p.x) && std::isfinite(p.y));
}

// The driver with stand-ins for the engine-bound commands, reading their fields the same way.
app::Driver& TestDriver(long& frames) {
    // The driver outlives each call but the counter lives on the caller's stack, so the pointer is
    // moved on every call; otherwise the callbacks would write to a dead variable.
    static long* counter = nullptr;
    counter = &frames;
    static app::Driver driver([] { ++*counter; }, [] { return *counter >= 1000; });
    // A static initialiser runs once, so the commands are registered only on the first call.
    static const bool registered = [] {
        driver.Register("tap", [](const nlohmann::json& c, nlohmann::json&) {
            Finite({app::Driver::Coordinate(c, "x"), app::Driver::Coordinate(c, "y")});
        });
        driver.Register("tap_world", [](const nlohmann::json& c, nlohmann::json& reply) {
            const float z = app::Driver::Coordinate(c, "z");
            Finite({app::Driver::Coordinate(c, "x"), app::Driver::Coordinate(c, "y")});
            Require(std::isfinite(z));
            reply["screen"] = {0, 0};
        });
        driver.Register("swipe", [](const nlohmann::json& c, nlohmann::json&) {
            const double steps = app::Driver::NumberOr(c, "frames", 10);
            // A missing count is taken as 10; 0 and 100001 are refused, while 1 and 100000 pass.
            if (steps < 1 || steps > 100000) throw app::DriverError("frames must be between 1 and 100000");
            Finite(app::Driver::Point(c, "from"));
            Finite(app::Driver::Point(c, "to"));
        });
        driver.Register("load", [](const nlohmann::json& c, nlohmann::json& reply) {
            reply["scene"] = app::Driver::String(c, "scene");
        });
        return true;
    }();
    (void)registered;
    return driver;
}

}  // namespace

void HandleDriverLine(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    // A line never holds its own end.
    if (line.find('\n') != std::string::npos) line.resize(line.find('\n'));
    long frames = 0;
    const std::string reply = TestDriver(frames).HandleLine(line);
    Require(frames <= 1000);
    // Only a blank line may go unanswered; an empty one counts, as the search finds nothing in it.
    if (reply.empty()) return Require(line.find_first_not_of(" \t\r") == std::string::npos);
    // Exactly one line of JSON, an object that says whether the command ran.
    Require(reply.find('\n') == std::string::npos);
    // With exceptions off, bad JSON gives a discarded value, which is no object and so fails the
    // next check.
    const nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
    Require(parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean());
    if (!parsed["ok"].get<bool>()) Require(parsed.contains("error") && parsed["error"].is_string());
}
