/*
 * Turns one JSON value into a C++ scalar or text, accepting loose input such as numbers written as
 * text, and throws DecodeError for what it cannot convert. The field reader in the header picks a
 * converter by member type. Integers pass through the widest signed or unsigned converter first
 * and are narrowed by ToInteger, so range checking is split between the two. Failures meet in
 * Fail, which quotes a shortened form of the offending value.
 */
#include "telemetry/fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace telemetry {
namespace {

// The view points into the argument, so callers keep the string in a named local for as long as
// they use the result.
std::string_view Trimmed(const std::string& text) {
    std::string_view view(text);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
    return view;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <class N>
bool ParseWhole(std::string_view text, N& out) {
    // std::from_chars does not accept a leading plus, so "+5" has to lose it before parsing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be consumed: "12abc" parses as 12 but stops early and is refused.
    return ec == std::errc() && ptr == end;
}

// Integral doubles round half to even, as the general conversion of the server's runtime does.
double Rounded(const nlohmann::json& value, double lowest, double upperExclusive) {
    const double d = value.get<double>();
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(d);
    // The bound is tested after rounding: for a 32-bit signed field 2147483647.5 rounds to
    // 2147483648, equal to the exclusive limit, and fails. NaN compares false with both bounds,
    // hence the separate finite test.
    if (!std::isfinite(r) || r < lowest || r >= upperExclusive) Fail(value, "a number in range");
    return r;
}

}  // namespace

std::string Shown(const nlohmann::json& value) {
    // The replace handler keeps dump from throwing on invalid UTF-8 while an error text is being
    // built.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr size_t kMax = 80;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

void Fail(const nlohmann::json& value, const char* wanted) {
    throw DecodeError(std::string("cannot convert ") + Shown(value) + " to " + wanted);
}

bool ToBool(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (EqualsNoCase(Trimmed(text), "true")) return true;
        if (EqualsNoCase(Trimmed(text), "false")) return false;
    }
    Fail(value, "a bool");
}

double ToDouble(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        double d = 0.0;
        // std::from_chars also reads "inf" and "nan", which the finite test turns away.
        if (ParseWhole(Trimmed(text), d) && std::isfinite(d)) return d;
    }
    Fail(value, "a number");
}

std::string ToText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_number()) return value.dump();
    Fail(value, "a text");
}

std::int64_t ToInt64(const nlohmann::json& value, double lowest, double upperExclusive) {
    // Must precede the next test, because is_number_integer is true for unsigned values too and
    // reading a large one as signed would wrap it.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (!std::in_range<std::int64_t>(u)) Fail(value, "a number in range");
        return static_cast<std::int64_t>(u);
    }
    // The bounds passed in apply only to floating values; an integer or parsed text is checked
    // against the field's type by ToInteger.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return static_cast<std::int64_t>(Rounded(value, lowest, upperExclusive));
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::int64_t v = 0;
        if (ParseWhole(Trimmed(text), v)) return v;
    }
    Fail(value, "an integer");
}

std::uint64_t ToUInt64(const nlohmann::json& value, double upperExclusive) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        // A negative value is refused here, as the cast would turn -1 into the largest 64-bit
        // number.
        if (v < 0) Fail(value, "a number in range");
        return static_cast<std::uint64_t>(v);
    }
    if (value.is_number_float()) return static_cast<std::uint64_t>(Rounded(value, 0.0, upperExclusive));
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::uint64_t v = 0;
        if (ParseWhole(Trimmed(text), v)) return v;
    }
    Fail(value, "an integer");
}

}  // namespace telemetry
