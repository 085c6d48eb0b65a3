#include "data/save_load_handler.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/store_failures.h"

namespace data {

namespace {

// What the saves of one run keep between calls: the engine's (Engine::State).
struct SaveState {
    engine::Database* database = nullptr;  // null: the engine's own
    int writeFailures = 0;
    bool noticeGiven = false;
};

// The handler is a class of static functions called from everywhere; it serves the running engine.
engine::Engine& Running() {
    return engine::Engine::Current();
}

SaveState& State(engine::Engine& e) {
    return e.State<SaveState>();
}

// A write the browser aborted after the store had taken it counts as one refused at once.
void CountLateRefusals(SaveState& s) {
    for (const std::string& line : engine::TakeRefusedWrites()) {
        ++s.writeFailures;
        engine::Log::Error(line);
    }
}

}  // namespace

std::string SaveLoadHandler::BackupKey(const std::string& key) {
    return key + ".damaged";
}

void SaveLoadHandler::KeepSalvaged(const std::string& key, const std::string& damagedText, const nlohmann::json& mended,
                                   const std::vector<std::string>& lost) {
    std::string names;
    for (const std::string& name : lost) names += (names.empty() ? "" : ", ") + name;
    engine::Log::Error(key + " - damaged; fields mended from the rest of the record or started over: " +
                       (names.empty() ? "none" : names) + "; the damaged text is kept under " + BackupKey(key));
    // The damaged text goes in as a JSON string, so whatever bytes it held stay storable.
    engine::WriteBatch batch;
    batch.Store(BackupKey(key), nlohmann::json(std::string(damagedText)));
    batch.Store(key, mended);
    if (!batch.Error().empty()) {
        // Bytes that are not UTF-8 cannot sit in a JSON string; keep them as hex instead.
        static const char* kHex = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : damagedText) hex += {kHex[c >> 4], kHex[c & 15]};
        batch = engine::WriteBatch();
        batch.Store(BackupKey(key), nlohmann::json{{"hex", hex}});
        batch.Store(key, mended);
    }
    SaveTogether(batch, key + " + " + BackupKey(key));
}

bool SaveLoadHandler::Exist(const std::string& key) {
    return engine::SaveStore(GetDatabase()).Exists(key);
}

void SaveLoadHandler::DeleteKey(const std::string& key) {
    engine::Status status = engine::SaveStore(GetDatabase()).Delete(key);
    if (!status.ok) Failed(key, status.error);
}

bool SaveLoadHandler::SaveTogether(const engine::WriteBatch& batch, const std::string& what) {
    // Checked before Apply, so a batch with a value that could not be stored writes nothing at
    // all.
    if (!batch.Error().empty()) return Failed(what, batch.Error());
    engine::Status status = GetDatabase().Apply(batch);
    // Failed returns false, so the result is false on failure, and it runs only then.
    return status.ok || Failed(what, status.error);
}

void SaveLoadHandler::UseDatabase(engine::Database* database) {
    UseDatabase(Running(), database);
}

void SaveLoadHandler::UseDatabase(engine::Engine& e, engine::Database* database) {
    State(e).database = database;
}

engine::Database& SaveLoadHandler::GetDatabase() {
    return GetDatabase(Running());
}

engine::Database& SaveLoadHandler::GetDatabase(engine::Engine& e) {
    engine::Database* chosen = State(e).database;
    return chosen ? *chosen : engine::Database::Get(e);
}

int SaveLoadHandler::WriteFailures() {
    SaveState& s = State(Running());
    CountLateRefusals(s);
    return s.writeFailures;
}

bool SaveLoadHandler::TakeUnsavedNotice() {
    SaveState& s = State(Running());
    CountLateRefusals(s);
    // A store opened read-only saves nothing from the start, before any write has failed.
    if ((s.writeFailures == 0 && !GetDatabase().IsReadOnly()) || s.noticeGiven) return false;
    s.noticeGiven = true;
    return true;
}

bool SaveLoadHandler::Failed(const std::string& key, const std::string& why) {
    ++State(Running()).writeFailures;
    engine::Log::Error(key + " - " + why);
    return false;
}

void SaveLoadHandler::LogLoadFailure(const std::string& key, const std::string& why) {
    // Load failures are logged but not counted, so they do not raise the unsaved notice.
    engine::Log::Error("Load - " + key + " - " + why);
}

}  // namespace data
