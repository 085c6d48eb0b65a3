#include "platform/net/socket_url.h"

#include <algorithm>
#include <charconv>

namespace engine {

void SetQueryParam(QueryParams& query, const std::string& key, std::string value) {
    std::erase_if(query, [&](const auto& entry) { return entry.first == key; });
    query.emplace_back(key, std::move(value));
}

Decoded<SocketUrl> ParseSocketUrl(std::string_view url) {
    using Result = Decoded<SocketUrl>;
    std::string_view rest;
    SocketUrl parsed;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("ws://")) {
        rest = url.substr(5);
    } else {
        return Result::Fail("unsupported address (only http:// and ws://): " + std::string(url));
    }
    const std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));

    std::string_view host = authority;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return Result::Fail("unclosed IPv6 host in " + std::string(url));
        host = authority.substr(1, close - 1);
        authority = authority.substr(close + 1);
        if (!authority.empty() && !authority.starts_with(':')) return Result::Fail("bad port in " + std::string(url));
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        authority = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
    }
    if (host.empty()) return Result::Fail("no host in " + std::string(url));
    // Host and path go into the upgrade request as they are: a space or control byte would end
    // its line or start another header (the address may come from the page's ?settings=).
    for (const std::string_view part : {host, path})
        for (const char c : part)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
                return Result::Fail("space or control character in the address " + UrlEncode(url));
    if (authority.starts_with(':')) {
        const std::string_view digits = authority.substr(1);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{} || end != digits.data() + digits.size() || value == 0 || value > 65535) {
            return Result::Fail("bad port in " + std::string(url));
        }
        parsed.port = static_cast<std::uint16_t>(value);
    }
    parsed.host = std::string(host);
    if (!path.empty() && path != "/") {
        parsed.path = std::string(path);
        if (!parsed.path.ends_with('/')) parsed.path += '/';
    }
    return Result::Ok(std::move(parsed));
}

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') ||
                          std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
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
