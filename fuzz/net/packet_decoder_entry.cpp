#include "packet_decoder_entry.h"

#include <cstdlib>
#include <string_view>

#include "platform/net/internal/engine_io_packet.h"
#include "platform/net/internal/socket_io_packet.h"

namespace engine {

namespace {

// A decoder that lets a malformed value through breaks the client further on; make it loud.
void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

void DecodeReceivedFrame(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    auto packet = DecodeEnginePacket(frame);
    if (!packet) {
        Require(!packet.error().empty());
        return;
    }
    if (packet->type == EnginePacketType::Open) {
        auto handshake = DecodeEngineHandshake(packet->payload);
        if (handshake) Require(!handshake->sid.empty() && handshake->pingInterval.count() > 0);
        return;
    }
    if (packet->type != EnginePacketType::Message) return;
    auto socket = DecodeSocketPacket(packet->payload);
    if (!socket) {
        Require(!socket.error().empty());
        return;
    }
    if (socket->type == SocketPacketType::Event) {
        Require(socket->data && socket->data->is_array() && !socket->data->empty() && (*socket->data)[0].is_string());
    }
    // What decodes must encode and decode again to the same packet.
    auto again = DecodeSocketPacket(EncodeSocketPacket(socket.value()));
    Require(static_cast<bool>(again));
    Require(again->type == socket->type && again->nsp == socket->nsp && again->ackId == socket->ackId &&
            again->data == socket->data);
}

}  // namespace engine
