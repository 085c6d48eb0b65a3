#pragma once
// Internal to the store: the one-key read shared by the preferences and the saves.
#include "platform/store/database.h"
#include "platform/store/internal/connection.h"

#include <string>

namespace engine::store_detail {

enum class Found { Row, Missing, Failed };

// Runs sql with ?1 = key; calls onRow(statement) on its first row. On Failed, error says why.
template <class OnRow>
Found LookupKey(const Database& database, const char* sql, const std::string& key, std::string& error, OnRow&& onRow) {
    Connection* connection = database.Handle();
    if (connection == nullptr) {
        error = database.NotOpen().error;
        return Found::Failed;
    }
    Statement statement = connection->Prepare(sql);
    if (!statement.Valid()) {
        error = connection->ErrorText();
        return Found::Failed;
    }
    statement.Bind(1, key);
    int rc = statement.Step();
    if (rc == SQLITE_ROW) {
        onRow(statement);
        return Found::Row;
    }
    if (rc == SQLITE_DONE) return Found::Missing;
    error = connection->ErrorText();
    return Found::Failed;
}

}  // namespace engine::store_detail
