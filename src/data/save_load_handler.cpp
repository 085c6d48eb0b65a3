#include "data/save_load_handler.h"

#include "platform/core/log.h"

namespace {
engine::Database* g_database = nullptr;
}  // namespace

bool SaveLoadHandler::Exist(const std::string& key) { return engine::SaveStore(GetDatabase()).Exists(key); }

void SaveLoadHandler::DeleteKey(const std::string& key) {
    engine::Status status = engine::SaveStore(GetDatabase()).Delete(key);
    if (!status.ok) Failed(key, status.error);
}

bool SaveLoadHandler::SaveTogether(const engine::WriteBatch& batch, const std::string& what) {
    if (!batch.Error().empty()) return Failed(what, batch.Error());
    engine::Status status = GetDatabase().Apply(batch);
    return status.ok || Failed(what, status.error);
}

void SaveLoadHandler::UseDatabase(engine::Database* database) { g_database = database; }

engine::Database& SaveLoadHandler::GetDatabase() { return g_database ? *g_database : engine::Database::Get(); }

bool SaveLoadHandler::Failed(const std::string& key, const std::string& why) {
    engine::Log::Error(key + " - " + why);
    return false;
}

void SaveLoadHandler::LogLoadFailure(const std::string& key, const std::string& why) {
    engine::Log::Error("Load - " + key + " - " + why);
}
