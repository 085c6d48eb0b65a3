/*
 * Checks how a server address is split or refused, how the handshake target is built from its path
 * and a query, and how the delay between attempts grows. The delay tests rely on the default
 * BackoffOptions, so changing those defaults changes the numbers expected here.
 */
#include <gtest/gtest.h>

#include "platform/net/backoff.h"
#include "platform/net/socket_url.h"

namespace engine {
namespace {

struct UrlCase {
    const char* url;
    const char* host;
    std::uint16_t port;
    const char* path;
};

class SocketUrlParse : public testing::TestWithParam<UrlCase> {};

TEST_P(SocketUrlParse, SplitsHostPortAndEnginePath) {
    auto parsed = ParseSocketUrl(GetParam().url);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->host, GetParam().host);
    EXPECT_EQ(parsed->port, GetParam().port);
    EXPECT_EQ(parsed->path, GetParam().path);
}

// A missing port becomes 80, and an empty or bare "/" path becomes "/socket.io/". Any other path
// gains a closing slash, while user name, query, fragment and the brackets of an IPv6 host are
// dropped.
INSTANTIATE_TEST_SUITE_P(Urls, SocketUrlParse,
                         testing::Values(UrlCase{"http://127.0.0.1:12244/publish/", "127.0.0.1", 12244, "/publish/"},
                                         UrlCase{"http://example.org:12244/publish", "example.org", 12244, "/publish/"},
                                         UrlCase{"ws://host/", "host", 80, "/socket.io/"},
                                         UrlCase{"http://host", "host", 80, "/socket.io/"},
                                         UrlCase{"http://[::1]:9/publish/?x=1", "::1", 9, "/publish/"},
                                         UrlCase{"ws://user@host:5/a#top", "host", 5, "/a/"}));

TEST(SocketUrl, RejectsWhatItCannotReach) {
    // Ports must be whole numbers from 1 to 65535; 65536 would wrap to 0 in 16 bits.
    for (const char* url :
         {"", "https://host:1/", "wss://host/", "ftp://host/", "http://:80/", "http://host:0/", "http://host:65536/",
          "http://host:12x/", "http://[::1/", "http://host:/",
          // The host and path go into the upgrade request as they stand.
          "http://ho st/", "http://host\r\nX-Injected: 1/", "http://host/a b/", "http://[::1\x7f]/"}) {
        EXPECT_FALSE(ParseSocketUrl(url)) << url;
    }
}

TEST(HandshakeTarget, PutsEngineParamsFirstAndEncodesTheQuery) {
    SocketUrl url;
    url.path = "/publish/";
    // Order matters, since the pairs must appear in the target as listed. Keys are encoded as well
    // as values, and "å" becomes its two UTF-8 bytes, %C3%A5.
    QueryParams query = {{"version", "1.0.0"}, {"language", "Norsk bokmål"}, {"code", "-1"}, {"k&y", "a=b+c/d"}};
    EXPECT_EQ(HandshakeTarget(url, query),
              "/publish/?EIO=4&transport=websocket&version=1.0.0&language=Norsk%20bokm%C3%A5l&code=-1"
              "&k%26y=a%3Db%2Bc%2Fd");
}

TEST(QueryParam, SetMovesTheKeyToTheEndWithItsNewValue) {
    QueryParams query = {{"session", "old"}, {"code", "5"}};
    SetQueryParam(query, "session", "new");
    // The comparison is ordered, so replacing "session" in place would fail.
    EXPECT_EQ(query, (QueryParams{{"code", "5"}, {"session", "new"}}));
}

TEST(Backoff, DoublesFromMinAndStaysWithinJitterAndMax) {
    Backoff backoff(BackoffOptions{}, 7);
    const double bases[] = {1000, 2000, 4000, 8000, 16000};
    for (double base : bases) {
        const auto ms = static_cast<double>(backoff.Next().count());
        // Jitter applies before the cap: base 8000 may give 4000 to 5000, but base 16000 always
        // gives 5000.
        EXPECT_GE(ms, std::min(base * 0.5, 5000.0));
        EXPECT_LE(ms, std::min(base * 1.5, 5000.0));
    }
    EXPECT_EQ(backoff.Attempts(), 5);
    backoff.Reset();
    EXPECT_LE(backoff.Next().count(), 1500);
}

TEST(Backoff, WithoutJitterIsExactAndSurvivesEndlessAttempts) {
    BackoffOptions options;
    options.jitter = 0.0;
    Backoff backoff(options);
    EXPECT_EQ(backoff.Next().count(), 1000);
    EXPECT_EQ(backoff.Next().count(), 2000);
    EXPECT_EQ(backoff.Next().count(), 4000);
    // Doubling 1000 this often would overflow even a double, so the delay has to stay at the cap.
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(backoff.Next().count(), 5000) << i;
}

}  // namespace
}  // namespace engine
