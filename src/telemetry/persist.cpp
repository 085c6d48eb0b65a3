#include "telemetry/persist.h"

#include <algorithm>
#include <map>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/store/database.h"
#include "platform/store/write_batch.h"
#include "telemetry/run_state.h"

namespace telemetry {
namespace {

using Clock = std::chrono::steady_clock;

// Per engine, as its store is: what waits, and the commits at hand. A few changes commit at
// once; a stream of them is one commit a second (a bucket of kBurst, refilled one a second).
struct Waiting {
    std::map<std::string, std::variant<int, std::string>> values;
    double tokens = kPrefCommitBurst;
    Clock::time_point refilled = Clock::now();
};

Waiting* State() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? &e->State<Waiting>() : nullptr;
}

// Into the running engine's store, whose values these are.
void Commit(Waiting& w) {
    if (w.values.empty()) return;
    engine::WriteBatch batch;
    for (const auto& [key, value] : w.values) {
        if (const int* number = std::get_if<int>(&value))
            batch.SetInt(key, *number);
        else
            batch.SetString(key, std::get<std::string>(value));
    }
    w.values.clear();
    ++Counts().storeWrites;
    const engine::Status status = engine::Database::Get(engine::Engine::Current()).Apply(batch);
    if (!status) engine::Log::Error("telemetry: cannot store the client's preferences: " + status.error);
}

void Put(const std::string& key, std::variant<int, std::string> value) {
    Waiting* w = State();
    if (!w) return;
    w->values[key] = std::move(value);
    // After the frame's network work, so a burst of messages in one frame is one look at the clock.
    engine::MainThreadQueue::Coalesce("telemetry.prefs", [] { FlushDuePrefs(); });
}

}  // namespace

PersistCounts& Counts() {
    return RunState<PersistCounts>();
}

void StoreInt(const std::string& key, int value) {
    Put(key, value);
}

void StoreString(const std::string& key, std::string value) {
    Put(key, std::move(value));
}

void FlushDuePrefs() {
    Waiting* w = State();
    if (!w || w->values.empty()) return;
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - w->refilled).count();
    const double perSecond = 1000.0 / static_cast<double>(kPrefCommitInterval.count());
    w->tokens = std::min(static_cast<double>(kPrefCommitBurst), w->tokens + seconds * perSecond);
    w->refilled = now;
    if (w->tokens < 1) return;
    w->tokens -= 1;
    Commit(*w);
}

void FlushPrefs() {
    if (Waiting* w = State()) Commit(*w);
}

std::size_t PendingPrefs() {
    Waiting* w = State();
    return w ? w->values.size() : 0;
}

}  // namespace telemetry
