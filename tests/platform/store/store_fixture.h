#pragma once
// A fresh data folder per test, and a way to run a piece of a test in a child process (for
// privileges, resource limits and kills that must not touch the test runner itself).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace store_test {

// Readable by others so a child that drops its privileges can still reach it.
class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("roadhold-store") {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    }
    // A test may have taken the owner's rights away; the base removes the folder after this.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    }
    const std::filesystem::path& Path() const { return path; }
};

// Runs body in a forked child and returns what it returned ("" = every check held), or a
// description of how the child died.
inline std::string RunInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string result = body();
        ssize_t written = write(fds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child died (status " + std::to_string(status) + ")";
    return result;
}

}  // namespace store_test
