/*
 * Finds the characters the game may draw by reading the strings in its tables, layouts and source.
 * CollectAll walks the given paths and hands each file to CollectFile, which picks a reader by
 * extension: JSON values, or the literals found by CppStringLiterals. Both readers pass their text
 * to AddCodepoints, which adds to the caller's set. Nothing is removed from that set, so after a
 * failure it still holds what was gathered up to then.
 */
#include "drawable_text.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/render/internal/utf8.h"

namespace atlas {
namespace {

// The size of the code point picks one to four bytes. U+2714 takes three: 0xE0 | 2, 0x80 | 0x1C
// and 0x80 | 0x14 give E2 9C 94.
void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Utf8(uint32_t codepoint) {
    std::string s;
    AppendUtf8(s, codepoint);
    return s;
}

namespace {

// Returns -1 for anything that is not a hex digit, which is what ends the loop in Hex.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads up to `max` hex digits from `at`; `count` is how many were read.
uint32_t Hex(const std::string& s, size_t& at, size_t max, size_t& count) {
    uint32_t v = 0;
    count = 0;
    // Leaves `at` on the first character not used, so the caller's scan goes on from there. With
    // no digit at all the value is 0.
    while (count < max && at < s.size() && HexValue(s[at]) >= 0) {
        v = v * 16 + static_cast<uint32_t>(HexValue(s[at++]));
        ++count;
    }
    return v;
}

// One escape after the backslash at s[at - 1]; \x and octal give bytes, \u and \U code points.
void Unescape(const std::string& s, size_t& at, std::string& out) {
    // A backslash at the very end of the text adds nothing.
    if (at >= s.size()) return;
    const char c = s[at++];
    size_t n = 0;
    switch (c) {
        case 'n':
            out += '\n';
            return;
        case 't':
            out += '\t';
            return;
        case 'r':
            out += '\r';
            return;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7': {
            // The first digit is already read, so at most two more follow: \101 goes 1, 8, 65,
            // which is 'A'.
            uint32_t v = static_cast<uint32_t>(c - '0');
            for (int k = 0; k < 2 && at < s.size() && s[at] >= '0' && s[at] <= '7'; ++k)
                v = v * 8 + static_cast<uint32_t>(s[at++] - '0');
            // Three octal digits can reach 511, so the value is cut to one byte.
            out += static_cast<char>(v & 0xFF);
            return;
        }
        case 'x':
            // Adds a raw byte, not a code point: \xE2\x9C\x94 becomes one character only after
            // three calls, when AddCodepoints decodes the finished string.
            out += static_cast<char>(Hex(s, at, 2, n) & 0xFF);
            return;
        case 'u':
            AppendUtf8(out, Hex(s, at, 4, n));
            return;
        case 'U':
            AppendUtf8(out, Hex(s, at, 8, n));
            return;
        default:
            out += c;
            return;  // \" \\ \' \? and the rest stand for themselves
    }
}

void AddCodepoints(const std::string& text, std::set<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        // NextCodepoint moves i forward itself, which is why the loop has no step of its own.
        const uint32_t cp = engine::NextCodepoint(text, i);
        // Control characters are never drawn (lines are split before they are composed).
        if ((cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp != 0xFFFD)) out.insert(cp);
    }
}

// Goes down through arrays and objects. Iterating an object gives its values, so keys are not
// collected, and numbers, booleans and nulls add nothing.
void AddJsonStrings(const nlohmann::json& value, std::set<uint32_t>& out) {
    if (value.is_string()) {
        AddCodepoints(value.get<std::string>(), out);
    } else if (value.is_structured()) {
        for (const nlohmann::json& item : value) AddJsonStrings(item, out);
    }
}

}  // namespace

// A single pass in which the order of the branches matters. Comments and character literals come
// first so that a quote inside them opens no string, and raw strings come before plain ones so
// that their backslashes stay undecoded. Adjacent literals are returned separately. A comment or
// raw string that never closes ends the scan with what was found so far.
std::vector<std::string> CppStringLiterals(const std::string& s) {
    std::vector<std::string> literals;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == '\'') {
            // A character literal, or a digit separator (1'000): skip to its end on this line.
            const bool separator = i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])) && i + 1 < s.size() &&
                                   std::isalnum(static_cast<unsigned char>(s[i + 1]));
            // For a separator only the mark itself is skipped. Looking for a closing quote after
            // 1'000 would pass over the rest of the line and any string on it.
            ++i;
            if (separator) continue;
            while (i < s.size() && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' &&
                   (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '8' ||
                    s[i - 1] == 'u' || s[i - 1] == 'U' || s[i - 1] == 'L')) {
            // The delimiter stands between the quote and the parenthesis. For R"x(...)x" it is x,
            // so the text runs up to )x" and may contain plain quotes.
            const size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            std::string close(1, ')');
            close.append(s, i + 2, open - i - 2);
            close += '"';
            const size_t end = s.find(close, open + 1);
            if (end == std::string::npos) break;
            literals.push_back(s.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == '"') {
            std::string text;
            ++i;
            // Stopping at the line end keeps an unmatched quote from taking in the lines below. An
            // escaped quote is consumed by Unescape and does not end the string.
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                if (s[i] == '\\') {
                    ++i;
                    Unescape(s, i, text);
                } else {
                    text += s[i++];
                }
            }
            ++i;
            literals.push_back(std::move(text));
        } else {
            ++i;
        }
    }
    return literals;
}

bool CollectFile(const std::filesystem::path& file, std::set<uint32_t>& out, std::string& error) {
    const std::string ext = file.extension().string();
    // Other kinds of file are passed over as a success, so a folder may hold them. The comparison
    // is case-sensitive.
    if (ext != ".json" && ext != ".cpp" && ext != ".h") return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (ext == ".json") {
        // With exceptions turned off, bad JSON comes back as a discarded value, which becomes an
        // error naming the file.
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            error = file.string() + " is not JSON";
            return false;
        }
        AddJsonStrings(doc, out);
    } else {
        for (const std::string& literal : CppStringLiterals(text)) AddCodepoints(literal, out);
    }
    return true;
}

bool CollectAll(const std::vector<std::filesystem::path>& paths, std::set<uint32_t>& out, std::string& error) {
    for (const std::filesystem::path& path : paths) {
        std::error_code ec;
        // A path that does not exist is not a directory either, so it goes on to CollectFile,
        // where opening a .json, .cpp or .h file then fails with a message.
        if (std::filesystem::is_directory(path, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
                if (entry.is_regular_file() && !CollectFile(entry.path(), out, error)) return false;
            // If the folder cannot be opened, the iterator starts at its end and the loop does not
            // run, so the error is looked at afterwards.
            if (ec) {
                error = "cannot walk " + path.string() + ": " + ec.message();
                return false;
            }
        } else if (!CollectFile(path, out, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace atlas
