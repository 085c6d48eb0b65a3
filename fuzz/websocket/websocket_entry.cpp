/*
 * Runs a one-connection server and the real client on the same io_context, in one thread. The
 * server waits for the upgrade request, sends bytes made from the input and ends its sending side.
 * The callbacks count opens and closes, and the final checks hold the client to one close, at most
 * one open and no text before the open.
 */
#include "websocket_entry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <boost/asio/buffers_iterator.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/detail/hybi13.hpp>

#include "platform/net/internal/websocket_client.h"

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzzing: %s\n", what);
    std::abort();
}

// "101 Switching Protocols" with the accept key the client's request asks for.
std::string UpgradeAnswer(const net::streambuf& request) {
    const std::string text(net::buffers_begin(request.data()), net::buffers_end(request.data()));
    const std::string field = "Sec-WebSocket-Key: ";
    const std::size_t at = text.find(field);
    std::string key;
    // The value runs from after the field name to the line end. With the field at 100 and its line
    // end at 143, the length is 143 - 100 - 19 = 24, the size of a base64 key of 16 bytes.
    if (at != std::string::npos) key = text.substr(at + field.size(), text.find("\r\n", at) - at - field.size());
    boost::beast::websocket::detail::sec_ws_accept_type accept;
    boost::beast::websocket::detail::make_sec_ws_accept(accept, key);
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           std::string(accept.data(), accept.size()) + "\r\n\r\n";
}

}  // namespace

void ServeWebSocketBytes(const std::uint8_t* data, std::size_t size) {
    net::io_context ioc;
    engine::NetStrand strand = net::make_strand(ioc);
    // Port 0 lets the system pick a free port, which Connect reads back below, so parallel runs do
    // not collide.
    tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::address_v4::loopback(), 0));
    if (size == 0) return;
    // First byte odd: a correct upgrade answer, then the rest as frames; even: the rest is the
    // whole answer to the upgrade (the accept key depends on the client's random one).
    const bool framesOnly = (data[0] & 1) != 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Lives outside the handlers because async_write does not copy its buffer; the bytes must stay
    // in place until the write completes.
    std::string answer;

    // The server: reads the upgrade request, answers with the input, then closes.
    tcp::socket peer(ioc);
    net::streambuf request;
    acceptor.async_accept(peer, [&](boost::system::error_code error) {
        if (error) return;
        net::async_read_until(peer, request, "\r\n\r\n", [&](boost::system::error_code readError, std::size_t) {
            if (readError) return;
            answer = framesOnly ? UpgradeAnswer(request) + input : input;
            net::async_write(peer, net::buffer(answer), [&](boost::system::error_code, std::size_t) {
                boost::system::error_code ignored;
                // Ends only the sending direction: the client reads all the bytes and then end of
                // stream, while its own writes can still arrive.
                peer.shutdown(tcp::socket::shutdown_send, ignored);
            });
        });
    });

    int opens = 0;
    int closes = 0;
    bool textBeforeOpen = false;
    engine::WebSocketCallbacks callbacks;
    callbacks.onOpen = [&] { ++opens; };
    callbacks.onText = [&](std::string) { textBeforeOpen |= opens == 0; };
    callbacks.onClose = [&](std::string reason, bool) {
        Require(!reason.empty(), "a close says why");
        ++closes;
    };
    engine::WebSocketOptions options;
    options.connectTimeout = std::chrono::milliseconds(500);
    options.closeTimeout = std::chrono::milliseconds(50);
    options.sendTimeout = std::chrono::milliseconds(500);
    // 65536 bytes, so a frame header that announces a huge message meets the limit early.
    options.limits.maxMessageBytes = 1 << 16;
    auto client = engine::WebSocketClient::Create(strand, callbacks, options);
    client->Connect("127.0.0.1", acceptor.local_endpoint().port(), "/socket.io/?EIO=4&transport=websocket");
    // A message the client answers (a ping's pong), so writes meet whatever the server sent.
    client->Send("2probe");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (closes == 0 && std::chrono::steady_clock::now() < deadline) ioc.run_for(std::chrono::milliseconds(20));
    // Still open at the deadline: close from this side, with 500 ms to finish against a close
    // timeout of 50 ms.
    if (closes == 0) {
        client->Close();
        ioc.run_for(std::chrono::milliseconds(500));
    }
    Require(closes == 1, "every connection ends exactly once");
    Require(opens <= 1, "a connection opens at most once");
    Require(!textBeforeOpen, "no message before the upgrade");
    // The callbacks refer to locals of this function, so the client is let go and the handlers get
    // a last turn while those locals still exist.
    client.reset();
    ioc.run_for(std::chrono::milliseconds(1));
}
