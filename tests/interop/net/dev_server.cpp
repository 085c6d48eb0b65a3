/*
 * Runs a Node script as a child process and lets a test steer it and read what it recorded. Start
 * launches it and waits for one JSON line on its stdout, which names the port that Url and Control
 * then use, so both need a successful Start first. Records come back through the events file, not
 * through the connection.
 */
#include "dev_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace interop {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using namespace std::chrono_literals;

namespace {

// execv does not search PATH, so the full path is worked out here; the first executable match
// wins.
std::optional<fs::path> FindNode() {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        fs::path candidate = fs::path(dir) / "node";
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Reads one line from `fd`, waiting at most `limit` in all.
std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds limit) {
    // A fixed deadline keeps slow single bytes from extending the wait: each poll gets only what
    // is left.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char c = 0;
        // Single bytes keep anything after the newline unread. End of file gives 0, so a child
        // that exits early ends the wait at once.
        if (read(fd, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

std::optional<std::string> DevServer::MissingPrerequisite() {
    if (!FindNode()) return "node is not on PATH";
    if (!fs::exists(fs::path(ROADHOLD_DEVSERVER_DIR) / "node_modules" / "socket.io")) {
        return "run npm ci in " ROADHOLD_DEVSERVER_DIR;
    }
    return std::nullopt;
}

DevServer::DevServer(fs::path eventsFile, std::vector<std::string> extraArgs)
    : events_(std::move(eventsFile)), extraArgs_(std::move(extraArgs)) {}

DevServer::~DevServer() {
    Kill();
}

bool DevServer::Start(std::uint16_t port) {
    Kill();
    const auto node = FindNode();
    if (!node) return false;
    int pipeFds[2];
    // Close-on-exec drops both pipe ends in the server; the copy dup2 puts on stdout does not
    // inherit the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;

    std::vector<std::string> args = {node->string(), std::string(ROADHOLD_DEVSERVER_DIR) + "/server.js",
                                     "--port",       std::to_string(port),
                                     "--events",     events_.string()};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With this end left open here, a dead child would never show as end of file in ReadLine.
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        return false;
    }
    const auto line = ReadLine(pipeFds[0], 15s);
    close(pipeFds[0]);
    if (!line) {
        Kill();
        return false;
    }
    const auto reply = nlohmann::json::parse(*line, nullptr, false);
    if (!reply.is_object() || !reply.contains("port")) {
        Kill();
        return false;
    }
    port_ = reply["port"].get<std::uint16_t>();
    return true;
}

// waitpid reaps the child so no zombie stays, and -1 makes a repeated call do nothing. The check
// also keeps 0 and -1 from kill, where they address many processes.
void DevServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string DevServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/publish/";
}

// One 5 s expiry covers connect, write and read; run_for lasts 6 s so that the timeout's handler
// still runs while the locals it refers to exist. A failed exchange gives null, a body that is not
// JSON a discarded value.
nlohmann::json DevServer::Control(const nlohmann::json& body) const {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    http::request<http::string_body> request{http::verb::post, "/control", 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    request.body() = body.dump();
    request.prepare_payload();
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    bool done = false;
    stream.expires_after(5s);
    stream.async_connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), [&](beast::error_code ec) {
        if (ec) return;
        http::async_write(stream, request, [&](beast::error_code writeError, std::size_t) {
            if (writeError) return;
            http::async_read(stream, buffer, response,
                             [&](beast::error_code readError, std::size_t) { done = !readError; });
        });
    });
    ioc.run_for(6s);
    if (!done) return nullptr;
    return nlohmann::json::parse(response.body(), nullptr, false);
}

// Reads the file afresh on each call. A missing file gives an empty list, and a half-written last
// line fails to parse and is left out until a later call.
std::vector<nlohmann::json> DevServer::Records() const {
    std::vector<nlohmann::json> records;
    std::ifstream file(events_);
    std::string line;
    while (std::getline(file, line)) {
        auto record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_discarded()) records.push_back(std::move(record));
    }
    return records;
}

}  // namespace interop
