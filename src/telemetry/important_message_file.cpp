/*
 * Saves the queue of important messages as JSON text and restores it. EncodeQueue and DecodeQueue
 * deal only with text and messages, while WriteFileAtomically, ReadWholeFile and MoveAside deal
 * only with files, so a caller joins the two halves. Decoding creates each message through a table
 * of factories keyed by class name, then lets the message fill itself from its stored fields. A
 * problem in one entry fails the whole encode or decode, so no partial queue is returned.
 */
#include "telemetry/important_message_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

#include "platform/core/bounded_json.h"
#include "telemetry/client_messages.h"

namespace telemetry {
namespace {

using Factory = std::function<std::unique_ptr<CSMessage>()>;

// Pairs a class name with a function that makes an empty message of that class. The assertion
// stops the build if a class marked as not serializable is added to the table, which keeps the
// table in step with the check in EncodeQueue.
template <class T>
std::pair<const std::string, Factory> Entry() {
    static_assert(T::kSerializable);
    return {T::kClassName, [] { return std::make_unique<T>(); }};
}

// The only classes the file may name.
const std::map<std::string, Factory>& SerializableClasses() {
    static const std::map<std::string, Factory> classes{Entry<CSAdLog>(), Entry<CSFCMReceivedLog>(),
                                                        Entry<CSInAppLog>(), Entry<CSResourceLog>(),
                                                        Entry<CSUpdateAdLog>()};
    return classes;
}

// Call this directly after the failing system call, before another call can replace errno.
std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write may accept fewer bytes than asked, so the loop drops what was taken and offers the rest;
// an interrupted call is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string EncodeQueue(const MessageQueue& queue) {
    nlohmann::json messages = nlohmann::json::array();
    for (const auto& message : queue) {
        if (!message->IsSerializable())
            throw DecodeError(std::string(message->ClassName()) + " cannot be kept in the important-message file");
        messages.push_back({{"class", message->ClassName()}, {"fields", message->ToJson()}});
    }
    return nlohmann::json{{"messages", std::move(messages)}}.dump();
}

MessageQueue DecodeQueue(std::string_view bytes) {
    bool tooDeep = false;
    const nlohmann::json document = engine::ParseBoundedJson(bytes, engine::kMaxJsonDepth, &tooDeep);
    // Tested first so that excessive depth gets its own error text instead of one of the general
    // ones below.
    if (tooDeep) throw DecodeError("nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
    if (document.is_discarded()) throw DecodeError("not JSON");
    if (!document.is_object() || !document.contains("messages") || !document["messages"].is_array())
        throw DecodeError("no list of messages");
    MessageQueue queue;
    for (const nlohmann::json& item : document["messages"]) {
        if (!item.is_object() || !item.contains("class") || !item["class"].is_string())
            throw DecodeError("a message without its class");
        const std::string name = item["class"].get<std::string>();
        auto it = SerializableClasses().find(name);
        if (it == SerializableClasses().end()) throw DecodeError("unknown message class " + Shown(item["class"]));
        // The constructor stamps the present time; reading the fields afterwards lets a stored
        // clientTime replace it.
        std::unique_ptr<CSMessage> message = it->second();
        // A missing "fields" is passed on as null, which ReadFields refuses because it is not an
        // object.
        message->ReadJson(item.contains("fields") ? item["fields"] : nlohmann::json());
        queue.push_back(std::move(message));
    }
    return queue;
}

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temp = path.string() + ".tmp";
    // A fresh file that is not a link: a link left at the temporary name must not redirect the
    // write to some other file.
    ::unlink(temp.c_str());
    // O_EXCL makes the open fail if something reappears at the name after the unlink. Mode 0600
    // limits access to the owner.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return ErrnoText("cannot create", temp);
    std::optional<std::string> error;
    if (!WriteAll(fd, bytes)) error = ErrnoText("cannot write", temp);
    // The contents must reach the disk before the rename; otherwise a crash could leave the final
    // name on an incomplete file.
    if (!error && ::fsync(fd) != 0) error = ErrnoText("cannot sync", temp);
    // The descriptor is closed even after an earlier failure, and the first error is the one kept.
    if (::close(fd) != 0 && !error) error = ErrnoText("cannot close", temp);
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = ErrnoText("cannot rename over", path);
    if (error) {
        ::unlink(temp.c_str());
        // On this path the rename did not take place, so the file at the final name still has its
        // earlier contents.
        return error;
    }
    // The rename itself is only durable once the folder is synced.
    const int dir =
        ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Not through a link, not blocking on a FIFO, and only a plain file of a sane size: whoever
    // can write the data folder must not be able to hang or flood the game through this file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file gives none; an existing empty file gives an empty string.
        if (errno == ENOENT) return std::nullopt;
        throw std::runtime_error(ErrnoText("cannot open", path));
    }
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Inspects the open descriptor rather than the path, so the checks apply to the very file that
    // is read.
    if (::fstat(fd, &info) != 0) throw std::runtime_error(ErrnoText("cannot inspect", path));
    if (!S_ISREG(info.st_mode)) throw std::runtime_error(path.string() + " is not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        throw std::runtime_error(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // One byte of room past the size seen, to notice a file that grows while it is read.
    char probe = 0;
    for (;;) {
        // For a 10-byte file, reads fill the buffer until got is 10, then ask for one byte into
        // probe. End of file there finishes the loop; a byte there means the file grew.
        char* target = got < bytes.size() ? bytes.data() + got : &probe;
        const std::size_t room = got < bytes.size() ? bytes.size() - got : 1;
        const ssize_t n = ::read(fd, target, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(ErrnoText("cannot read", path));
        }
        if (n == 0) break;
        if (got >= bytes.size()) throw std::runtime_error(path.string() + " grew while it was read");
        got += static_cast<std::size_t>(n);
    }
    // Drops the unused tail if the file shrank after its size was taken.
    bytes.resize(got);
    return bytes;
}

std::filesystem::path MoveAside(const std::filesystem::path& path) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = path.string() + ".unreadable-" + std::to_string(seconds);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // Using the error code form reports a failed rename as an empty path instead of an exception.
    return ec ? std::filesystem::path{} : aside;
}

}  // namespace telemetry
