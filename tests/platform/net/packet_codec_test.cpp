/*
 * Checks the text format of the network link as plain string conversions, with no socket or thread
 * involved. An engine packet is one type digit and a payload; a socket packet, carried in the
 * payload of an engine message, is a type digit, an optional namespace and ack id, then JSON.
 * Decoders return either a value or an error text, so the tests assert success before they look
 * inside a result. The last tests cover the encoder that writes both layers in one step.
 */
#include <gtest/gtest.h>

#include "platform/net/internal/engine_io_packet.h"
#include "platform/net/internal/socket_io_packet.h"

namespace engine {
namespace {

using nlohmann::json;

// The enum values are the digit characters themselves, so the loop casts '0' to '6' straight to
// the type and back.
TEST(EnginePacket, RoundTripsEveryTypeWithItsPayload) {
    for (char type = '0'; type <= '6'; ++type) {
        const auto frame = EncodeEnginePacket(static_cast<EnginePacketType>(type), "payload");
        auto decoded = DecodeEnginePacket(frame);
        ASSERT_TRUE(decoded) << frame;
        EXPECT_EQ(static_cast<char>(decoded->type), type);
        EXPECT_EQ(decoded->payload, "payload");
    }
}

// "7" is the first digit past the known types. A frame that starts with a letter is refused even
// when a valid digit follows it.
TEST(EnginePacket, RejectsEmptyAndUnknownTypes) {
    for (const char* frame : {"", "7", "b4aGVsbG8=", "x"}) {
        auto decoded = DecodeEnginePacket(frame);
        EXPECT_FALSE(decoded) << frame;
        EXPECT_FALSE(decoded.error().empty());
    }
}

// The fields this test doesn't check, such as upgrades and maxPayload, may be present without the
// handshake being refused.
TEST(EngineHandshake, ReadsSessionAndHeartbeat) {
    auto handshake = DecodeEngineHandshake(
        R"({"sid":"abc","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1000000})");
    ASSERT_TRUE(handshake) << handshake.error();
    EXPECT_EQ(handshake->sid, "abc");
    EXPECT_EQ(handshake->pingInterval.count(), 300);
    EXPECT_EQ(handshake->pingTimeout.count(), 200);
}

// Numbers must really be numbers: the string "1" is not converted. Zero, negative and huge
// intervals are refused, as is an empty sid.
TEST(EngineHandshake, RejectsMissingOrAbsurdFields) {
    for (const char* payload :
         {"", "[]", "not json", R"({"pingInterval":1,"pingTimeout":1})",
          R"({"sid":"","pingInterval":1,"pingTimeout":1})", R"({"sid":"a","pingInterval":"1","pingTimeout":1})",
          R"({"sid":"a","pingInterval":0,"pingTimeout":1})", R"({"sid":"a","pingInterval":1,"pingTimeout":-5})",
          R"({"sid":"a","pingInterval":99999999999999,"pingTimeout":1})"}) {
        EXPECT_FALSE(DecodeEngineHandshake(payload)) << payload;
    }
}

struct SocketCase {
    const char* text;
    SocketPacketType type;
    const char* nsp;
    // No ack id is distinct from an ack id of 0, hence the optional.
    std::optional<std::uint64_t> ackId;
    const char* data;  // JSON, or nullptr for none
};

class SocketPacketRoundTrip : public testing::TestWithParam<SocketCase> {};

// Each case must already be in the form the encoder writes, or the final comparison fails: compact
// JSON, no leading zeros in the ack id, and the default namespace "/" left out.
TEST_P(SocketPacketRoundTrip, DecodesFieldsAndEncodesBackToTheSameText) {
    const SocketCase& c = GetParam();
    auto decoded = DecodeSocketPacket(c.text);
    ASSERT_TRUE(decoded) << c.text << ": " << decoded.error();
    EXPECT_EQ(decoded->type, c.type);
    EXPECT_EQ(decoded->nsp, c.nsp);
    EXPECT_EQ(decoded->ackId, c.ackId);
    if (c.data) {
        ASSERT_TRUE(decoded->data);
        // Compared as parsed JSON, so a mismatch here is one of content; the exact text is checked
        // by the encoding below.
        EXPECT_EQ(*decoded->data, json::parse(c.data));
    } else {
        EXPECT_FALSE(decoded->data);
    }
    EXPECT_EQ(EncodeSocketPacket(decoded.value()), c.text);
}

// In 2/chat,12["msg","hi"] the 2 is the type, the namespace runs up to the comma, and 12 is the
// ack id, ended by the bracket. In 51-[...] the type is 5 and the 1 before the dash is the
// attachment count, which has no field in the case and is checked only by the text coming back
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Packets, SocketPacketRoundTrip,
    testing::Values(SocketCase{"0", SocketPacketType::Connect, "/", std::nullopt, nullptr},
                    SocketCase{R"(0{"sid":"xyz"})", SocketPacketType::Connect, "/", std::nullopt, R"({"sid":"xyz"})"},
                    SocketCase{"0/admin,", SocketPacketType::Connect, "/admin", std::nullopt, nullptr},
                    SocketCase{"1", SocketPacketType::Disconnect, "/", std::nullopt, nullptr},
                    SocketCase{R"(2["sc_init_session",{"code":42}])", SocketPacketType::Event, "/", std::nullopt,
                               R"(["sc_init_session",{"code":42}])"},
                    SocketCase{R"(2/chat,12["msg","hi"])", SocketPacketType::Event, "/chat", 12, R"(["msg","hi"])"},
                    SocketCase{"3[]", SocketPacketType::Ack, "/", std::nullopt, "[]"},
                    SocketCase{R"(4{"message":"Not authorized"})", SocketPacketType::ConnectError, "/", std::nullopt,
                               R"({"message":"Not authorized"})"},
                    SocketCase{R"(51-["up",{"_placeholder":true,"num":0}])", SocketPacketType::BinaryEvent, "/",
                               std::nullopt, R"(["up",{"_placeholder":true,"num":0}])"}));

