/*
 * Checks, formats, parses and shifts calendar dates. Date arithmetic turns a date into a day count
 * relative to 1970-01-01, works on that integer and turns it back, so month lengths and leap years
 * need no special cases. Parsing checks the exact layout first and the field ranges last.
 */
#include "platform/device/date_time.h"

#include <cstdio>

namespace engine {
namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1..12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
    // 135080, so the result is 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096, this
    // gives 145999 / 365 = 399, where a plain division would give 400.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, which the next line
    // moves into the following calendar year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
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

// Callers check the text's length first, because the separators are indexed without a bounds
// check.
bool ReadDate(std::string_view text, DateTime& out) {
    return ReadDigits(text, 0, 4, out.year) && text[4] == '-' && ReadDigits(text, 5, 2, out.month) && text[7] == '-' &&
           ReadDigits(text, 8, 2, out.day);
}

}  // namespace

bool DateTime::Valid() const {
    // The month range is tested before DaysInMonth is called, which relies on it.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<DateTime> DateTime::AddDays(std::int64_t days) const {
    // Beyond this no result can land inside years 1..9999, and the sum below cannot overflow.
    constexpr std::int64_t kSpan = 4'000'000;
    if (!Valid() || days > kSpan || days < -kSpan) return std::nullopt;
    std::int64_t y = 0;
    // The copy carries the time of day over; only the date fields are replaced.
    DateTime result = *this;
    CivilFromDays(DaysFromCivil(year, month, day) + days, y, result.month, result.day);
    if (y < 1 || y > 9999) return std::nullopt;
    result.year = static_cast<int>(y);
    return result;
}

std::string DateTime::ToIso() const {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    DateTime result;
    // The exact length rules out fractions of a second and zone suffixes, and Valid() then refuses
    // well-formed but impossible dates such as 2023-02-29.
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

std::int64_t DaysBetween(const DateTime& from, const DateTime& to) {
    return DaysFromCivil(to.year, to.month, to.day) - DaysFromCivil(from.year, from.month, from.day);
}

}  // namespace engine
