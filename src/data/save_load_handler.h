#pragma once
// The game's thin wrapper over the keyed save facility. Values are stored whole as JSON through
// their field tables; every load is a fresh copy. Failures are logged, never thrown.
#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>

#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "platform/store/write_batch.h"

class SaveLoadHandler {
public:
    // Stores obj under key. A failure is logged as "key - description"; the result says whether
    // the value landed.
    template <class T>
    static bool Save(const std::string& key, const T& obj) {
        nlohmann::json value;
        try {
            value = obj;
        } catch (const std::exception& e) {
            return Failed(key, e.what());
        }
        engine::Status status = engine::SaveStore(GetDatabase()).Store(key, value);
        return status.ok || Failed(key, status.error);
    }

    // The value under key, or none (logged as "Load - key - description") when it is missing,
    // unreadable or not a T.
    template <class T>
    static std::optional<T> Load(const std::string& key) {
        engine::LoadResult loaded = engine::SaveStore(GetDatabase()).Load(key);
        if (!loaded.status.ok) return LoadFailed<T>(key, loaded.status.error);
        try {
            return loaded.value.get<T>();
        } catch (const std::exception& e) {
            return LoadFailed<T>(key, e.what());
        }
    }

    static bool Exist(const std::string& key);
    static void DeleteKey(const std::string& key);

    // Several values that must land together or not at all; `what` names them in the log line.
    static bool SaveTogether(const engine::WriteBatch& batch, const std::string& what);

    // The database the saves live in; the program's global one unless a test or a benchmark
    // points elsewhere (null goes back to the global one).
    static void UseDatabase(engine::Database* database);
    static engine::Database& GetDatabase();

private:
    static bool Failed(const std::string& key, const std::string& why);
    static void LogLoadFailure(const std::string& key, const std::string& why);
    template <class T>
    static std::optional<T> LoadFailed(const std::string& key, const std::string& why) {
        LogLoadFailure(key, why);
        return std::nullopt;
    }
};
