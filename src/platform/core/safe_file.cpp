#include "platform/core/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Opens without blocking (a FIFO with no writer would wait forever), then checks what it got.
int OpenPlain(const std::filesystem::path& path, int flags, std::string& error, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        missing = errno == ENOENT;
        // A FIFO opened for writing with nobody reading answers ENXIO to a non-blocking open.
        error = errno == ENXIO ? "is not a regular file" : Errno("cannot be opened");
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return -1;
    }
    // Plain files never block; the flag only mattered for the open itself.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

FileRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& text,
                         std::string& error) {
    text.clear();
    bool missing = false;
    const int fd = OpenPlain(path, O_RDONLY, error, missing);
    if (fd < 0) return missing ? FileRead::Missing : FileRead::Failed;
    // One byte past the bound tells a file that is too large from one that just fits. The buffer
    // starts at the file's own size (clearing the whole bound made every small read cost megabytes)
    // and grows up to the bound for a file that is longer than it said.
    const std::size_t limit = maxBytes + 1;
    struct stat info {};
    const std::size_t said = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    text.resize(std::min(limit, said + 1));
    std::size_t got = 0;
    while (got < limit) {
        if (got == text.size()) text.resize(std::min(limit, std::max<std::size_t>(4096, text.size() * 2)));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Errno("cannot be read");
            ::close(fd);
            text.clear();
            return FileRead::Failed;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        text.clear();
        return FileRead::Failed;
    }
    text.resize(got);
    return FileRead::Ok;
}

std::FILE* OpenAppendFile(const std::filesystem::path& path, std::string& error) {
    bool missing = false;
    const int fd = OpenPlain(path, O_WRONLY | O_APPEND | O_CREAT, error, missing);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        error = Errno("cannot be opened");
        ::close(fd);
    }
    return file;
}

bool PlainFileOrMissing(const std::filesystem::path& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = Errno("cannot be inspected");
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    error = "is not a regular file";
    return false;
}

}  // namespace engine
