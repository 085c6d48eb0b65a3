#pragma once
// Every character the program may draw, gathered from where its texts are written: the strings of
// the authored tables and layouts (JSON, escapes decoded) and the string literals of the game's
// code (C++ escapes decoded), so a symbol written in code is baked as surely as one in a table.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace atlas {

// The code points of the strings in one file: a .json file's string values, the string literals
// of a .cpp or .h file; nothing from other files. False with a line in `error` when a JSON file
// does not parse.
bool CollectFile(const std::filesystem::path& file, std::set<uint32_t>& out, std::string& error);
// Every such file under the given files and folders (folders walked whole).
bool CollectAll(const std::vector<std::filesystem::path>& paths, std::set<uint32_t>& out, std::string& error);

// One code point as UTF-8.
std::string Utf8(uint32_t codepoint);

// The string literals of C++ source text, decoded to UTF-8 (comments and character literals
// skipped; raw strings taken as they stand).
std::vector<std::string> CppStringLiterals(const std::string& source);

}  // namespace atlas
