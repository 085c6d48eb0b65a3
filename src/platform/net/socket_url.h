#pragma once
// The server address and the handshake request target built from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/decoded.h"

namespace engine {

// Handshake query parameters in the order they are sent; a key appears at most once when set
// through SetQueryParam.
using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Removes `key` wherever it is and appends it with `value` at the end.
void SetQueryParam(QueryParams& query, const std::string& key, std::string value);

struct SocketUrl {
    std::string host;
    std::uint16_t port = 80;
    std::string path = "/socket.io/";  // the Engine.IO path; the namespace is always the root
};

// Accepts http:// and ws:// addresses ("http://host:12244/publish/"); a path of "/" or none
// keeps the default Engine.IO path. Secure schemes are refused: this client speaks plain TCP.
Decoded<SocketUrl> ParseSocketUrl(std::string_view url);

// Percent-encodes everything except the characters encodeURIComponent leaves alone.
std::string UrlEncode(std::string_view text);

// "/publish/?EIO=4&transport=websocket&version=1.0&..."
std::string HandshakeTarget(const SocketUrl& url, const QueryParams& query);

}  // namespace engine
