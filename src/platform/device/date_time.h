#pragma once
// A local calendar date and time of day, as the game's records keep them: no time zone, whole
// seconds, years 1 to 9999. Text form "YYYY-MM-DDTHH:MM:SS".
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..days in the month
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    bool Valid() const;
    DateTime Date() const { return {year, month, day, 0, 0, 0}; }
    // Same time of day, n dates later (earlier for n < 0); none when it leaves years 1..9999.
    std::optional<DateTime> AddDays(std::int64_t days) const;

    std::string ToIso() const;
    static std::optional<DateTime> ParseIso(std::string_view text);   // "YYYY-MM-DDTHH:MM:SS"
    static std::optional<DateTime> ParseDate(std::string_view text);  // "YYYY-MM-DD", at 00:00

    auto operator<=>(const DateTime&) const = default;
};

// Whole dates from the date of `from` to the date of `to` (times of day ignored); negative when
// `to` is earlier.
std::int64_t DaysBetween(const DateTime& from, const DateTime& to);

}  // namespace engine
