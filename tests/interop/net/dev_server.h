#pragma once
// The Node.js telemetry dev server as a child process on a loopback port, for interop tests.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace interop {

class DevServer {
public:
    // Empty when node or the server's node_modules are missing; the reason says which.
    static std::optional<std::string> MissingPrerequisite();

    explicit DevServer(std::filesystem::path eventsFile, std::vector<std::string> extraArgs = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Starts on `port` (0: a free one) and waits, bounded, for its {"port":N} line.
    bool Start(std::uint16_t port = 0);
    void Kill();  // SIGKILL, as a crash would
    std::uint16_t Port() const { return port_; }
    std::string Url() const;

    // POST /control; the server's JSON reply, or null when it did not answer in time.
    nlohmann::json Control(const nlohmann::json& body) const;
    std::vector<nlohmann::json> Records() const;

private:
    std::filesystem::path events_;
    std::vector<std::string> extraArgs_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace interop
