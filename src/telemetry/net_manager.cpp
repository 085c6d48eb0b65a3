#include "telemetry/net_manager.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/device/device.h"
#include "telemetry/account_manager.h"
#include "telemetry/advertising_id.h"
#include "telemetry/client_messages.h"
#include "telemetry/client_time.h"
#include "telemetry/persist.h"
#include "telemetry/run_state.h"

namespace telemetry {

namespace {

constexpr const char* kSendColor = "<color=#0092cc>";
constexpr const char* kReceiveColor = "<color=#779933>";
constexpr const char* kEndColor = "</color>";

// The connection of the running engine and how it is made.
struct NetSlot {
    ConnectionFactory factory;
    std::unique_ptr<NetManager> instance;  // after the factory: goes first
};

std::unique_ptr<NetManager>& Slot() {
    return RunState<NetSlot>().instance;
}

ConnectionFactory& Factory() {
    return RunState<NetSlot>().factory;
}

std::unique_ptr<ConnectionManager> DefaultConnection(const ConnectionOptions& options) {
    return MakeSocketIoConnection(options, engine::Engine::Current().mainThread());
}

// Log text of a message; a bad byte in a field must not stop the line, and a huge message is
// cut so that it cannot flood the log.
std::string LogText(const nlohmann::json& message) {
    constexpr std::size_t kMaxShown = 1024;
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kMaxShown) {
        const std::size_t whole = text.size();
        text.resize(kMaxShown);
        text += "... (" + std::to_string(whole) + " bytes)";
    }
    return text;
}

void Tagged(const char* color, const std::string& text) {
    engine::Log::Warning(color + text + kEndColor);
}

}  // namespace

NetManager& NetManager::Instance() {
    if (!Slot()) Slot().reset(new NetManager());
    return *Slot();
}

void NetManager::Destroy() {
    if (!Slot()) return;
    // A rewrite still waiting for the end of the frame's network work is written now.
    if (Slot()->rewritePending_) Slot()->RewriteQueueFile();
    // So do preferences waiting for their commit.
    FlushPrefs();
    if (Slot()->manager) Slot()->manager->Close();
    Slot().reset();
}

NetManager::~NetManager() = default;

void NetManager::SetConnectionFactory(ConnectionFactory factory) {
    Factory() = std::move(factory);
}

// ---- Connection ---------------------------------------------------------------------------

void NetManager::Start(const std::string& address) {
    uri = address;
    OnStartListening = [this](ConnectionManager& connection) { SubscribeConnectionEvents(connection); };
    const ConnectionOptions options{address, BuildQuery()};
    manager = Factory() ? Factory()(options) : DefaultConnection(options);
    if (manager) {
        OnStartListening(*manager);
        LoadEvents();
        manager->Open();
    }
    RequestDeviceIdForFirstRun();
}

engine::QueryParams NetManager::BuildQuery() const {
    const engine::Device& device = engine::Device::Get(engine::Engine::Current());
    return {{"version", device.appVersion},
            {"platform", "android"},
            {"timezone", std::to_string(device.timeZoneOffsetHours)},
            {"language", device.systemLanguage},
            {"code", std::to_string(AccountManager::Instance().Code())}};
}

void NetManager::SubscribeConnectionEvents(ConnectionManager& connection) {
    connection.On("connect", [this](const nlohmann::json& d) { OnServerConnect(d); });
    connection.On("disconnect", [this](const nlohmann::json& d) { OnServerDisconnect(d); });
    connection.On("error", [this](const nlohmann::json& d) { OnError(d); });
    connection.On("reconnect", [this](const nlohmann::json& d) { OnReconnect(d); });
    connection.On("reconnecting", [this](const nlohmann::json& d) { OnReconnecting(d); });
    connection.On("reconnect_attempt", [this](const nlohmann::json& d) { OnReconnectAttempt(d); });
    connection.On("reconnect_failed", [this](const nlohmann::json& d) { OnReconnectFailed(d); });
    // The connection went between the check in Send and the emit itself.
    connection.OnEmitDropped([](const std::string&) { Tagged(kSendColor, "ZephraSDK: Not online"); });
}

