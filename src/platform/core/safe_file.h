#pragma once
// Files the game reads or appends to, opened so that a FIFO or a device put in their place can
// neither hang the game (never a blocking open) nor flood it (plain files only, read with a bound).
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

enum class FileRead { Ok, Missing, Failed };

// Reads the plain file at `path` (links are followed) into `text`, at most `maxBytes` bytes. On
// Failed, `error` says why without naming the file: "is not a regular file", "is larger than 1048576
// bytes", "cannot be read: Permission denied".
FileRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& text,
                         std::string& error);

// Opens `path` for appending (made when missing, mode 0600), refusing anything but a plain file.
// Null with `error` set as above when it cannot.
std::FILE* OpenAppendFile(const std::filesystem::path& path, std::string& error);

// True when `path` is missing or a plain file (through links); false with `error` set otherwise.
// For files a library opens itself, checked just before it does.
bool PlainFileOrMissing(const std::filesystem::path& path, std::string& error);

}  // namespace engine
