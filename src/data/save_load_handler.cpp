#include "data/save_load_handler.h"

#include "platform/core/log.h"
#include "platform/store/store_failures.h"

namespace data {

namespace {
engine::Database* g_database = nullptr;
int g_writeFailures = 0;
bool g_noticeGiven = false;

// A write the browser aborted after the store had taken it counts as one refused at once.
void CountLateRefusals() {
    for (const std::string& line : engine::TakeRefusedWrites()) {
        ++g_writeFailures;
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
    if (!batch.Error().empty()) return Failed(what, batch.Error());
    engine::Status status = GetDatabase().Apply(batch);
    return status.ok || Failed(what, status.error);
}

void SaveLoadHandler::UseDatabase(engine::Database* database) {
    g_database = database;
}

engine::Database& SaveLoadHandler::GetDatabase() {
    return g_database ? *g_database : engine::Database::Get();
}

int SaveLoadHandler::WriteFailures() {
    CountLateRefusals();
    return g_writeFailures;
}

bool SaveLoadHandler::TakeUnsavedNotice() {
    CountLateRefusals();
    // A store opened read-only saves nothing from the start, before any write has failed.
    if ((g_writeFailures == 0 && !GetDatabase().IsReadOnly()) || g_noticeGiven) return false;
    g_noticeGiven = true;
    return true;
}

bool SaveLoadHandler::Failed(const std::string& key, const std::string& why) {
    ++g_writeFailures;
    engine::Log::Error(key + " - " + why);
    return false;
}

void SaveLoadHandler::LogLoadFailure(const std::string& key, const std::string& why) {
    engine::Log::Error("Load - " + key + " - " + why);
}

}  // namespace data
