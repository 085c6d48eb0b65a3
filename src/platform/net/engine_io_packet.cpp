/*
 * Turns Engine.IO text frames into typed packets and back, and checks the payload of the server's
 * open packet. Input from outside never throws on a wrong field here: each decoder tests a value's
 * presence and type before it reads it, and returns the first fault as a one-line error. A frame
 * is split first, then the payload of an Open packet goes through the handshake decoder, which
 * needs a sid and both heartbeat times but treats the size limit as optional.
 */
#include "platform/net/internal/engine_io_packet.h"

#include <nlohmann/json.hpp>

#include "platform/core/bounded_json.h"

namespace engine {

namespace {

// Longer than any sane heartbeat; keeps timer arithmetic far from overflow.
constexpr std::int64_t kMaxHeartbeatMs = 24 * 3600 * 1000;

// Accepts JSON integers only: 25000 passes, while 25000.0 and "25000" fail as not integer.
Decoded<std::chrono::milliseconds> HeartbeatField(const nlohmann::json& open, const char* name) {
    auto it = open.find(name);
    if (it == open.end() || !it->is_number_integer()) {
        return Decoded<std::chrono::milliseconds>::Fail(std::string("open packet without integer ") + name);
    }
    const auto ms = it->get<std::int64_t>();
    // An unsigned value too large for int64 turns negative in the conversion above, so the lower
    // bound rejects it as well.
    if (ms <= 0 || ms > kMaxHeartbeatMs) {
        return Decoded<std::chrono::milliseconds>::Fail(std::string("open packet ") + name + " out of range");
    }
    return Decoded<std::chrono::milliseconds>::Ok(std::chrono::milliseconds(ms));
}

}  // namespace

std::string EncodeEnginePacket(EnginePacketType type, std::string_view payload) {
    std::string frame;
    frame.reserve(payload.size() + 1);
    frame.push_back(static_cast<char>(type));
    frame.append(payload);
    return frame;
}

Decoded<EnginePacket> DecodeEnginePacket(std::string_view frame) {
    if (frame.empty()) return Decoded<EnginePacket>::Fail("empty engine packet");
    const char type = frame.front();
    // The enumerators fill '0' to '6' without a gap, so any digit that passes can be cast to a
    // named type: "4abc" becomes Message with payload "abc".
    if (type < '0' || type > '6') {
        return Decoded<EnginePacket>::Fail("unknown engine packet type");
    }
    return Decoded<EnginePacket>::Ok({static_cast<EnginePacketType>(type), std::string(frame.substr(1))});
}

Decoded<EngineHandshake> DecodeEngineHandshake(std::string_view openPayload) {
    auto open = ParseBoundedJson(openPayload);
    if (open.is_discarded() || !open.is_object()) {
        return Decoded<EngineHandshake>::Fail("open packet is not a JSON object");
    }
    EngineHandshake handshake;
    auto sid = open.find("sid");
    if (sid == open.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        return Decoded<EngineHandshake>::Fail("open packet without sid");
    }
    handshake.sid = sid->get<std::string>();
    auto interval = HeartbeatField(open, "pingInterval");
    if (!interval) return Decoded<EngineHandshake>::Fail(interval.error());
    auto timeout = HeartbeatField(open, "pingTimeout");
    if (!timeout) return Decoded<EngineHandshake>::Fail(timeout.error());
    handshake.pingInterval = interval.value();
    handshake.pingTimeout = timeout.value();
    auto maxPayload = open.find("maxPayload");
    // A missing, non-integer or non-positive limit is no failure; the handshake then keeps its
    // default of 1000000.
    if (maxPayload != open.end() && maxPayload->is_number_integer() && maxPayload->get<std::int64_t>() > 0) {
        handshake.maxPayload = maxPayload->get<std::int64_t>();
    }
    return Decoded<EngineHandshake>::Ok(std::move(handshake));
}

}  // namespace engine
