#pragma once
// The local date and time the game sees. Tests and the automation driver move it: to another
// date at the same time of day, by whole days, or pinned to a fixed moment. Main thread only.
#include "platform/device/date_time.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

class Engine;

class LocalClock {
public:
    DateTime Now() const;

    // "YYYY-MM-DD": today becomes that date, the time of day runs on. False for a malformed or
    // impossible date, and the clock is left as it was.
    bool SetDate(std::string_view date);
    // False, and no change, when the result would leave years 1..9999.
    bool ShiftDays(std::int64_t days);
    // Stops the clock at `moment` (the day shifts still apply); none lets it run again. False,
    // and no change, for an impossible moment.
    bool Pin(std::optional<DateTime> moment);
    // Back to the system's local time.
    void Reset();
    static LocalClock& Get(Engine& engine);
    static DateTime SystemNow();

private:
    DateTime Base() const { return pinned_ ? *pinned_ : SystemNow(); }

    std::optional<DateTime> pinned_;
    std::int64_t dayOffset_ = 0;
};

}  // namespace engine
