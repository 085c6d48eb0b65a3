#pragma once
// One plain ws:// connection over Boost.Beast. Every operation runs on the given strand: one
// read and one write in flight, later sends wait in a queue. The callbacks run on that strand
// too (the network thread), never on the game's thread; SocketIoClient moves them across.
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

namespace engine {

class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

    struct Options {
        std::chrono::milliseconds connectTimeout{20000};  // TCP connect plus the upgrade
        std::chrono::milliseconds closeTimeout{1000};     // after this a close drops the socket
    };

    struct Callbacks {
        std::function<void()> onOpen;
        std::function<void(std::string text)> onText;
        // Exactly once per connection, whether it opened or not. `wasOpen` tells which.
        std::function<void(std::string reason, bool wasOpen)> onClose;
    };

    static std::shared_ptr<WebSocketClient> Create(Strand strand, Callbacks callbacks, Options options);

    // Thread-safe: each call is carried onto the strand.
    void Connect(std::string host, std::uint16_t port, std::string target);
    void Send(std::string text);  // queued until the upgrade is done
    void Close();                 // bounded by closeTimeout, then onClose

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
    boost::beast::flat_buffer readBuffer_;
    // A nullopt entry is the close frame: it waits behind the sends queued before it.
    std::deque<std::optional<std::string>> writes_;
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
