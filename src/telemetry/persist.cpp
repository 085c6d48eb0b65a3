#include "telemetry/persist.h"

#include "platform/core/main_thread_queue.h"
#include "platform/store/pref_store.h"
#include "telemetry/run_state.h"

namespace telemetry {

PersistCounts& Counts() {
    return RunState<PersistCounts>();
}

void StoreInt(const std::string& key, int value) {
    engine::MainThreadQueue::Coalesce("telemetry.pref." + key, [key, value] {
        ++Counts().storeWrites;
        RunPrefs().SetInt(key, value);
    });
}

void StoreString(const std::string& key, std::string value) {
    engine::MainThreadQueue::Coalesce("telemetry.pref." + key, [key, value = std::move(value)] {
        ++Counts().storeWrites;
        RunPrefs().SetString(key, value);
    });
}

}  // namespace telemetry