// Leading zeros of an ack id are legal but do not survive encoding.
TEST(SocketPacket, AckIdLeadingZerosDecodeAsTheNumber) {
    // The first 2 is the type and 007 the id, so the packet comes back as 2 followed by 7. Such
    // text can't join the round-trip table.
    auto decoded = DecodeSocketPacket(R"(2007["e"])");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(EncodeSocketPacket(decoded.value()), R"(27["e"])");
}

// The first character is always taken as the type, so 51234567- is type 5 announcing 1234567
// attachments.
TEST(SocketPacket, RejectsMalformedInputWithAnError) {
    for (const char* text : {
             "",                          // nothing
             "9",                         // unknown type
             "2",                         // event without data
             "2{}",                       // event data not an array
             "2[]",                       // event without a name
             "2[42]",                     // name not a string
             R"(2["connect"])",           // reserved name
             R"(2["a",)",                 // broken JSON
             "0[]",                       // connect data not an object
             R"(1{"a":1})",               // disconnect with data
             "4",                         // connect error without data
             "3{}",                       // ack not an array
             "5[\"a\"]",                  // binary without attachment count
             "5x-[\"a\"]",                // attachment count not a number
             "51234567-[\"a\"]",          // absurd attachment count
             "21234567890123456[\"a\"]",  // ack id beyond safe integers
         }) {
        auto decoded = DecodeSocketPacket(text);
        EXPECT_FALSE(decoded) << text;
        EXPECT_FALSE(decoded.error().empty()) << text;
    }
}

TEST(EventFrame, IsEngineMessageThenSocketEventArray) {
    // The 4 is the engine message type and the 2 the socket event type; the name comes first in
    // the array and the data second.
    EXPECT_EQ(EncodeEventFrame("cs_level_log", json{{"level", 3}}), R"(42["cs_level_log",{"level":3}])");
    EXPECT_EQ(EncodeEventFrame("say", json("a\"b")), R"(42["say","a\"b"])");
}

TEST(EventFrame, ReplacesBrokenUtf8InsteadOfThrowing) {
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on it unless told to
    // replace or ignore such bytes.
    std::string broken = "bad \xff byte";
    std::string frame;
    EXPECT_NO_THROW(frame = EncodeEventFrame("e", json{{"text", broken}}));
    // Not throwing is not enough: the frame must still decode at both layers, the engine payload
    // being the socket packet.
    auto engine = DecodeEnginePacket(frame);
    ASSERT_TRUE(engine);
    EXPECT_TRUE(DecodeSocketPacket(engine->payload)) << frame;
}

}  // namespace
}  // namespace engine
