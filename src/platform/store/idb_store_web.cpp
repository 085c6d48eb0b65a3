// The progress store in the browser: the same two record sets as the desktop file (preferences of
// integers and strings, saves of JSON text, under the same keys), kept in the page's IndexedDB.
// The page reads every record before the program starts (idb_store_web.js), so reads are plain
// lookups; each Apply is one IndexedDB transaction over both sets, which the browser commits
// whole or not at all, so a tab closed mid-write leaves the old records or the new ones.
#include <emscripten.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <variant>

#include "platform/core/bounded_json.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "platform/store/save_store.h"
#include "platform/store/store_failures.h"
#include "platform/store/store_snapshot.h"
#include "platform/store/write_batch.h"

extern "C" {
// idb_store_web.js
char* roadhold_store_snapshot();  // JSON {"prefs": {...}, "saves": {...}} or {"error": ...}; malloc'ed
// Null once the browser has the transaction, else why it would not take it; malloc'ed.
char* roadhold_store_apply(const char* writesJson);
// JSON list of the transactions the browser aborted since the last call, or null; malloc'ed.
char* roadhold_store_take_refused();
}

namespace engine {

namespace store_detail {

enum class OpenMode { ReadWrite };

// The records as the page last committed them, plus this run's writes.
class Connection {
public:
    // The variant remembers which type was stored, and the getters return their fallback on a
    // mismatch instead of converting.
    std::map<std::string, std::variant<std::int64_t, std::string>, std::less<>> prefs;
    // Values stay JSON text and are parsed at each Load, so a broken record goes unnoticed until
    // it is loaded.
    std::map<std::string, std::string, std::less<>> saves;
};

}  // namespace store_detail

Database::Database() : connection_(std::make_unique<store_detail::Connection>()) {}

Database::~Database() = default;

Database& Database::Get(Engine& engine) {
    return engine.State<Database>();
}

// A non-empty file_ is the open flag here. The connection object exists from construction on and
// says nothing about whether records were read.
bool Database::IsOpen() const {
    return !file_.empty();
}

store_detail::Connection* Database::Handle() const {
    return IsOpen() ? connection_.get() : nullptr;
}

Status Database::NotOpen() const {
    return Status::Fail("progress store is not open: " + openError_);
}

// There are no migrations for the page's store, so this is the built-in version while open and 0
// while closed.
int Database::SchemaVersion() const {
    return IsOpen() ? kSchemaVersion : 0;
}

// The maps stay in memory, but Handle returns null from now on, so the stores no longer reach
// them.
void Database::Close() {
    file_.clear();
}

// The folder means nothing here: the page has one store of its own ("roadhold" in IndexedDB).
Status Database::Open(const std::filesystem::path&, const std::string& fileName) {
    char* raw = roadhold_store_snapshot();
    StoreSnapshot snapshot;
    const bool read = ReadStoreSnapshot(raw ? raw : "null", snapshot, openError_);
    std::free(raw);
    if (!read) {
        Log::Error("Progress store: " + openError_);
        return NotOpen();
    }
    connection_ = std::make_unique<store_detail::Connection>();
    connection_->prefs = std::move(snapshot.prefs);
    connection_->saves = std::move(snapshot.saves);
    file_ = "indexeddb:roadhold/" + fileName;
    return Status::Ok();
}

Status Database::Apply(const WriteBatch& batch) {
    if (!batch.Error().empty()) return Status::Fail(batch.Error());
    store_detail::Connection* connection = Handle();
    if (connection == nullptr) return NotOpen();
    if (batch.Empty()) return Status::Ok();
    nlohmann::json writes = nlohmann::json::array();
    for (const WriteBatch::Write& w : batch.Writes()) {
        switch (w.kind) {
            case WriteBatch::Kind::StoreSave:
                writes.push_back({{"set", "saves"}, {"key", w.key}, {"value", w.text}});
                break;
            case WriteBatch::Kind::DeleteSave:
                writes.push_back({{"delete", "saves"}, {"key", w.key}});
                break;
            case WriteBatch::Kind::SetPrefInt:
                writes.push_back({{"set", "prefs"}, {"key", w.key}, {"value", w.number}});
                break;
            case WriteBatch::Kind::SetPrefString:
                writes.push_back({{"set", "prefs"}, {"key", w.key}, {"value", w.text}});
                break;
            case WriteBatch::Kind::DeletePref:
                writes.push_back({{"delete", "prefs"}, {"key", w.key}});
                break;
        }
    }
    // A store the browser took away (the site's data cleared) refuses here, and this run's records
    // stay as the page last had them. One it aborts later is reported by TakeRefusedWrites.
    if (char* refused =
            roadhold_store_apply(writes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str())) {
        const std::string why = refused;
        std::free(refused);
        return Status::Fail("IndexedDB: " + why);
    }
    for (const WriteBatch::Write& w : batch.Writes()) {
        switch (w.kind) {
            case WriteBatch::Kind::StoreSave:
                connection->saves[w.key] = w.text;
                break;
            case WriteBatch::Kind::DeleteSave:
                connection->saves.erase(w.key);
                break;
            case WriteBatch::Kind::SetPrefInt:
                connection->prefs[w.key] = w.number;
                break;
            case WriteBatch::Kind::SetPrefString:
                connection->prefs[w.key] = w.text;
                break;
            case WriteBatch::Kind::DeletePref:
                connection->prefs.erase(w.key);
                break;
        }
    }
    return Status::Ok();
}

std::vector<std::string> TakeRefusedWrites() {
    std::vector<std::string> lines;
    char* raw = roadhold_store_take_refused();
    if (raw == nullptr) return lines;
    const nlohmann::json refused = nlohmann::json::parse(raw, nullptr, false);
    std::free(raw);
    if (refused.is_array())
        for (const nlohmann::json& line : refused)
            if (line.is_string()) lines.push_back(line.get<std::string>());
    return lines;
}

// Also false while the store is closed, so it cannot tell a missing key from a closed store.
bool PrefStore::HasKey(const std::string& key) const {
    const store_detail::Connection* c = database_.Handle();
    return c != nullptr && c->prefs.count(key) > 0;
}

int PrefStore::GetInt(const std::string& key, int fallback) const {
    const store_detail::Connection* c = database_.Handle();
    if (c == nullptr) return fallback;
    auto it = c->prefs.find(key);
    if (it == c->prefs.end() || !std::holds_alternative<std::int64_t>(it->second)) return fallback;
    const std::int64_t value = std::get<std::int64_t>(it->second);
    // Records hold 64 bits but callers get an int: 2147483648, one above INT_MAX, is logged and
    // gives the fallback rather than a wrapped value.
    if (value < INT_MIN || value > INT_MAX) {
        Log::Warning("PrefStore: '" + key + "' holds " + std::to_string(value) + ", out of range");
        return fallback;
    }
    return static_cast<int>(value);
}

std::string PrefStore::GetString(const std::string& key, const std::string& fallback) const {
    const store_detail::Connection* c = database_.Handle();
    if (c == nullptr) return fallback;
    auto it = c->prefs.find(key);
    if (it == c->prefs.end() || !std::holds_alternative<std::string>(it->second)) return fallback;
    return std::get<std::string>(it->second);
}

// Each setter is a batch, and so a transaction, of its own. Values that must change together
// belong in one WriteBatch passed to Database::Apply.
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
    const store_detail::Connection* c = database_.Handle();
    if (c == nullptr) return entries;
    // The visit writes each value with its stored type, so integers and strings stay distinct in
    // the result. A closed store gives an empty object, not null.
    for (const auto& entry : c->prefs) std::visit([&](const auto& v) { entries[entry.first] = v; }, entry.second);
    return entries;
}

