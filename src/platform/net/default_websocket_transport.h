#pragma once
// The WebSocket transport this build links, for the link's network strand. The desktop build
// defines it over Boost.Beast (websocket_client.cpp); another build supplies its own definition.
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include "platform/net/websocket_transport.h"

namespace engine {

using NetStrand = boost::asio::strand<boost::asio::io_context::executor_type>;

WebSocketTransportFactory DefaultWebSocketTransport(NetStrand strand);

}  // namespace engine