void NetManager::RequestDeviceIdForFirstRun() {
    if (AccountManager::Instance().DeviceId()) return;
    const auto store = [](const std::string& id) {
        AccountManager::Instance().SetDeviceId(id);
        // The callback may outlive a destroyed manager; only a live one sends.
        NetManager* net = Slot().get();
        if (net && net->manager && net->manager->SocketOpen()) CSInitSession().Send(false);
    };
    const bool asked =
        AdvertisingId::Platform().Request([store](const std::string& id, bool, const std::string&) { store(id); });
    if (!asked) store("UnSupported");
}

void NetManager::Restart() {
    if (manager) manager->Close();
    Start(uri);
}

void NetManager::StartSession() {
    _isSessionStarted = true;
    PushQueue();
}

bool NetManager::IsOnline() const {
    // A session opened on a connection that never sent its CSInitSession is a server's mistake;
    // records would reach it ahead of the session they belong to.
    return _isSessionStarted && manager && manager->SocketOpen() && !initPending_;
}

void NetManager::OnServerConnect(const nlohmann::json&) {
    initPending_ = true;
    engine::Log::Info("Connected");
    const bool open = manager && manager->SocketOpen();
    engine::Log::Info(open ? "True" : "False");
    // The next handshake tells the server which socket this client had.
    if (manager) manager->SetQueryParam("session", manager->SocketId());
    if (AccountManager::Instance().DeviceId()) CSInitSession().Send(false);
}

void NetManager::OnServerDisconnect(const nlohmann::json&) {
    engine::Log::Info("OnDisconnect");
}
void NetManager::OnError(const nlohmann::json&) {
    engine::Log::Info("OnError");
}
void NetManager::OnReconnect(const nlohmann::json&) {
    engine::Log::Info("Reconnected");
}

void NetManager::OnReconnecting(const nlohmann::json&) {
    _isSessionStarted = false;
    engine::Log::Info("Reconnecting");
}

void NetManager::OnReconnectAttempt(const nlohmann::json&) {
    engine::Log::Info("ReconnectAttempt");
}
void NetManager::OnReconnectFailed(const nlohmann::json&) {
    engine::Log::Info("ReconnectFailed");
}

// ---- Server messages ----------------------------------------------------------------------

void NetManager::LoadEvents() {
    SubscribeAll(ServerMessageTypes{});
}

template <class... T>
void NetManager::SubscribeAll(TypeList<T...>) {
    (Subscribe<T>(), ...);
}

template <class T>
void NetManager::Subscribe() {
    manager->On(T().GetEvent(), [this](const nlohmann::json& data) {
        T message;
        Receive(message, data);
    });
}

void NetManager::Receive(SCMessage& message, const nlohmann::json& data) {
    try {
        // An event without its argument (null here) fails to decode like any other bad one.
        message.ReadJson(data);
        Tagged(kReceiveColor, telemetry::LocalDateTimeText());
        Tagged(kReceiveColor, std::string(message.ClassName()));
        Tagged(kReceiveColor, LogText(message.ToJson()));
        message.OnData();
    } catch (const std::exception& e) {
        Tagged(kReceiveColor, message.GetEvent() + " abandoned: " + e.what());
    }
}

// ---- Client messages ----------------------------------------------------------------------

void NetManager::Send(const std::string& eventConst, const CSMessage& message, bool isImportant) {
    try {
        Tagged(kSendColor, telemetry::LocalDateTimeText());
        Tagged(kSendColor, std::string(message.ClassName()));
        Tagged(kSendColor, LogText(message.ToLogJson()));

        const bool online = IsOnline();
        const bool opensSession = dynamic_cast<const CSInitSession*>(&message) != nullptr;
        if (!online && !opensSession && !isImportant) {
            Tagged(kSendColor, "ZephraSDK: Not online");
            return;
        }
        if (!online && isImportant) {
            // Refused before it joins the queue: one unwritable message would fail every later write.
            if (!message.IsSerializable())
                throw telemetry::DecodeError(std::string(message.ClassName()) +
                                             " cannot be kept in the important-message file");
            if (queueImportantMessage.empty()) ReadFile();
            queueImportantMessage.push_back(message.Clone());
            WriteToFile();
            return;
        }
        if (manager) {
            manager->Emit(eventConst, message.ToJson());
            if (opensSession && manager->SocketOpen()) initPending_ = false;
        }
    } catch (const std::exception& e) {
        engine::Log::Info(std::string(kSendColor) + "Send --- Exception: " + e.what() + kEndColor);
    }
}

