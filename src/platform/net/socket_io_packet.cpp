#include "platform/net/internal/socket_io_packet.h"

#include <array>

#include "platform/core/bounded_json.h"
#include "platform/net/internal/engine_io_packet.h"

namespace engine {

namespace {

// Fifteen digits fit easily in 64 bits, so std::stoull cannot overflow on an accepted id.
constexpr std::size_t kMaxAckDigits = 15;
// The largest count is 999999, which keeps std::stoi in range.
constexpr std::size_t kMaxAttachmentDigits = 6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Strings built by the game may hold broken UTF-8; replacing beats throwing out of an emit.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The order of the event tests matters: the array must be known to be non-empty before [0] is
// read, and that element to be a string before get_ref, which throws on another type.
bool DataFitsType(SocketPacketType type, const std::optional<nlohmann::json>& data) {
    switch (type) {
        case SocketPacketType::Connect:
            return !data || data->is_object();
        case SocketPacketType::Disconnect:
            return !data;
        case SocketPacketType::ConnectError:
            return data && (data->is_object() || data->is_string());
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
            return data && data->is_array() && !data->empty() && (*data)[0].is_string() &&
                   !IsReservedEventName((*data)[0].get_ref<const std::string&>());
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck:
            return data && data->is_array();
    }
    return false;
}

}  // namespace

bool IsReservedEventName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kReserved = {"connect",       "connect_error", "disconnect",
                                                                  "disconnecting", "newListener",   "removeListener"};
    for (std::string_view reserved : kReserved) {
        if (name == reserved) return true;
    }
    return false;
}

// An event in namespace /chat with ack id 12 and data ["a",1] becomes 2/chat,12["a",1]. An empty
// namespace is treated as the root and left out.
std::string EncodeSocketPacket(const SocketPacket& packet) {
    std::string text(1, static_cast<char>(packet.type));
    if (packet.type == SocketPacketType::BinaryEvent || packet.type == SocketPacketType::BinaryAck) {
        text += std::to_string(packet.attachments);
        text += '-';
    }
    if (!packet.nsp.empty() && packet.nsp != "/") {
        text += packet.nsp;
        text += ',';
    }
    if (packet.ackId) text += std::to_string(*packet.ackId);
    if (packet.data) text += Dump(*packet.data);
    return text;
}

Decoded<SocketPacket> DecodeSocketPacket(std::string_view text) {
    using Result = Decoded<SocketPacket>;
    if (text.empty()) return Result::Fail("empty socket packet");
    if (text[0] < '0' || text[0] > '6') return Result::Fail("unknown socket packet type");
    SocketPacket packet;
    packet.type = static_cast<SocketPacketType>(text[0]);
    std::size_t i = 1;

    if (packet.type == SocketPacketType::BinaryEvent || packet.type == SocketPacketType::BinaryAck) {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        // A count needs one to six digits and a dash right after them, so "51-[" passes while
        // "5-[" and "51[" fail.
        if (i == start || i - start > kMaxAttachmentDigits || i >= text.size() || text[i] != '-') {
            return Result::Fail("illegal attachments");
        }
        packet.attachments = std::stoi(std::string(text.substr(start, i - start)));
        ++i;
    }

    // Without a comma the namespace runs to the end of the text, as in "0/chat", and moving the
    // index there skips the ack id and the data.
    if (i < text.size() && text[i] == '/') {
        const std::size_t comma = text.find(',', i);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        packet.nsp = std::string(text.substr(i, end - i));
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }

    // JSON that starts with a digit is read as an ack id. That loses no valid packet, because no
    // type accepts a bare number as its data.
    if (i < text.size() && IsDigit(text[i])) {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i - start > kMaxAckDigits) return Result::Fail("ack id too long");
        packet.ackId = std::stoull(std::string(text.substr(start, i - start)));
    }

    if (i < text.size()) {
        // Decoded values are copied on their way to the game; deep nesting would overflow the stack.
        bool tooDeep = false;
        auto data = ParseBoundedJson(text.substr(i), kMaxJsonDepth, &tooDeep);
        if (tooDeep)
            return Result::Fail("socket packet data nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        if (data.is_discarded()) return Result::Fail("socket packet data is not JSON");
        packet.data = std::move(data);
    }
    // This also runs when no data was found: a bare "2" gets this far and fails here, since an
    // event needs an array.
    if (!DataFitsType(packet.type, packet.data)) return Result::Fail("invalid payload for packet type");
    return Result::Ok(std::move(packet));
}

// The name goes through Dump as a JSON string, so quotes and backslashes in it are escaped and
// cannot break the array. Null data is still written, as 42["name",null].
std::string EncodeEventFrame(std::string_view event, const nlohmann::json& data) {
    std::string frame;
    frame.reserve(event.size() + 64);
    frame += static_cast<char>(EnginePacketType::Message);
    frame += static_cast<char>(SocketPacketType::Event);
    frame += '[';
    frame += Dump(nlohmann::json(std::string(event)));
    frame += ',';
    frame += Dump(data);
    frame += ']';
    return frame;
}

}  // namespace engine
