#pragma once
// The game's thin wrapper over the keyed save facility. Values are stored whole as JSON through
// their field tables; every load is a fresh copy. Failures are logged, never thrown.
#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/core/engine.h"
#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "platform/store/write_batch.h"

namespace data {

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

    // Like Load, but a stored record that does not read whole is salvaged field by field over the
    // record `makeDefaults()` builds (ReadFieldsSalvaging; text the parser refuses is first read
    // member by member, ReadWhatParses): the lost fields are logged, the damaged
    // text is kept under BackupKey(key) and the mended record is stored, in one transaction.
    // None only when nothing is stored under key or the store cannot be read.
    template <class T, class MakeDefaults>
    static std::optional<T> LoadSalvaging(const std::string& key, MakeDefaults&& makeDefaults) {
        engine::LoadResult loaded = engine::SaveStore(GetDatabase()).Load(key);
        if (!loaded.found) return LoadFailed<T>(key, loaded.status.error);
        std::string why = loaded.status.error;
        if (loaded.status.ok) {
            try {
                return loaded.value.get<T>();
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
        LogLoadFailure(key, why);
        std::vector<std::string> lost;
        T defaults = makeDefaults();
        ReadFieldsSalvaging(loaded.status.ok ? loaded.value : ReadWhatParses(loaded.text), defaults, lost);
        KeepSalvaged(key, loaded.text, nlohmann::json(defaults), lost);
        return defaults;
    }

    // Where the damaged text of a salvaged record under `key` is kept.
    static std::string BackupKey(const std::string& key);

    static bool Exist(const std::string& key);
    static void DeleteKey(const std::string& key);

    // Several values that must land together or not at all; `what` names them in the log line.
    static bool SaveTogether(const engine::WriteBatch& batch, const std::string& what);

    // The handler serves the running engine (Engine::Current()): its database choice, refused
    // writes and notice are that engine's, so a new engine starts with none.
    //
    // Writes refused by the store in this run; a caller compares counts to tell a refused write
    // from a rule that said no.
    static int WriteFailures();
    // True once after the first refused write of the run: the player is told once.
    static bool TakeUnsavedNotice();

    // The database the saves live in; the engine's own unless a test or a benchmark points
    // elsewhere (null goes back to the engine's own).
    static void UseDatabase(engine::Database* database);
    static void UseDatabase(engine::Engine& e, engine::Database* database);
    static engine::Database& GetDatabase();
    static engine::Database& GetDatabase(engine::Engine& e);

private:
    static bool Failed(const std::string& key, const std::string& why);
    static void LogLoadFailure(const std::string& key, const std::string& why);
    static void KeepSalvaged(const std::string& key, const std::string& damagedText, const nlohmann::json& mended,
                             const std::vector<std::string>& lost);
    template <class T>
    static std::optional<T> LoadFailed(const std::string& key, const std::string& why) {
        LogLoadFailure(key, why);
        return std::nullopt;
    }
};

}  // namespace data
