#pragma once
// Engine.IO v4 packets as they travel in WebSocket text frames: one type digit, then the payload.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/decoded.h"

namespace engine {

enum class EnginePacketType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Message;
    std::string payload;
};

std::string EncodeEnginePacket(EnginePacketType type, std::string_view payload = {});
Decoded<EnginePacket> DecodeEnginePacket(std::string_view frame);

// What the server says in its Open packet: `0{"sid":..,"pingInterval":..,"pingTimeout":..}`.
struct EngineHandshake {
    std::string sid;
    std::chrono::milliseconds pingInterval{25000};
    std::chrono::milliseconds pingTimeout{20000};
    std::int64_t maxPayload = 1000000;  // bytes the server accepts in one packet
};

Decoded<EngineHandshake> DecodeEngineHandshake(std::string_view openPayload);

}  // namespace engine
