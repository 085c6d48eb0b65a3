/*
 * Runs the game from a line protocol: one JSON object comes in per line, and one JSON reply goes
 * out for each line that isn't blank. Run reads a line, HandleLine parses it and looks up the
 * handler registered under its "cmd" string, and the handler reads its arguments through the
 * checked field readers. Bad arguments are thrown as DriverError and turned into an "ok": false
 * reply, so the session goes on after them. The frame and wait commands advance the game by
 * calling the frame callback before their reply is written.
 */
#include "app/driver.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>

#include "platform/core/bounded_json.h"

namespace app {

// Both callbacks are called without a test for empty, so the caller must supply them. The built-in
// handlers capture this and so stay tied to this object's address.
Driver::Driver(std::function<void()> frame, std::function<bool()> quitRequested)
    : frame_(std::move(frame)), quitRequested_(std::move(quitRequested)) {
    Register("quit", [this](const nlohmann::json&, nlohmann::json&) { quit_ = true; });
    Register("frames", [this](const nlohmann::json& c, nlohmann::json&) {
        double n = Number(c, "count");
        // Checked while still a double, since casting an out-of-range value to long is undefined;
        // 2.5 fails the floor comparison.
        if (n < 0 || n > 10'000'000 || n != std::floor(n)) throw DriverError("count must be a whole number >= 0");
        RunFrames(static_cast<long>(n));
    });
    Register("wait", [this](const nlohmann::json& c, nlohmann::json&) {
        double s = Number(c, "seconds");
        if (s < 0 || s > 100'000) throw DriverError("seconds must be between 0 and 100000");
        // Rounds to the nearest frame, so a wait shorter than half of kFrame runs none.
        RunFrames(std::lround(s / kFrame));
    });
}

void Driver::Register(std::string cmd, Handler handler) {
    // Registering a name again replaces its earlier handler, built-in ones included.
    handlers_[std::move(cmd)] = std::move(handler);
}

void Driver::RunFrames(long count) {
    // Quit is polled before each frame, so a long count can end early.
    for (long i = 0; i < count && !quitRequested_(); ++i) frame_();
}

double Driver::Number(const nlohmann::json& c, const char* field) {
    auto it = c.find(field);
    if (it == c.end() || !it->is_number()) throw DriverError(std::string("\"") + field + "\" must be a number");
    double v = it->get<double>();
    if (!std::isfinite(v)) throw DriverError(std::string("\"") + field + "\" must be finite");
    return v;
}

double Driver::NumberOr(const nlohmann::json& c, const char* field, double fallback) {
    // The fallback covers an absent field only; one that is present but null or not a number still
    // throws.
    return c.contains(field) ? Number(c, field) : fallback;
}

float Driver::Coordinate(const nlohmann::json& c, const char* field) {
    const double v = Number(c, field);
    // Compared before narrowing, because converting a double beyond float's range is undefined:
    // 1e39 is refused here.
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw DriverError(std::string("\"") + field + "\" is too large");
    return static_cast<float>(v);
}

glm::vec2 Driver::Point(const nlohmann::json& c, const char* field) {
    auto it = c.find(field);
    if (it == c.end() || !it->is_array() || it->size() != 2)
        throw DriverError(std::string("\"") + field + "\" must be [x, y]");
    // Gives the two elements names so that Coordinate can check them; the catch then reports the
    // caller's field instead of "x" or "y".
    const nlohmann::json xy = {{"x", (*it)[0]}, {"y", (*it)[1]}};
    try {
        return {Coordinate(xy, "x"), Coordinate(xy, "y")};
    } catch (const DriverError&) {
        throw DriverError(std::string("\"") + field + "\" must be [x, y] of finite numbers");
    }
}

std::string Driver::String(const nlohmann::json& c, const char* field) {
    auto it = c.find(field);
    if (it == c.end() || !it->is_string()) throw DriverError(std::string("\"") + field + "\" must be a string");
    return it->get<std::string>();
}

std::string Driver::HandleLine(const std::string& line) {
    // An empty return means no reply, which Run relies on to skip blank lines.
    if (line.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    nlohmann::json reply = nlohmann::json::object();
    if (line.size() > kMaxLine) {
        reply["ok"] = false;
        reply["error"] = "line too long";
        return reply.dump();
    }
    bool tooDeep = false;
    nlohmann::json command = engine::ParseBoundedJson(line, engine::kMaxJsonDepth, &tooDeep);
    if (command.is_discarded()) {
        reply["ok"] = false;
        reply["error"] = tooDeep ? "nested too deeply" : "not a JSON line";
        return reply.dump();
    }
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string()) {
        reply["ok"] = false;
        reply["error"] = "expected an object with a \"cmd\" string";
        return reply.dump();
    }
    const std::string cmd = command["cmd"].get<std::string>();
    reply["cmd"] = cmd;
    auto it = handlers_.find(cmd);
    if (it == handlers_.end()) {
        reply["ok"] = false;
        reply["error"] = "unknown command: " + cmd;
        return reply.dump();
    }
    try {
        // Handlers fill a separate object, so one that throws halfway leaves none of its fields in
        // the error reply.
        nlohmann::json fields = nlohmann::json::object();
        it->second(command, fields);
        reply["ok"] = true;
        for (auto f = fields.begin(); f != fields.end(); ++f) reply[f.key()] = f.value();
    } catch (const DriverError& e) {
        reply = {{"cmd", cmd}, {"ok", false}, {"error", e.what()}};
    } catch (const nlohmann::json::exception& e) {
        reply = {{"cmd", cmd}, {"ok", false}, {"error", std::string("bad field: ") + e.what()}};
    }
    // Replies carry text the game produced; never let a stray byte break the line protocol.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// One line without its end, keeping at most `keep` bytes of it: a line of a gigabyte is refused
// by its length without ever being held. False at the end of input with nothing read.
bool ReadLine(std::istream& in, std::string& line, std::size_t keep) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        // Compared as int, which keeps a 0xFF byte distinct from the end of input.
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        // Bytes past the limit are still consumed, so the next read starts on a new line.
        if (line.size() < keep) line.push_back(static_cast<char>(c));
    }
}

}  // namespace

void Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // One byte past the bound is enough for HandleLine to refuse the line.
    while (!quit_ && !quitRequested_() && ReadLine(in, line, kMaxLine + 1)) {
        std::string reply = HandleLine(line);
        if (reply.empty()) continue;
        out << reply << '\n';
        // Flushed per reply, as a client may wait for it before sending its next command.
        out.flush();
    }
}

}  // namespace app
