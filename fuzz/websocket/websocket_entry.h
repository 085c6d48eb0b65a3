#pragma once
// A server's bytes, from the answer to the HTTP upgrade on, against the game's real WebSocket
// client over a loopback socket. Shared by the libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

void ServeWebSocketBytes(const std::uint8_t* data, std::size_t size);
