/*
 * Each store call queues a closure under a name built from the key; the commit and its count
 * happen only when that closure runs.
 */
#include "telemetry/persist.h"

#include "platform/core/main_thread_queue.h"
#include "platform/store/pref_store.h"

namespace telemetry {

PersistCounts& Counts() {
    static PersistCounts counts;
    return counts;
}

void StoreInt(const std::string& key, int value) {
    engine::MainThreadQueue::Coalesce("telemetry.pref." + key, [key, value] {
        ++Counts().storeWrites;
        engine::PrefStore().SetInt(key, value);
    });
}

void StoreString(const std::string& key, std::string value) {
    // StoreInt builds the same name, so for one key the later call wins whatever its type.
    engine::MainThreadQueue::Coalesce("telemetry.pref." + key, [key, value = std::move(value)] {
        ++Counts().storeWrites;
        engine::PrefStore().SetString(key, value);
    });
}

}  // namespace telemetry
