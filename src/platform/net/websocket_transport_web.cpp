// The browser's transport: one connection over the page's WebSocket (emscripten's websocket API).
// The page calls back on its one thread between its events, which is where the link's loop runs,
// so nothing here takes a lock or posts across threads.
#include <emscripten/em_js.h>
#include <emscripten/websocket.h>

#include <deque>
#include <memory>

#include "platform/net/internal/default_websocket_transport.h"

// `new WebSocket` throws at an address it cannot parse (a bad host in the settings, say); the
// attempt fails instead, as on the desktop, rather than the throw unwinding the frame that opened it.
EM_JS(int, roadhold_page_parses_url, (const char* url), {
    try {
        new URL(UTF8ToString(url));
        return 1;
    } catch (e) {
        return 0;
    }
})

namespace engine {
namespace {

// The limits are the desktop's, as far as the page shows them: it tells neither when a send was
// taken nor how long a close takes, so the queued-bytes bound stands for the send timeout (with
// the link's ping timeout behind it) and the page finishes a close by itself.
class PageSocket : public WebSocketTransport, public std::enable_shared_from_this<PageSocket> {
public:
    PageSocket(NetLoop& loop, WebSocketCallbacks callbacks, const WebSocketOptions& options)
        : callbacks_(std::move(callbacks)), options_(options), closed_(loop) {}
    // Letting go closes the socket; nothing is called after.
    ~PageSocket() override { Release(); }

    void Connect(std::string host, std::uint16_t port, std::string target) override {
        if (started_ || finished_) return;
        started_ = true;
        // An IPv6 host goes in brackets, or its colons read as the port.
        const std::string authority = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        const std::string url = "ws://" + authority + ":" + std::to_string(port) + target;
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        const EMSCRIPTEN_WEBSOCKET_T socket =
            roadhold_page_parses_url(url.c_str()) ? emscripten_websocket_new(&attributes) : 0;
        if (socket <= 0) return Finish("the page cannot open a WebSocket to " + url);
        socket_ = socket;
        emscripten_websocket_set_onopen_callback(socket_, this, &PageSocket::OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, &PageSocket::OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, &PageSocket::OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, &PageSocket::OnClose);
    }

    void Send(std::string text) override {
        if (finished_) return;
        const WebSocketLimits& limits = options_.limits;
        if (!open_) {
            if (unsent_.size() >= limits.maxQueuedSends || unsentBytes_ + text.size() > limits.maxQueuedBytes) {
                return Finish("send queue full: the peer is not reading");
            }
            unsentBytes_ += text.size();
            unsent_.push_back(std::move(text));
            return;
        }
        // The page queues what the peer has not taken yet; past the bound it is not reading.
        unsigned long long buffered = 0;
        emscripten_websocket_get_buffered_amount(socket_, &buffered);
        if (buffered + text.size() > limits.maxQueuedBytes) return Finish("send queue full: the peer is not reading");
        emscripten_websocket_send_utf8_text(socket_, text.c_str());
    }

    // The page sends what is queued, then the close frame, in the background: nothing to wait for.
    void Close() override { Finish("closed"); }

private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* userData) {
        const auto self = static_cast<PageSocket*>(userData)->shared_from_this();
        if (self->finished_) return EM_TRUE;
        self->open_ = true;
        std::deque<std::string> unsent = std::move(self->unsent_);
        self->unsent_.clear();
        self->unsentBytes_ = 0;
        for (std::string& text : unsent) self->Send(std::move(text));
        if (self->callbacks_.onOpen && !self->finished_) self->callbacks_.onOpen();
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* userData) {
        // Held while the link takes the frame: it may let go of this connection meanwhile.
        const auto self = static_cast<PageSocket*>(userData)->shared_from_this();
        // Engine.IO over WebSocket sends binary attachments as binary frames; we use none.
        if (self->finished_ || !event->isText || event->numBytes == 0) return EM_TRUE;
        // Text arrives with its terminating zero counted.
        const std::size_t size = event->numBytes - 1;
        if (size > self->options_.limits.maxMessageBytes) {
            self->Finish("received message above " + std::to_string(self->options_.limits.maxMessageBytes) + " bytes");
            return EM_TRUE;
        }
        if (self->callbacks_.onText)
            self->callbacks_.onText(std::string(reinterpret_cast<const char*>(event->data), size));
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* userData) {
        static_cast<PageSocket*>(userData)->Finish("connection failed");
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* userData) {
        static_cast<PageSocket*>(userData)->Finish("closed (" + std::to_string(event->code) + ")");
        return EM_TRUE;
    }

    void Finish(std::string reason) {
        if (finished_) return;
        finished_ = true;
        const bool wasOpen = open_;
        open_ = false;
        unsent_.clear();
        unsentBytes_ = 0;
        Release();
        // From a timer of its own, so the owner never sees its callback inside one of our calls.
        closed_.Start(std::chrono::milliseconds(0), [this, reason = std::move(reason), wasOpen] {
            auto onClose = std::move(callbacks_.onClose);
            callbacks_ = {};
            if (onClose) onClose(reason, wasOpen);
        });
    }

    // Closes the page's socket and takes its callbacks off it.
    void Release() {
        if (socket_ <= 0) return;
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
        socket_ = 0;
    }

    WebSocketCallbacks callbacks_;
    WebSocketOptions options_;
    NetTimer closed_;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    std::deque<std::string> unsent_;  // until the socket opens
    std::size_t unsentBytes_ = 0;
    bool started_ = false;
    bool open_ = false;
    bool finished_ = false;
};

}  // namespace

WebSocketTransportFactory DefaultWebSocketTransport(NetLoop& loop) {
    return
        [&loop](WebSocketCallbacks callbacks, const WebSocketOptions& options) -> std::shared_ptr<WebSocketTransport> {
            return std::make_shared<PageSocket>(loop, std::move(callbacks), options);
        };
}

}  // namespace engine