void NetManager::PushQueue() {
    ReadFile();
    while (!queueImportantMessage.empty()) {
        std::unique_ptr<CSMessage> oldest = std::move(queueImportantMessage.front());
        queueImportantMessage.pop_front();
        Send(oldest->GetEvent(), *oldest, false);
    }
    WriteToFile();
}

// ---- The important-message file -----------------------------------------------------------

std::filesystem::path NetManager::ImportantMessagePath() {
    // With no data folder the plain concatenation would name a file at the filesystem root.
    const std::filesystem::path& folder = engine::Device::Get(engine::Engine::Current()).dataFolder;
    if (folder.empty()) return {};
    return folder / "ImportantMessage";
}

void NetManager::WriteToFile() {
    // One rewrite per frame's network work at most, of the queue as it stands by then.
    rewritePending_ = true;
    engine::MainThreadQueue::Coalesce("telemetry.queue_file", [] {
        if (NetManager* net = Slot().get(); net && net->rewritePending_) net->RewriteQueueFile();
    });
}

void NetManager::RewriteQueueFile() {
    rewritePending_ = false;
    const std::filesystem::path path = ImportantMessagePath();
    if (path.empty()) {
        engine::Log::Warning("telemetry: no data folder; important messages are kept in memory only");
        return;
    }
    try {
        std::string bytes = ObjectToByteArray(queueImportantMessage);
        // A file above the size the reader accepts would be refused next time, losing them all.
        std::size_t dropped = 0;
        while (bytes.size() > telemetry::kMaxQueueFileBytes && !queueImportantMessage.empty()) {
            // Oldest first, each taking its own share of the text, then one encoding of the rest.
            std::size_t size = bytes.size();
            while (size > telemetry::kMaxQueueFileBytes && !queueImportantMessage.empty()) {
                telemetry::MessageQueue one;
                one.push_back(queueImportantMessage.front()->Clone());
                size -= std::min(size, ObjectToByteArray(one).size());
                queueImportantMessage.pop_front();
                ++dropped;
            }
            bytes = ObjectToByteArray(queueImportantMessage);
        }
        if (dropped > 0) {
            engine::Log::Warning("telemetry: important-message queue too large; " + std::to_string(dropped) +
                                 " oldest messages dropped");
        }
        ++telemetry::Counts().queueFileWrites;
        ByteArrayToFile(path.string(), bytes);
    } catch (const std::exception& e) {
        engine::Log::Info(std::string(kSendColor) + "Send --- Exception: " + e.what() + kEndColor);
    }
}

bool NetManager::ReadFile() {
    const std::filesystem::path path = ImportantMessagePath();
    if (path.empty()) return true;
    // The rewrite still waiting has the newer queue: the file on disk is behind it.
    if (rewritePending_) return true;
    try {
        const std::optional<std::string> bytes = FileToByteArray(path.string());
        if (!bytes || bytes->empty()) return true;
        queueImportantMessage = ByteArrayToObject(*bytes);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Info("Error read file");
        // Kept for a look, but out of the way, so the next flush and send work again.
        const std::filesystem::path aside = telemetry::MoveAside(path);
        engine::Log::Warning("telemetry: important-message file " + path.string() + " unreadable (" + e.what() + "); " +
                             (aside.empty() ? "it could not be moved aside" : "moved to " + aside.string()));
        return false;
    }
}

std::string NetManager::ObjectToByteArray(const telemetry::MessageQueue& queue) {
    return telemetry::EncodeQueue(queue);
}

telemetry::MessageQueue NetManager::ByteArrayToObject(std::string_view bytes) {
    return telemetry::DecodeQueue(bytes);
}

bool NetManager::ByteArrayToFile(const std::string& fileName, std::string_view byteArray) {
    if (const std::optional<std::string> error = telemetry::WriteFileAtomically(fileName, byteArray)) {
        // The diagnostic log, not standard output: the automation driver owns that stream.
        engine::Log::Error("Exception caught in process: " + *error);
        return false;
    }
    return true;
}

std::optional<std::string> NetManager::FileToByteArray(const std::string& fileName) {
    return telemetry::ReadWholeFile(fileName);
}

}  // namespace telemetry
