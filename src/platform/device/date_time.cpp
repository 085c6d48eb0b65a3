/*
 * Checks, shifts, prints and parses calendar dates with a time of day, leaving month lengths and
 * leap years to std::chrono. Parsing reads digits at fixed positions into a DateTime and then runs
 * Valid, so text of the right shape but with an impossible date, such as 2023-02-29, gives no
 * result. Day arithmetic goes through chrono's day count and leaves the time of day out.
 */
#include "platform/device/date_time.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {

namespace chrono = std::chrono;

chrono::year_month_day CalendarDate(const DateTime& t) {
    return chrono::year{t.year} / t.month / t.day;
}

// Reads exactly `count` digits at text[at...]; false on anything else.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The separators at 4 and 7 are read without a length check, so callers must first make sure of
// the full ten characters.
bool ReadDate(std::string_view text, DateTime& out) {
    return ReadDigits(text, 0, 4, out.year) && text[4] == '-' && ReadDigits(text, 5, 2, out.month) && text[7] == '-' &&
           ReadDigits(text, 8, 2, out.day);
}

}  // namespace

bool DateTime::Valid() const {
    // month and day go into the calendar's unsigned fields: out-of-range ones must not wrap into range.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           CalendarDate(*this).ok() && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59;
}

std::optional<DateTime> DateTime::AddDays(std::int64_t days) const {
    // Beyond this no result can land inside years 1..9999, and the sum below cannot overflow.
    constexpr std::int64_t kSpan = 4'000'000;
    if (!Valid() || days > kSpan || days < -kSpan) return std::nullopt;
    // Counting in days carries over months and years: 2024-02-28 plus 2 passes the leap day and
    // gives 2024-03-01.
    const chrono::year_month_day date{chrono::sys_days{CalendarDate(*this)} + chrono::days{days}};
    const int y = static_cast<int>(date.year());
    if (y < 1 || y > 9999) return std::nullopt;
    DateTime result = *this;
    result.year = y;
    result.month = static_cast<int>(static_cast<unsigned>(date.month()));
    result.day = static_cast<int>(static_cast<unsigned>(date.day()));
    return result;
}

std::string DateTime::ToIso() const {
    char text[40];
    // The widths pad with zeros, so a valid value fills exactly the 19 characters ParseIso
    // demands.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    DateTime result;
    if (text.size() != 19 || !ReadDate(text, result) || text[10] != 'T' || !ReadDigits(text, 11, 2, result.hour) ||
        text[13] != ':' || !ReadDigits(text, 14, 2, result.minute) || text[16] != ':' ||
        !ReadDigits(text, 17, 2, result.second) || !result.Valid())
        return std::nullopt;
    return result;
}

std::optional<DateTime> DateTime::ParseDate(std::string_view text) {
    DateTime result;
    if (text.size() != 10 || !ReadDate(text, result) || !result.Valid()) return std::nullopt;
    return result;
}

// Both dates must be valid, which is not checked here. From 2024-02-28T23:00:00 to
// 2024-03-01T01:00:00 is 2.
std::int64_t DaysBetween(const DateTime& from, const DateTime& to) {
    return (chrono::sys_days{CalendarDate(to)} - chrono::sys_days{CalendarDate(from)}).count();
}

}  // namespace engine
