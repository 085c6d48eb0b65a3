#pragma once
// Internal to the store: one SQLite connection with its cached prepared statements.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine::store_detail {

// A cached statement in use: bind, step, read; reset and unbound when it goes out of scope so
// the next user finds it clean.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Valid() const { return stmt_ != nullptr; }
    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t number);
    int Step();  // SQLITE_ROW, SQLITE_DONE or an error code

    int ColumnType(int column) const;
    std::int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;

private:
    sqlite3_stmt* stmt_;
};

// Immutable reads a file that nobody can change (a read-only folder) without the shared memory
// file that a WAL database otherwise needs.
enum class OpenMode { ReadWrite, ReadOnly, Immutable };

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Returns an SQLite result code; on failure the connection stays closed. Checkpoints at
    // close stay off until KeepJournalOnClose(false), so a damaged file's journal is left as found.
    int Open(const std::filesystem::path& file, OpenMode mode);
    void KeepJournalOnClose(bool keep);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    int Exec(const char* sql);
    // Runs a query whose rows are single texts (PRAGMA quick_check, journal_mode).
    int QueryTexts(const char* sql, std::string& joined);
    int QueryInt(const char* sql, std::int64_t& value);

    // Statements are prepared once per connection and reused; sql must be a literal.
    Statement Prepare(const char* sql);

    int Begin();
    int Commit();
    void Rollback();

    std::string ErrorText() const;

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace engine::store_detail
