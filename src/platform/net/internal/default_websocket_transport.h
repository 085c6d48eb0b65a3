#pragma once
// The WebSocket transport this build links, on the link's loop: Boost.Beast on the desktop
// (websocket_client.cpp), the page's WebSocket in the browser (websocket_transport_web.cpp).
#include "platform/net/internal/net_loop.h"
#include "platform/net/websocket_transport.h"

namespace engine {

WebSocketTransportFactory DefaultWebSocketTransport(NetLoop& loop);

}  // namespace engine
