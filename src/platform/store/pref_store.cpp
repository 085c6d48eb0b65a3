/*
 * Reads and writes single preferences in the prefs table, where a value is either an integer or a
 * text. The one-key reads first ask the database for a write still waiting on the lock and only
 * then query the file through LookupKey, so a caller sees its own latest write. Each setter wraps
 * its change in a batch of one and passes the resulting status through Logged.
 */
#include "platform/store/pref_store.h"

#include "platform/core/log.h"
#include "platform/store/internal/lookup.h"
#include "platform/store/write_batch.h"

#include <climits>

namespace engine {
namespace {

using store_detail::Found;
using store_detail::LookupKey;
using store_detail::Statement;

constexpr const char* kGetPref = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kAllPrefs = "SELECT key, value FROM prefs ORDER BY key";

void LogReadError(const std::string& key, const std::string& error) {
    Log::Error("PrefStore: cannot read '" + key + "': " + error);
}

}  // namespace

bool PrefStore::HasKey(const std::string& key) const {
    // A waiting delete hides a row that is still in the file, and a waiting set makes a key exist
    // before its row does.
    if (const WriteBatch::Write* waiting = database_.PendingWrite(false, key))
        return waiting->kind != WriteBatch::Kind::DeletePref;
    std::string error;
    Found found = LookupKey(database_, kGetPref, key, error, [](Statement&) {});
    // A failed read, including one on a closed database, is logged and then counts as an absent
    // key.
    if (found == Found::Failed) LogReadError(key, error);
    return found == Found::Row;
}

int PrefStore::GetInt(const std::string& key, int fallback) const {
    // A waiting write settles the answer even when its type is wrong: a waiting string gives the
    // fallback, whatever integer the file still holds.
    if (const WriteBatch::Write* waiting = database_.PendingWrite(false, key))
        return waiting->kind == WriteBatch::Kind::SetPrefInt ? static_cast<int>(waiting->number) : fallback;
    std::string error;
    int result = fallback;
    // The callback changes result only for an integer that fits, so a missing row, a text or a
    // failed read all end in the fallback. A stored 3000000000 exceeds INT_MAX (2147483647) and
    // gives the fallback too, instead of a wrapped number.
    Found found = LookupKey(database_, kGetPref, key, error, [&](Statement& row) {
        if (row.ColumnType(0) != SQLITE_INTEGER) return;
        std::int64_t value = row.ColumnInt(0);
        // Only SetInt writes integers, so a wider value means the file was edited by hand.
        if (value < INT_MIN || value > INT_MAX) {
            Log::Warning("PrefStore: '" + key + "' holds " + std::to_string(value) + ", out of range");
            return;
        }
        result = static_cast<int>(value);
    });
    if (found == Found::Failed) LogReadError(key, error);
    return result;
}

std::string PrefStore::GetString(const std::string& key, const std::string& fallback) const {
    if (const WriteBatch::Write* waiting = database_.PendingWrite(false, key))
        return waiting->kind == WriteBatch::Kind::SetPrefString ? waiting->text : fallback;
    std::string error;
    std::string result = fallback;
    Found found = LookupKey(database_, kGetPref, key, error, [&](Statement& row) {
        // No conversion between types: a key that holds the integer 5 gives the fallback here, not
        // "5".
        if (row.ColumnType(0) == SQLITE_TEXT) result = row.ColumnText(0);
    });
    if (found == Found::Failed) LogReadError(key, error);
    return result;
}

Status PrefStore::SetInt(const std::string& key, int value) {
    return Logged(database_.Apply(WriteBatch().SetInt(key, value)), key);
}

Status PrefStore::SetString(const std::string& key, const std::string& value) {
    return Logged(database_.Apply(WriteBatch().SetString(key, value)), key);
}

Status PrefStore::DeleteKey(const std::string& key) {
    return Logged(database_.Apply(WriteBatch().DeletePref(key)), key);
}

nlohmann::json PrefStore::Entries() const {
    nlohmann::json entries = nlohmann::json::object();
    store_detail::Connection* connection = database_.Handle();
    if (connection == nullptr) return entries;
    Statement statement = connection->Prepare(kAllPrefs);
    if (!statement.Valid()) return entries;
    int rc;
    while ((rc = statement.Step()) == SQLITE_ROW) {
        std::string key = statement.ColumnText(0);
        if (statement.ColumnType(1) == SQLITE_INTEGER)
            entries[key] = statement.ColumnInt(1);
        else if (statement.ColumnType(1) == SQLITE_TEXT)
            entries[key] = statement.ColumnText(1);
    }
    // The loop also ends on an error, which only rc tells apart from the last row; the entries
    // read up to then are still returned.
    if (rc != SQLITE_DONE) Log::Error("PrefStore: cannot list the keys: " + connection->ErrorText());
    return entries;
}

Status PrefStore::Logged(Status status, const std::string& key) {
    if (!status) Log::Error("PrefStore: cannot write '" + key + "': " + status.error);
    return status;
}

}  // namespace engine
