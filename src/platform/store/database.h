#pragma once
// The progress database: one SQLite file in the data folder that holds the preference store
// (PrefStore) and the keyed saves (SaveStore). Every call is one transaction, written with a WAL
// journal and full syncs, so a killed process leaves either the old or the new value.
// Main thread only.
#include "platform/store/status.h"
#include "platform/store/write_batch.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class Engine;

namespace store_detail {
class Connection;
enum class OpenMode;
}  // namespace store_detail

class Database {
public:
    static constexpr const char* kDefaultFileName = "roadhold.db";
    // PRAGMA user_version of a database this build writes; older files are migrated at open.
    static constexpr int kSchemaVersion = 1;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens folder/fileName, creating both if needed, and checks it. A damaged file (not a
    // database, or failing the integrity check) is logged, renamed aside with a timestamp suffix
    // together with its -wal and -shm files, and replaced by an empty database, so the game can
    // still start. A folder that cannot be written opens the file read-only when it exists.
    // Otherwise the error is logged and returned, and every store call fails until a later Open.
    Status Open(const std::filesystem::path& folder, const std::string& fileName = kDefaultFileName);
    void Close();

    bool IsOpen() const;
    bool IsReadOnly() const { return readOnly_; }
    const std::filesystem::path& FilePath() const { return file_; }
    // Where the last damaged file was moved; empty when none was in this run.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }
    int SchemaVersion() const;

    // Applies every write of the batch in one transaction: all of them or none. While another
    // process holds the write lock the batch waits (answering Ok after kLockWaitMs at most) and
    // goes in with the next Apply that gets the lock, or at Close.
    Status Apply(const WriteBatch& batch);
    std::size_t PendingWrites() const { return pending_.Writes().size(); }  // waiting for a lock
    // The latest waiting write of a save (or a preference) under `key`, which reads answer from
    // until it is in the file; null when none waits.
    const WriteBatch::Write* PendingWrite(bool save, const std::string& key) const;
    static constexpr int kLockWaitMs = 10;

    // The engine's database (made on first use), opened at start-up.
    static Database& Get(Engine& engine);

    // For PrefStore and SaveStore; null while closed.
    store_detail::Connection* Handle() const;
    // Why calls fail while closed.
    Status NotOpen() const;

private:
    enum class Outcome { Ready, Damaged, Unavailable };
    Outcome TryOpen(store_detail::OpenMode mode, std::string& why);
    Status Migrate();
    bool MoveAside(std::string& why);
    Status Write(const WriteBatch& batch, bool& busy);

    std::unique_ptr<store_detail::Connection> connection_;
    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    std::string openError_ = "progress store was never opened";
    bool readOnly_ = false;
    WriteBatch pending_;
    bool lockReported_ = false;
    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace engine
