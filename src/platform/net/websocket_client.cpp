/*
 * Runs one WebSocket connection from name lookup to its final close report. Connect, Send and
 * Close hop onto the strand, where the flags and the send queue live, so that state needs no lock.
 * Connecting passes through resolve, TCP connect and upgrade. After that a read loop hands text to
 * the owner while a write chain drains the queue one entry at a time. Failures and closes end in
 * Finish, whose first call wins and posts onClose.
 */
#include "platform/net/internal/websocket_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace engine {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

WebSocketTransportFactory DefaultWebSocketTransport(NetLoop& loop) {
    // The factory keeps its own copy of the strand, so the connections it makes share one strand
    // and their handlers never run at the same time.
    NetStrand strand = loop.impl().strand;
    return
        [strand](WebSocketCallbacks callbacks, const WebSocketOptions& options) -> std::shared_ptr<WebSocketTransport> {
            return WebSocketClient::Create(strand, std::move(callbacks), options);
        };
}

// Handlers keep the client alive through shared_from_this, which works only on an object already
// owned by a shared_ptr; hence the private constructor.
std::shared_ptr<WebSocketClient> WebSocketClient::Create(Strand strand, Callbacks callbacks, Options options) {
    return std::shared_ptr<WebSocketClient>(new WebSocketClient(std::move(strand), std::move(callbacks), options));
}

WebSocketClient::WebSocketClient(Strand strand, Callbacks callbacks, Options options)
    : strand_(strand),
      callbacks_(std::move(callbacks)),
      options_(options),
      resolver_(strand),
      ws_(strand),
      closeGuard_(strand),
      sendGuard_(strand) {
    // An incoming message above this limit fails the read with message_too_big, which ReadNext
    // turns into its own close reason.
    ws_.read_message_max(options_.limits.maxMessageBytes);
}

void WebSocketClient::Connect(std::string host, std::uint16_t port, std::string target) {
    // Dispatch runs the lambda at once when the caller is already on the strand, for example
    // inside onText, so StartConnect, Send's body or StartClose can run within the caller's own
    // stack.
    net::dispatch(strand_,
                  [self = shared_from_this(), host = std::move(host), port, target = std::move(target)]() mutable {
                      self->StartConnect(std::move(host), port, std::move(target));
                  });
}

void WebSocketClient::Send(std::string text) {
    net::dispatch(strand_, [self = shared_from_this(), text = std::move(text)]() mutable {
        if (self->finished_ || self->closing_) return;
        const WebSocketLimits& limits = self->options_.limits;
        // The message being written stays in the queue until it completes, so it counts against
        // both limits. With 256 sends allowed, the 257th waiting one ends the connection; a text
        // that brings the bytes exactly to the limit still fits.
        if (self->writes_.size() >= limits.maxQueuedSends || self->queuedBytes_ + text.size() > limits.maxQueuedBytes) {
            return self->Finish("send queue full: the peer is not reading");
        }
        self->queuedBytes_ += text.size();
        self->writes_.emplace_back(std::move(text));
        self->WriteNext();
    });
}

void WebSocketClient::Close() {
    net::dispatch(strand_, [self = shared_from_this()] { self->StartClose(); });
}

void WebSocketClient::StartConnect(std::string host, std::uint16_t port, std::string target) {
    // A client connects once. After a Close that came before Connect, this call does nothing, as
    // onClose has already been posted.
    if (started_ || finished_) return;
    started_ = true;
    host_ = std::move(host);
    port_ = port;
    target_ = std::move(target);
    // The deadline runs from here, so time spent on the lookup is taken from the TCP connect.
    beast::get_lowest_layer(ws_).expires_after(options_.connectTimeout);
    boost::system::error_code ec;
    const auto address = net::ip::make_address(host_, ec);
    if (!ec) {
        beast::get_lowest_layer(ws_).async_connect(
            tcp::endpoint(address, port_),
            [self = shared_from_this()](beast::error_code error) { self->OnTcpConnect(error); });
        return;
    }
    resolver_.async_resolve(host_, std::to_string(port_),
                            [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type results) {
                                if (error) return self->Finish("resolve " + self->host_ + ": " + error.message());
                                // Cancelling the resolver can't call back a lookup that has
                                // already completed. Without this check a closed client would go
                                // on to open a new connection.
                                if (self->closing_) return self->Finish("closed");
                                self->OnResolved(std::move(results));
                            });
}

void WebSocketClient::OnResolved(tcp::resolver::results_type results) {
    beast::get_lowest_layer(ws_).async_connect(
        results,
        [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) { self->OnTcpConnect(error); });
}

void WebSocketClient::OnTcpConnect(beast::error_code error) {
    if (error) return Finish("connect: " + error.message());
    // Likewise, a connect may have succeeded just before the close ran.
    if (closing_) return Finish("closed");
    OnConnected();
}

