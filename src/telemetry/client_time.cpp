/*
 * Produces the time stamps and date text of telemetry from the engine's local clock. An installed
 * source takes precedence for the millisecond stamp only; the date text still follows the local
 * clock.
 */
#include "telemetry/client_time.h"

#include <chrono>

#include "platform/device/local_clock.h"
#include "telemetry/run_state.h"

namespace telemetry {
namespace {

struct TimeSource {
    std::function<std::int64_t()> source;
};

std::function<std::int64_t()>& Source() {
    return RunState<TimeSource>().source;
}

}  // namespace

// No time zone is applied: 1970-01-02 00:00:01 with millisecond 5 gives 86400000 + 1000 + 5 =
// 86401005.
std::int64_t LocalMillis(const engine::DateTime& local, int millisecond) {
    using namespace std::chrono;
    const sys_days date = year_month_day{year{local.year}, month{static_cast<unsigned>(local.month)},
                                         day{static_cast<unsigned>(local.day)}};
    const auto moment =
        date + hours{local.hour} + minutes{local.minute} + seconds{local.second} + milliseconds{millisecond};
    return duration_cast<milliseconds>(moment.time_since_epoch()).count();
}

std::int64_t ClientTimeNow() {
    if (Source()) return Source()();
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // Only the part below a second is kept, so a system reading ending in 123 contributes 123; the
    // rest comes from the local clock.
    const int millisecond = static_cast<int>(duration_cast<milliseconds>(sinceEpoch).count() % 1000);
    return LocalMillis(engine::LocalClock::Get(engine::Engine::Current()).Now(), millisecond);
}

std::string LocalDateTimeText() {
    return engine::LocalClock::Get(engine::Engine::Current()).Now().ToIso();
}

void SetClientTimeSource(std::function<std::int64_t()> source) {
    Source() = std::move(source);
}

}  // namespace telemetry
