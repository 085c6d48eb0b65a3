#pragma once
// The clock that stamps client messages: milliseconds from 1970-01-01 00:00:00 to the device's
// local wall-clock time (local, not UTC), and the date-time text of the log lines.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/device/date_time.h"

namespace telemetry {

// Milliseconds of a local date-time read as if it were UTC; `millisecond` is 0..999.
std::int64_t LocalMillis(const engine::DateTime& local, int millisecond);

// The game's local clock (engine::LocalClock, which the driver moves) with the system's
// sub-second part.
std::int64_t ClientTimeNow();
std::string LocalDateTimeText();

// Tests pin the stamp; an empty function restores the clock.
void SetClientTimeSource(std::function<std::int64_t()> source);

}  // namespace telemetry
