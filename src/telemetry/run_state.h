#pragma once
// The telemetry client is reached through static functions (the managers' Instance(), a
// message's Send) from game code that holds no engine. What it keeps between calls lives in the
// running engine's state (Engine::Current(), Engine::State), so a new engine starts a new client
// and nothing of one engine's client outlives it.
#include "platform/core/engine.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"

namespace telemetry {

template <class T>
T& RunState() {
    return engine::Engine::Current().State<T>();
}

// The running engine's preference store.
inline engine::PrefStore RunPrefs() {
    return engine::PrefStore(engine::Database::Get(engine::Engine::Current()));
}

}  // namespace telemetry
