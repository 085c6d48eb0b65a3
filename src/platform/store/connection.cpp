/*
 * Wraps one SQLite handle and the statements prepared on it. Connection owns both: Prepare
 * compiles each SQL text once and lends it out as a Statement, whose destructor makes it ready for
 * the next loan. Calls hand back SQLite's own result codes, and most calls on a closed connection
 * answer SQLITE_MISUSE or an invalid Statement.
 */
#include "platform/store/internal/connection.h"

#include <climits>
#include <cstdio>

namespace engine::store_detail {

Statement::~Statement() {
    // The statement is only reset, not finalized, because the connection's cache still owns it.
    // Without the reset, the next user of the same SQL could not bind new values.
    if (stmt_ == nullptr) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::Bind(int index, std::string_view text) {
    // The size is checked against int because that is all the API takes; longer texts fail to
    // bind and the step reports it.
    if (text.size() > static_cast<size_t>(INT_MAX)) return;
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's view need not
    // outlive it. Indexes count from 1.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::Bind(int index, std::int64_t number) {
    sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(number));
}

int Statement::Step() {
    return sqlite3_step(stmt_);
}

int Statement::ColumnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

std::int64_t Statement::ColumnInt(int column) const {
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

std::string Statement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // The size is asked for after the text, since fetching the text may convert the value and
    // change its length. NULL and empty text both come back as an empty string; ColumnType tells
    // them apart.
    int size = sqlite3_column_bytes(stmt_, column);
    if (text == nullptr || size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

Connection::~Connection() {
    Close();
}

int Connection::Open(const std::filesystem::path& file, OpenMode mode) {
    Close();
    std::string name = file.string();
    // NOMUTEX leaves out SQLite's own locking of the handle, so two threads must not use this
    // connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case OpenMode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case OpenMode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case OpenMode::Immutable: {
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            std::string uri = "file:";
            for (char c : name) {
                // These characters have a meaning inside a URI and would cut or alter the path. A
                // file named "a#1%.db" becomes "file:a%231%25.db?immutable=1".
                if (c == '%' || c == '?' || c == '#') {
                    char escaped[4];
                    std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                    uri += escaped;
                } else {
                    uri += c;
                }
            }
            name = uri + "?immutable=1";
            break;
        }
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle exists even on failure and must be closed; the code is all we keep.
        sqlite3_close_v2(db);
        return rc;
    }
    // From here on, calls may return extended codes, so callers compare the low byte (rc & 0xff)
    // with the primary ones.
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    // Until the file has passed its check, closing must not fold the journal into it;
    // Database::TryOpen lifts this afterwards.
    KeepJournalOnClose(true);
    return SQLITE_OK;
}

void Connection::KeepJournalOnClose(bool keep) {
    if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
}

void Connection::Close() {
    // Statements go before the handle, which would otherwise linger inside SQLite until the last
    // one was finalized. No Statement object may outlive this call, as its destructor would touch
    // a finalized statement.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int Connection::Exec(const char* sql) {
    if (db_ == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int Connection::QueryTexts(const char* sql, std::string& joined) {
    joined.clear();
    if (db_ == nullptr) return SQLITE_MISUSE;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // Rows "a" and "b" give "a; b"; a NULL adds no text of its own.
        if (!joined.empty()) joined += "; ";
        if (text != nullptr) joined += reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Connection::QueryInt(const char* sql, std::int64_t& value) {
    value = 0;
    if (db_ == nullptr) return SQLITE_MISUSE;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) value = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    // A query without rows counts as success and leaves value at 0.
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Statement Connection::Prepare(const char* sql) {
    if (db_ == nullptr) return Statement(nullptr);
    auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end()) return Statement(found->second);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement(nullptr);
    }
    statements_.emplace(sql, stmt);
    return Statement(stmt);
}

int Connection::Begin() {
    // IMMEDIATE takes the write lock right away, so another process's lock shows up here and not
    // halfway through the writes.
    return Exec("BEGIN IMMEDIATE");
}

int Connection::Commit() {
    return Exec("COMMIT");
}

void Connection::Rollback() {
    // Some errors (a full disk among them) already rolled the transaction back.
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
}

std::string Connection::ErrorText() const {
    if (db_ == nullptr) return "database is not open";
    // SQLite keeps only the latest error, so read this before a Rollback or Close replaces it.
    return sqlite3_errmsg(db_);
}

}  // namespace engine::store_detail
