#pragma once
// One server event through the path the telemetry client runs on receipt: the handler NetManager
// subscribed decodes the argument and acts on it with OnData. Shared by the libFuzzer target and
// the corpus replay test, so both exercise exactly the same path.
//
// Input: the event name, a newline, then the event's JSON argument; without a newline (or with
// nothing after it) the event arrives without an argument.
#include <cstddef>
#include <cstdint>

namespace telemetry {

void ReceiveServerEvent(const std::uint8_t* data, std::size_t size);

}  // namespace telemetry
