/*
 * Keeps JSON records under text keys by turning each change into a one-write batch for
 * Database::Apply. Load and Exists ask the database for a write still waiting on the key before
 * they query the table, so a caller sees its own latest change. Keys lists the saves table through
 * a prepared statement.
 */
#include "platform/store/save_store.h"

#include "platform/core/bounded_json.h"
#include "platform/core/log.h"
#include "platform/store/internal/lookup.h"
#include "platform/store/write_batch.h"

namespace engine {
namespace {

using store_detail::Found;
using store_detail::LookupKey;
using store_detail::Statement;

constexpr const char* kLoadSave = "SELECT value FROM saves WHERE key = ?1";
constexpr const char* kExistsSave = "SELECT 1 FROM saves WHERE key = ?1";
constexpr const char* kSaveKeys = "SELECT key FROM saves ORDER BY key";

}  // namespace

Status SaveStore::Store(const std::string& key, const nlohmann::json& value) {
    return database_.Apply(WriteBatch().Store(key, value));
}

// The outcome settles in `found` first, whichever source supplied it, and only a row goes on to
// parsing. A text that does not parse still comes back with found set to true, which separates a
// damaged record from an absent one.
LoadResult SaveStore::Load(const std::string& key) const {
    std::string error;
    std::string text;
    Found found = Found::Missing;
    // A waiting delete leaves `found` at Missing and skips the query, since the table may still
    // hold the row being deleted.
    if (const WriteBatch::Write* waiting = database_.PendingWrite(true, key)) {
        if (waiting->kind == WriteBatch::Kind::StoreSave) {
            text = waiting->text;
            found = Found::Row;
        }
    } else {
        found = LookupKey(database_, kLoadSave, key, error, [&](Statement& row) { text = row.ColumnText(0); });
    }
    if (found == Found::Failed) return {Status::Fail(error), nullptr, {}, false};
    if (found == Found::Missing) return {Status::Fail("nothing stored under '" + key + "'"), nullptr, {}, false};
    bool tooDeep = false;
    nlohmann::json value = ParseBoundedJson(text, kMaxJsonDepth, &tooDeep);
    if (value.is_discarded())
        return {Status::Fail("the value under '" + key + (tooDeep ? "' is nested too deeply" : "' is not valid JSON")),
                nullptr, std::move(text), true};
    return {Status::Ok(), std::move(value), std::move(text), true};
}

bool SaveStore::Exists(const std::string& key) const {
    if (const WriteBatch::Write* waiting = database_.PendingWrite(true, key))
        return waiting->kind == WriteBatch::Kind::StoreSave;
    std::string error;
    // Only the presence of a row matters, so the row callback reads nothing.
    Found found = LookupKey(database_, kExistsSave, key, error, [](Statement&) {});
    if (found == Found::Failed) Log::Error("SaveStore: cannot look up '" + key + "': " + error);
    return found == Found::Row;
}

Status SaveStore::Delete(const std::string& key) {
    return database_.Apply(WriteBatch().DeleteSave(key));
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    store_detail::Connection* connection = database_.Handle();
    if (connection == nullptr) return keys;
    Statement statement = connection->Prepare(kSaveKeys);
    if (!statement.Valid()) return keys;
    int rc;
    while ((rc = statement.Step()) == SQLITE_ROW) keys.push_back(statement.ColumnText(0));
    // Stepping ends on SQLITE_DONE after the last row; another code is an error, and the keys
    // gathered until then are still returned.
    if (rc != SQLITE_DONE) Log::Error("SaveStore: cannot list the keys: " + connection->ErrorText());
    return keys;
}

}  // namespace engine
