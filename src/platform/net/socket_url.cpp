#include "platform/net/socket_url.h"

#include <algorithm>
#include <boost/url/encode.hpp>
#include <boost/url/grammar/lut_chars.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <charconv>

namespace engine {
namespace {
namespace urls = boost::urls;

// The characters encodeURIComponent leaves as they are.
constexpr urls::grammar::lut_chars kComponentChars = urls::unreserved_chars + "!*'()";
}  // namespace

void SetQueryParam(QueryParams& query, const std::string& key, std::string value) {
    std::erase_if(query, [&](const auto& entry) { return entry.first == key; });
    query.emplace_back(key, std::move(value));
}

Decoded<SocketUrl> ParseSocketUrl(std::string_view url) {
    using Result = Decoded<SocketUrl>;
    const urls::result<urls::url_view> uri = urls::parse_uri(urls::string_view(url.data(), url.size()));
    if (!uri) return Result::Fail("not an address (" + uri.error().message() + "): " + std::string(url));
    if (uri->scheme_id() != urls::scheme::http && uri->scheme_id() != urls::scheme::ws)
        return Result::Fail("unsupported address (only http:// and ws://): " + std::string(url));
    SocketUrl parsed;
    const urls::pct_string_view host = uri->encoded_host_address();
    if (host.empty()) return Result::Fail("no host in " + std::string(url));
    // Host and path go into the upgrade request as they stand; the parser takes them only
    // percent-encoded, so no space or control byte can end a line of it or start another header.
    parsed.host = std::string(host.data(), host.size());
    if (uri->has_port()) {
        // The grammar allows any run of digits, an empty one too; a TCP port is 1..65535.
        const urls::string_view digits = uri->port();
        unsigned value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || value == 0 || value > 65535)
            return Result::Fail("bad port in " + std::string(url));
        parsed.port = static_cast<std::uint16_t>(value);
    }
    const urls::pct_string_view path = uri->encoded_path();
    // After an authority a path is empty or starts with '/'; Boost 1.81 reads "host:12x/" as port
    // 12 and path "x/".
    if (!path.empty() && !path.starts_with('/')) return Result::Fail("bad port in " + std::string(url));
    if (!path.empty() && path != "/") {
        parsed.path = std::string(path.data(), path.size());
        if (!parsed.path.ends_with('/')) parsed.path += '/';
    }
    return Result::Ok(std::move(parsed));
}

std::string UrlEncode(std::string_view text) {
    return urls::encode(urls::string_view(text.data(), text.size()), kComponentChars);
}

std::string HandshakeTarget(const SocketUrl& url, const QueryParams& query) {
    std::string target = url.path + "?EIO=4&transport=websocket";
    for (const auto& [key, value] : query) {
        target += '&';
        target += UrlEncode(key);
        target += '=';
        target += UrlEncode(value);
    }
    return target;
}

}  // namespace engine
