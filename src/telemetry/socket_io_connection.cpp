/*
 * Adapts the platform's Socket.IO client to the ConnectionManager interface, so the rest of
 * telemetry can hold the abstract type. The factory at the end copies the address and query into
 * the client's options, lets the caller adjust them, then builds the adapter, which forwards its
 * calls to the client it owns. Tasks that the client hands to its posting function go to the main
 * thread queue.
 */
#include <memory>

#include "platform/core/main_thread_queue.h"
#include "platform/net/socket_io_client.h"
#include "telemetry/connection_manager.h"

namespace telemetry {

namespace {

class SocketIoConnection : public ConnectionManager {
public:
    // The posting function keeps a reference to the queue, so the queue must outlive this
    // connection.
    SocketIoConnection(engine::SocketIoOptions options, engine::MainThreadQueue& mainThread)
        : client_(std::move(options), [&mainThread](std::function<void()> task) { mainThread.Post(std::move(task)); }) {
    }

    void Open() override { client_.Open(); }
    void Close() override { client_.Close(); }
    void On(const std::string& event, Handler handler) override { client_.On(event, std::move(handler)); }
    void Emit(const std::string& event, const nlohmann::json& data) override { client_.Emit(event, data); }
    void OnEmitDropped(DroppedHandler handler) override { client_.OnEmitDropped(std::move(handler)); }
    bool SocketOpen() const override { return client_.Connected(); }
    std::string SocketId() const override { return client_.Id(); }
    void SetQueryParam(const std::string& key, std::string value) override {
        client_.SetQueryParam(key, std::move(value));
    }
    engine::QueryParams Query() const override { return client_.Query(); }

private:
    engine::SocketIoClient client_;
};

}  // namespace

std::unique_ptr<ConnectionManager> MakeSocketIoConnection(const ConnectionOptions& options,
                                                          engine::MainThreadQueue& mainThread,
                                                          const std::function<void(engine::SocketIoOptions&)>& tune) {
    engine::SocketIoOptions client;
    client.url = options.uri;
    client.query = options.query;
    // Comes after url and query are set, so tune sees both and can override them. An empty
    // function is skipped, since calling one would throw std::bad_function_call.
    if (tune) tune(client);
    return std::make_unique<SocketIoConnection>(std::move(client), mainThread);
}

}  // namespace telemetry
