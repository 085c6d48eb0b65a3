#pragma once
// A fresh folder of its own under the system's temporary folder, for one test or benchmark, taken
// away with all it holds when it goes. mkdtemp picks the name, so parallel runs never share one.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

// Makes "<temporary folder>/<prefix>-XXXXXX"; throws when the system cannot.
inline std::filesystem::path MakeTempFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "no temporary folder " + pattern);
    return pattern;
}

struct TempFolder {
    explicit TempFolder(std::string_view prefix = "roadhold") : path(MakeTempFolder(prefix)) {}
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path path;
};

}  // namespace testsupport