// Hands the status back unchanged, so the setters can log and return in one expression. SaveStore
// below does not log, which leaves reporting to its callers.
Status PrefStore::Logged(Status status, const std::string& key) {
    if (!status) Log::Error("PrefStore: cannot write '" + key + "': " + status.error);
    return status;
}

Status SaveStore::Store(const std::string& key, const nlohmann::json& value) {
    return database_.Apply(WriteBatch().Store(key, value));
}

// The last field tells whether a record was found. A record that fails to parse still comes back
// with its raw text and true, so a caller can tell an unreadable save from a missing one.
LoadResult SaveStore::Load(const std::string& key) const {
    const store_detail::Connection* c = database_.Handle();
    if (c == nullptr) return {database_.NotOpen(), nullptr, {}, false};
    auto it = c->saves.find(key);
    if (it == c->saves.end()) return {Status::Fail("nothing stored under '" + key + "'"), nullptr, {}, false};
    bool tooDeep = false;
    // A discarded value marks failure, and tooDeep only chooses between the two messages.
    nlohmann::json value = ParseBoundedJson(it->second, kMaxJsonDepth, &tooDeep);
    if (value.is_discarded())
        return {Status::Fail("the value under '" + key + (tooDeep ? "' is nested too deeply" : "' is not valid JSON")),
                nullptr, it->second, true};
    return {Status::Ok(), std::move(value), it->second, true};
}

bool SaveStore::Exists(const std::string& key) const {
    const store_detail::Connection* c = database_.Handle();
    return c != nullptr && c->saves.count(key) > 0;
}

// Succeeds for a key that was never stored, as Apply does not look whether the erase found
// anything.
Status SaveStore::Delete(const std::string& key) {
    return database_.Apply(WriteBatch().DeleteSave(key));
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    const store_detail::Connection* c = database_.Handle();
    if (c == nullptr) return keys;
    // The map yields keys in sorted order. They are copied, so the caller may store or delete
    // saves while walking the list.
    for (const auto& [key, value] : c->saves) keys.push_back(key);
    return keys;
}

}  // namespace engine