void WebSocketClient::OnConnected() {
    // Records are small and sent one by one; waiting to batch them only delays each.
    beast::error_code noDelayError;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), noDelayError);
    // The stream's own timer would also cut idle reads; from here the websocket timeouts rule.
    beast::get_lowest_layer(ws_).expires_never();
    // The upgrade gets a full connectTimeout of its own, whatever the TCP connect used. With no
    // idle timeout and no pings, a silent peer is not noticed here.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = options_.connectTimeout;
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "roadhold-net"); }));
    // An IPv6 host needs brackets to keep its colons apart from the port: ::1 with port 8080
    // becomes [::1]:8080.
    const std::string hostHeader = host_.find(':') != std::string::npos ? "[" + host_ + "]:" + std::to_string(port_)
                                                                        : host_ + ":" + std::to_string(port_);
    ws_.async_handshake(hostHeader, target_, [self = shared_from_this()](beast::error_code error) {
        if (error) return self->Finish("upgrade: " + error.message());
        self->OnHandshake();
    });
}

void WebSocketClient::OnHandshake() {
    // A close asked for during the upgrade has already dropped the socket.
    if (closing_) return Finish("closed");
    // Set before onOpen, so a Send made inside that callback can start writing at once, behind
    // texts queued earlier. Reading starts after onOpen, so no text arrives before it. If the
    // callback ends the connection, both calls below return early.
    open_ = true;
    if (callbacks_.onOpen) callbacks_.onOpen();
    ReadNext();
    WriteNext();
}

void WebSocketClient::ReadNext() {
    if (finished_) return;
    ws_.async_read(readBuffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
            if (error == websocket::error::closed) return self->Finish("closed by server");
            if (error == websocket::error::message_too_big) {
                return self->Finish("received message above " + std::to_string(self->options_.limits.maxMessageBytes) +
                                    " bytes");
            }
            return self->Finish("read: " + error.message());
        }
        // Engine.IO over WebSocket sends binary attachments as binary frames; we use none.
        if (self->ws_.got_text() && self->callbacks_.onText && !self->finished_) {
            self->callbacks_.onText(beast::buffers_to_string(self->readBuffer_.data()));
        }
        // The read appends to the buffer, so without this the next message would arrive with the
        // previous one in front. The callback got its own copy.
        self->readBuffer_.consume(self->readBuffer_.size());
        self->ReadNext();
    });
}

void WebSocketClient::WriteNext() {
    // Safe to call after any change: it starts a write only when the connection is open, none is
    // in flight and something is queued.
    if (!open_ || writing_ || finished_ || writes_.empty()) return;
    writing_ = true;
    if (!writes_.front()) {
        // Beast bounds the closing handshake with handshake_timeout, so closeTimeout replaces the
        // connect value here.
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = options_.closeTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            self->writing_ = false;
            self->Finish("closed");
        });
        return;
    }
    ws_.text(true);
    // Cancelling the timer can't stop a handler already queued. If the guard of write 7 fires as
    // that write completes and write 8 starts, 7 no longer matches the serial and the handler does
    // nothing.
    const std::uint64_t serial = ++writeSerial_;
    sendGuard_.expires_after(options_.sendTimeout);
    sendGuard_.async_wait([self = shared_from_this(), serial](beast::error_code error) {
        // A guard that fired just as its write finished must not cut the next one.
        if (!error && self->writing_ && serial == self->writeSerial_)
            self->Finish("send timed out: the peer is not reading");
    });
    // The buffer points into the front string, which must stay in place until the handler runs.
    // Appending to a deque leaves its elements where they are, so Send may queue more meanwhile.
    ws_.async_write(net::buffer(*writes_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
        self->writing_ = false;
        self->sendGuard_.cancel();
        if (error) return self->Finish("write: " + error.message());  // the queue dies with us
        self->queuedBytes_ -= self->writes_.front()->size();
        self->writes_.pop_front();
        self->WriteNext();
    });
}

void WebSocketClient::StartClose() {
    if (finished_) return;
    if (!started_) return Finish("closed");
    if (!open_) {
        // Still resolving, connecting or upgrading: dropping the socket aborts whichever it is.
        closing_ = true;
        // Finish is not called here; the aborted step's handler does that, and onClose follows
        // from there.
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        return;
    }
    // A second Close must not queue another close frame or restart the guard.
    if (closing_) return;
    closing_ = true;
    writes_.emplace_back(std::nullopt);
    WriteNext();
    // A peer that stops reading can stall the queued writes, and with them the close frame.
    closeGuard_.expires_after(options_.closeTimeout + std::chrono::milliseconds(200));
    // This guard covers the queued sends and the close frame together: 1200 ms with the default
    // closeTimeout of 1000. The extra 200 ms lets Beast's own close timeout end first when nothing
    // was queued ahead.
    closeGuard_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->Finish("close timed out");
    });
}

void WebSocketClient::Finish(std::string reason) {
    if (finished_) return;
    finished_ = true;
    // Read before open_ is cleared, so onClose can tell a lost connection from one that never
    // opened.
    const bool wasOpen = open_;
    open_ = false;
    closeGuard_.cancel();
    sendGuard_.cancel();
    resolver_.cancel();
    beast::error_code ignored;
    // Pending operations now complete with an error; their handlers call Finish again, which
    // returns at once, so the first reason stands.
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (callbacks_.onClose) {
        // Posted, so the owner never sees its callback while it is inside one of our calls.
        net::post(strand_, [self = shared_from_this(), reason = std::move(reason), wasOpen]() mutable {
            self->callbacks_.onClose(std::move(reason), wasOpen);
        });
    }
}

}  // namespace engine
