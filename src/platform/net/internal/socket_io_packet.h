#pragma once
// Socket.IO v5 packets, carried in Engine.IO Message packets:
//   <type>[<attachments>-][<namespace>,][<ack id>][<JSON data>]
// The namespace is written only when it is not the root "/".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/net/decoded.h"

namespace engine {

enum class SocketPacketType : char {
    Connect = '0',
    Disconnect = '1',
    Event = '2',
    Ack = '3',
    ConnectError = '4',
    BinaryEvent = '5',
    BinaryAck = '6',
};

struct SocketPacket {
    SocketPacketType type = SocketPacketType::Event;
    std::string nsp = "/";
    int attachments = 0;                 // binary packets only
    std::optional<std::uint64_t> ackId;  // at most 15 digits, like the reference parser's safe integers
    std::optional<nlohmann::json> data;  // absent when the packet carries none
};

std::string EncodeSocketPacket(const SocketPacket& packet);
// Rejects what the reference parser rejects: unknown types, bad attachment counts, over-long ack
// ids, unparsable JSON and data of the wrong shape for the type (events need ["name", ...]).
Decoded<SocketPacket> DecodeSocketPacket(std::string_view text);

// Event names the protocol keeps for itself; a server may not send events with these names.
bool IsReservedEventName(std::string_view name);

// The whole WebSocket frame of an emit on the root namespace: `42["event",data]`.
std::string EncodeEventFrame(std::string_view event, const nlohmann::json& data);

}  // namespace engine
