/*
 * Writes fuzz input to a scratch file, loads it as settings in a fresh engine, and checks what
 * comes out of both a refused and an accepted file. The server address that results then goes
 * through the address checks, which also accept raw bytes directly. A broken rule ends in abort,
 * so the fuzzer sees a crash and keeps the input.
 */
#include "settings_entry.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/settings.h"
#include "platform/net/socket_url.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzzing: %s\n", what);
    std::abort();
}

// The path is worked out once per process and each input overwrites the same file. The process id
// in the name keeps parallel fuzzing processes from writing over one another.
const std::filesystem::path& File() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return base / ("roadhold-fuzz-settings-" + std::to_string(::getpid()) + ".json");
    }();
    return file;
}

// Bytes a request line or header may not carry: they would end it or start another.
bool Printable(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7f) return false;
    return true;
}

}  // namespace

void LoadSettingsBytes(const std::uint8_t* data, std::size_t size) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the path.
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Engine e;
    engine::Settings& settings = engine::Settings::Get(e);
    // Set before loading: this default is the one entry that the size check expects after a
    // refused file.
    settings.SetDefault("NetMonobehavior.uri", "http://127.0.0.1:12244/publish/");
    std::string error;
    if (!settings.LoadFile(File().string(), error)) {
        // rfind with position 0 matches only at the start, so this is a prefix test.
        Require(error.rfind(File().string() + ":", 0) == 0, "a refused settings file names itself");
        Require(settings.All().size() == 1, "a refused file changes nothing");
        return;
    }
    // Every key reads as every kind without throwing, and numbers come out finite or the fallback.
    for (const auto& [key, value] : settings.All().items()) {
        Require(!value.is_object() && !value.is_array() && !value.is_null(), "settings hold plain values");
        (void)settings.GetString(key);
        (void)settings.GetBool(key);
        (void)settings.GetInt(key);
        Require(std::isfinite(settings.GetFloat(key, 1.0f)), "a float setting is finite");
    }
    const std::string uri = settings.GetString("NetMonobehavior.uri");
    ParseServerAddress(reinterpret_cast<const std::uint8_t*>(uri.data()), uri.size());
}

void ParseServerAddress(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = engine::ParseSocketUrl(text);
    if (!url) return Require(!url.error().empty(), "a refused address says why");
    Require(!url->host.empty() && Printable(url->host), "the host goes into the Host header as it is");
    Require(url->path.front() == '/' && Printable(url->path), "the path starts the request target");
    engine::QueryParams query;
    // Raw input, up to 64 bytes, goes in as a parameter value; spaces or control bytes in it must
    // not show up unescaped in the target.
    engine::SetQueryParam(query, "code", std::string(text.substr(0, 64)));
    const std::string target = engine::HandshakeTarget(url.value(), query);
    Require(target.rfind(url->path, 0) == 0 && Printable(target), "the target is one printable token");
}
