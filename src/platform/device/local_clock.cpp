/*
 * The time is a base moment, pinned or read from the system, moved by a whole-day offset. SetDate
 * and ShiftDays change only that offset and Pin only the base, so each survives the other until
 * Reset.
 */
#include "platform/device/local_clock.h"

#include <ctime>

#include "platform/core/engine.h"

namespace engine {

LocalClock& LocalClock::Get(Engine& engine) {
    return engine.State<LocalClock>();
}

DateTime LocalClock::SystemNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime result{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    // A leap second reads as 60; the game's dates have no room for it.
    if (result.second > 59) result.second = 59;
    return result;
}

DateTime LocalClock::Now() const {
    DateTime base = Base();
    // A shift that fitted one base may leave the calendar after Pin changes it; the unshifted base
    // is then returned.
    return base.AddDays(dayOffset_).value_or(base);
}

bool LocalClock::SetDate(std::string_view date) {
    std::optional<DateTime> target = DateTime::ParseDate(date);
    if (!target) return false;
    // Counted from the unshifted base, so it replaces earlier shifts instead of adding to them.
    dayOffset_ = DaysBetween(Base(), *target);
    return true;
}

bool LocalClock::ShiftDays(std::int64_t days) {
    constexpr std::int64_t kSpan = 4'000'000;
    if (days > kSpan || days < -kSpan) return false;
    if (!Base().AddDays(dayOffset_ + days)) return false;
    dayOffset_ += days;
    return true;
}

bool LocalClock::Pin(std::optional<DateTime> moment) {
    if (moment && !moment->Valid()) return false;
    pinned_ = moment;
    return true;
}

void LocalClock::Reset() {
    pinned_.reset();
    dayOffset_ = 0;
}

}  // namespace engine
