#pragma once
// The telemetry connection of the running engine (its state: a new engine starts none): one
// Socket.IO connection to the publisher's server, a telemetry session opened on every connect,
// server events handed to their message classes, and a queue of important messages kept in a
// file while offline. Main thread only.
//
//   NetManager::Instance().Start("http://127.0.0.1:12244/publish/");
//   CSLevelLog(3, "hard", 60, "pass", "home").Send(false);   // dropped unless online
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "telemetry/connection_manager.h"
#include "telemetry/important_message_file.h"
#include "telemetry/server_messages.h"

namespace telemetry {

class NetManager {
public:
    static NetManager& Instance();
    // Closes the connection and forgets the instance.
    static void Destroy();
    // The connection Start creates; by default the engine's Socket.IO client posting to the
    // running engine's main-thread queue. Kept with the running engine's instance.
    static void SetConnectionFactory(ConnectionFactory factory);

    void Start(const std::string& uri);
    void LoadEvents();
    void Send(const std::string& eventConst, const CSMessage& message, bool isImportant);
    bool IsOnline() const;
    void PushQueue();
    void Restart();
    void StartSession();

    // Rewrites the file with the queue; from the frame's network work, once at its end.
    void WriteToFile();
    // False when the file could not be read or decoded; it has then been moved aside and the
    // queue in memory is left as it was.
    bool ReadFile();
    static std::string ObjectToByteArray(const telemetry::MessageQueue& queue);
    static telemetry::MessageQueue ByteArrayToObject(std::string_view bytes);
    static bool ByteArrayToFile(const std::string& fileName, std::string_view byteArray);
    static std::optional<std::string> FileToByteArray(const std::string& fileName);
    static std::filesystem::path ImportantMessagePath();

    void OnServerConnect(const nlohmann::json& data);
    void OnServerDisconnect(const nlohmann::json& data);
    void OnError(const nlohmann::json& data);
    void OnReconnect(const nlohmann::json& data);
    void OnReconnecting(const nlohmann::json& data);
    void OnReconnectAttempt(const nlohmann::json& data);
    void OnReconnectFailed(const nlohmann::json& data);

    telemetry::MessageQueue queueImportantMessage;
    std::unique_ptr<ConnectionManager> manager;
    std::function<void(ConnectionManager&)> OnStartListening;
    std::string uri;
    // The server accepted the session on the current connection; set by SCInitSession.
    bool _isSessionStarted = false;

    ~NetManager();

private:
    NetManager() = default;

    engine::QueryParams BuildQuery() const;
    void SubscribeConnectionEvents(ConnectionManager& connection);
    void RequestDeviceIdForFirstRun();
    template <class T>
    void Subscribe();
    template <class... T>
    void SubscribeAll(TypeList<T...>);
    void Receive(SCMessage& message, const nlohmann::json& data);
    void RewriteQueueFile();

    // Connected, but CSInitSession has not gone out on this connection yet.
    bool initPending_ = false;
    bool rewritePending_ = false;
};

}  // namespace telemetry
