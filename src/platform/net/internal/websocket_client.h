#pragma once
// One plain ws:// connection over Boost.Beast. Every operation runs on the given strand: one
// read and one write in flight, later sends wait in a bounded queue. The callbacks run on that
// strand too (the network thread), never on the game's thread; SocketIoClient moves them across.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "platform/net/internal/default_websocket_transport.h"
#include "platform/net/internal/net_loop_asio.h"

namespace engine {

class WebSocketClient : public WebSocketTransport, public std::enable_shared_from_this<WebSocketClient> {
public:
    using Strand = NetStrand;
    using Callbacks = WebSocketCallbacks;
    using Options = WebSocketOptions;

    static std::shared_ptr<WebSocketClient> Create(Strand strand, Callbacks callbacks, Options options);

    // Thread-safe: each call is carried onto the strand.
    void Connect(std::string host, std::uint16_t port, std::string target) override;
    void Send(std::string text) override;
    void Close() override;

private:
    WebSocketClient(Strand strand, Callbacks callbacks, Options options);

    void StartConnect(std::string host, std::uint16_t port, std::string target);
    void OnResolved(boost::asio::ip::tcp::resolver::results_type results);
    void OnTcpConnect(boost::system::error_code error);
    void OnConnected();
    void OnHandshake();
    void ReadNext();
    void WriteNext();
    void StartClose();
    void Finish(std::string reason);

    Strand strand_;
    Callbacks callbacks_;
    Options options_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::asio::steady_timer closeGuard_;
    boost::asio::steady_timer sendGuard_;
    boost::beast::flat_buffer readBuffer_;
    // A nullopt entry is the close frame: it waits behind the sends queued before it.
    std::deque<std::optional<std::string>> writes_;
    std::size_t queuedBytes_ = 0;
    std::uint64_t writeSerial_ = 0;
    std::string host_;
    std::uint16_t port_ = 0;
    std::string target_;
    bool started_ = false;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace engine
