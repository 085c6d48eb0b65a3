#pragma once
// What the telemetry fuzz entries share: a loud stop for a broken invariant and a scratch folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace telemetry::fuzz {

// A broken invariant must stop the run loudly, with the reason, so libFuzzer keeps the input.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzzing: %s\n", what);
    std::abort();
}

// Memory-backed where there is one: the entries write the store and the queue file per input.
inline std::filesystem::path MakeScratchFolder(const std::string& name) {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / ("roadhold-fuzz-" + name + "-XXXXXX")).string();
    Require(mkdtemp(pattern.data()) != nullptr, "cannot create a scratch folder");
    return pattern;
}

}  // namespace telemetry::fuzz
