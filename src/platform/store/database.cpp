/*
 * Keeps saves and preferences as key/value rows in one SQLite file. Open tries the file for
 * writing, sets a damaged one aside for a fresh one, falls back to reading only, and then brings
 * the schema up to date. Apply writes each batch as one transaction; a batch that meets another
 * process's lock waits in pending_ and goes out with a later Apply, or at the latest in Close.
 * Work on an open store belongs to the thread that called Open.
 */
#include "platform/store/database.h"

#include "platform/store/internal/fault_point.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/safe_file.h"
#include "platform/store/internal/connection.h"
#include "platform/store/write_batch.h"

#include <cassert>
#include <ctime>
#include <iterator>

namespace engine {
namespace {

using store_detail::Connection;
using store_detail::OpenMode;
using store_detail::Statement;

// Step i turns a database of version i into version i + 1. Append steps; never edit old ones,
// players' files were written by them.
constexpr const char* kMigrations[] = {
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE saves (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;",
};
// Adding a step without raising kSchemaVersion, or the reverse, stops the build; Migrate uses the
// version as an index into this array.
static_assert(std::size(kMigrations) == Database::kSchemaVersion);

// The upsert overwrites the value of an existing key, so the caller need not know whether the key
// is there; "excluded" is the row that could not be inserted.
constexpr const char* kStoreSave =
    "INSERT INTO saves (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSave = "DELETE FROM saves WHERE key = ?1";
constexpr const char* kSetPref =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeletePref = "DELETE FROM prefs WHERE key = ?1";

// SQLite derives these names from the main file's name, so they have to be checked and moved along
// with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool IsDamage(int rc) {
    // Extended codes carry detail above the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff
    // is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

void CheckThread(const std::thread::id& owner) {
    if (owner == std::this_thread::get_id()) return;
    // Builds with assertions stop here; with NDEBUG the misuse is only logged and the caller
    // carries on.
    assert(!"the progress store is used from a thread other than the one that opened it");
    Log::Error("Progress store used off the main thread");
}

}  // namespace

// The connection object exists from the start and is never replaced here, so the methods use it
// without a null check; whether the store is open is the connection's own state.
Database::Database() : connection_(std::make_unique<Connection>()) {}

Database::~Database() {
    Close();
}

Database& Database::Get(Engine& engine) {
    return engine.State<Database>();
}

bool Database::IsOpen() const {
    return connection_->IsOpen();
}

store_detail::Connection* Database::Handle() const {
    if (!connection_->IsOpen()) return nullptr;
    CheckThread(owner_);
    return connection_.get();
}

Status Database::NotOpen() const {
    return Status::Fail("progress store is not open: " + openError_);
}

int Database::SchemaVersion() const {
    std::int64_t version = 0;
    // Gives 0 for a store that is closed or cannot be read, the same as for a file no migration
    // has touched.
    connection_->QueryInt("PRAGMA user_version", version);
    return static_cast<int>(version);
}

void Database::Close() {
    // This has to run before the connection closes. Whatever still cannot be written after the
    // wait is logged and dropped, because pending_ is emptied next and must not leak into the next
    // file opened.
    if (!pending_.Empty() && connection_->IsOpen()) {
        // The last chance for changes that met another process's lock: wait for it a while.
        connection_->Exec("PRAGMA busy_timeout = 2000");
        bool busy = false;
        const Status written = Write(pending_, busy);
        if (!written) Log::Error("Progress store: changes waiting for the lock are lost: " + written.error);
    }
    pending_ = WriteBatch();
    lockReported_ = false;
    connection_->Close();
    readOnly_ = false;
    openError_ = "progress store was closed";
}

Status Database::Open(const std::filesystem::path& folder, const std::string& fileName) {
    // Closing first flushes the changes waiting for the previous file while file_ and owner_ still
    // describe it.
    Close();
    owner_ = std::this_thread::get_id();
    file_ = folder / fileName;
    movedAside_.clear();
    std::error_code ignored;
    // A folder that cannot be made shows up as a file that cannot be opened, just below.
    std::filesystem::create_directories(folder, ignored);

    // Whoever can write the data folder must not hang the game with a FIFO or a device in the
    // store's place; SQLite would open and read it as it is.
    std::string notPlain;
    if (!PlainFileOrMissing(file_, notPlain)) {
        openError_ = file_.string() + " " + notPlain;
        Log::Error("Progress store not opened: " + openError_);
        return NotOpen();
    }
    // A journal or shared-memory file that is no plain file leaves only the immutable reading,
    // which opens neither.
    std::string odd;
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = WithSuffix(file_, suffix);
        if (!PlainFileOrMissing(companion, notPlain)) {
            odd = companion.filename().string() + " " + notPlain;
            Log::Error("Progress store: " + companion.string() + " " + notPlain + "; nothing will be saved");
        }
    }

    std::string why = odd;
    // With an odd companion file the writing attempt is skipped altogether, and why already holds
    // the reason for the messages below.
    Outcome outcome = odd.empty() ? TryOpen(OpenMode::ReadWrite, why) : Outcome::Unavailable;
    if (outcome == Outcome::Damaged) {
        Log::Error("Progress store " + file_.string() + " is damaged (" + why + ")");
        connection_->Close();
        std::string moveWhy;
        if (!MoveAside(moveWhy)) {
            openError_ = "damaged file " + file_.string() + " could not be moved aside: " + moveWhy;
            Log::Error("Progress store not opened: " + openError_);
            return NotOpen();
        }
        Log::Error("Progress store: damaged file kept as " + movedAside_.string() + "; starting a fresh one");
        // The damaged file is gone from this path, so this attempt creates an empty database,
        // which Migrate then fills with tables.
        outcome = TryOpen(OpenMode::ReadWrite, why);
    }
    // A missing file has nothing to read, so only an existing one gets the read-only attempts.
    if (outcome == Outcome::Unavailable && std::filesystem::exists(file_, ignored)) {
        // Keep the player's progress readable when only writing is impossible. A plain read-only
        // open still writes the shared memory beside a journal, which a full disk refuses; the
        // immutable reading writes nothing (and sees the file without its journal).
        const bool journal = odd.empty() && std::filesystem::exists(WithSuffix(file_, "-wal"), ignored);
        for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::Immutable}) {
            // With a "-wal" file the order is ReadOnly, which sees the journal's changes, then
            // Immutable, which does not. Without one, or with an odd companion, only Immutable is
            // tried.
            if (mode == OpenMode::ReadOnly && !journal) continue;
            // A separate text keeps why intact, so the log names the reason writing failed and not
            // the outcome of these attempts.
            std::string readOnlyWhy;
            if (TryOpen(mode, readOnlyWhy) != Outcome::Ready) continue;
            readOnly_ = true;
            outcome = Outcome::Ready;
            Log::Error("Progress store " + file_.string() + " opened read-only" +
                       (mode == OpenMode::Immutable && journal ? " without its journal" : "") +
                       ", nothing will be saved (" + why + ")");
            break;
        }
    }
    if (outcome != Outcome::Ready) {
        connection_->Close();
        openError_ = "cannot open " + file_.string() + ": " + why;
        Log::Error("Progress store not opened: " + openError_);
        return NotOpen();
    }
    // Runs after readOnly_ is settled, because an old schema can be upgraded only in a writable
    // file. It still has the two-second lock wait that TryOpen set.
    Status migrated = Migrate();
    if (!migrated) {
        connection_->Close();
        openError_ = migrated.error;
        Log::Error("Progress store not opened: " + openError_);
        return NotOpen();
    }
    // From here a write that meets another process's lock waits a frame at most, and stays
    // pending until a later write gets through (Apply).
    connection_->Exec(("PRAGMA busy_timeout = " + std::to_string(kLockWaitMs)).c_str());
    return Status::Ok();
}

Database::Outcome Database::TryOpen(OpenMode mode, std::string& why) {
    bool readOnly = mode != OpenMode::ReadWrite;
    auto failed = [&](int rc, const std::string& what) {
        // The text is taken before Close, which drops the handle that holds it. When the open
        // itself failed there is no handle, and the code alone supplies the wording.
        why = what + ": " + (connection_->IsOpen() ? connection_->ErrorText() : sqlite3_errstr(rc));
        connection_->Close();
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
    };
    int rc = connection_->Open(file_, mode);
    if (rc != SQLITE_OK) return failed(rc, "open");
    // Another copy of the game may hold the write lock for a moment.
    connection_->Exec("PRAGMA busy_timeout = 2000");
    std::string text;
    if (!readOnly) {
        rc = connection_->QueryTexts("PRAGMA journal_mode = WAL", text);
        if (rc != SQLITE_OK) return failed(rc, "journal mode");
        // SQLite reports the mode now in force as a row and does not treat a refused WAL as an
        // error, so the text is compared. The store works on with the other mode.
        if (text != "wal") Log::Warning("Progress store runs without a WAL journal (" + text + ")");
        // FULL syncs the journal at each commit, so that a committed save outlasts a power cut; it
        // costs a disk sync per batch.
        rc = connection_->Exec("PRAGMA synchronous = FULL");
        if (rc != SQLITE_OK) return failed(rc, "synchronous");
    }
    rc = connection_->QueryTexts("PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return failed(rc, "check");
    // quick_check succeeds as a query even when it finds faults: a sound file yields the single
    // row "ok", a faulty one yields descriptions. Hence Damaged is returned here without going
    // through IsDamage.
    if (text != "ok") {
        why = "check failed: " + text.substr(0, 200);
        connection_->Close();
        return Outcome::Damaged;
    }
    // The content has passed the check, so closing may again merge the journal into the file.
    connection_->KeepJournalOnClose(false);
    return Outcome::Ready;
}

Status Database::Migrate() {
    std::int64_t version = 0;
    if (connection_->QueryInt("PRAGMA user_version", version) != SQLITE_OK)
        return Status::Fail("cannot read the schema version: " + connection_->ErrorText());
    // A newer file is neither downgraded nor refused; no step runs on it.
    if (version > kSchemaVersion) {
        Log::Warning("Progress store was written by a newer build (schema " + std::to_string(version) +
                     "); using it as it is");
        return Status::Ok();
    }
    if (version < kSchemaVersion && readOnly_)
        return Status::Fail("read-only progress store has the old schema " + std::to_string(version));
    // Each step commits its tables and its version number together, so an interruption leaves the
    // file at one version or the next, never between. A new file reads version 0, runs step 0,
    // which creates both tables, and becomes version 1. A negative version starts from step 0 as
    // well.
    for (std::int64_t step = version < 0 ? 0 : version; step < kSchemaVersion; ++step) {
        std::string setVersion = "PRAGMA user_version = " + std::to_string(step + 1);
        bool done = connection_->Begin() == SQLITE_OK && connection_->Exec(kMigrations[step]) == SQLITE_OK &&
                    connection_->Exec(setVersion.c_str()) == SQLITE_OK && connection_->Commit() == SQLITE_OK;
        if (!done) {
            // Read before the rollback, whose own result would replace the message. If Begin was
            // what failed, no transaction is open and Rollback does nothing.
            std::string error = connection_->ErrorText();
            connection_->Rollback();
            return Status::Fail("cannot migrate to schema " + std::to_string(step + 1) + ": " + error);
        }
    }
    return Status::Ok();
}

bool Database::MoveAside(std::string& why) {
    namespace fs = std::filesystem;
    std::string base = file_.string() + ".broken-" + Timestamp();
    fs::path target = base;
    std::error_code ec;
    // A rename would overwrite an earlier copy, so a taken name gets "-2", then "-3" and so on. A
    // leftover "-wal" also rules a name out, or it would be paired with the wrong database.
    for (int n = 2; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n)
        target = base + "-" + std::to_string(n);
    // The main file moves first: if that fails, its companions are still beside it and nothing has
    // changed.
    fs::rename(file_, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // The journal files belong to the damaged file; a fresh database must not replay them.
    for (const char* suffix : kCompanionSuffixes) {
        fs::path companion = WithSuffix(file_, suffix);
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) Log::Error("Progress store: cannot move " + companion.string() + " aside: " + ec.message());
    }
    movedAside_ = target;
    return true;
}

// Ok means the batch is written or is waiting for a lock; PendingWrite finds the waiting ones. A
// batch that carries an error is refused whole, before any of it is written.
Status Database::Apply(const WriteBatch& batch) {
    if (!batch.Error().empty()) return Status::Fail(batch.Error());
    store_detail::Connection* connection = Handle();
    if (connection == nullptr) return NotOpen();
    if (batch.Empty()) return Status::Ok();
    if (readOnly_) return Status::Fail("progress store " + file_.string() + " is read-only");
    if (pending_.Empty()) {
        bool busy = false;
        const Status written = Write(batch, busy);
        // Only a lock puts a batch in the queue. Other failures go back to the caller and are not
        // retried.
        if (!busy) return written;
        pending_ = batch;
    } else {
        // What waits goes first, so every key ends at its latest value.
        WriteBatch all = pending_;
        // If the waiting batch sets a key to 1 and the new one sets it to 2, the joined batch
        // writes 1, then 2, and the row ends at 2. Both commit in one transaction.
        all.Append(batch);
        bool busy = false;
        const Status written = Write(all, busy);
        if (!busy) {
            pending_ = WriteBatch();
            lockReported_ = false;
            if (written) Log::Info("Progress store: the changes that waited for the lock are written");
            return written;
        }
        pending_ = std::move(all);
    }
    // One warning covers a whole stretch of waiting; the flag is cleared when a joined write gets
    // past the lock, or in Close.
    if (!lockReported_) {
        lockReported_ = true;
        Log::Warning("Progress store " + file_.string() +
                     " is locked by another process; changes wait and are written with the next one");
    }
    return Status::Ok();
}

const WriteBatch::Write* Database::PendingWrite(bool save, const std::string& key) const {
    const auto& writes = pending_.Writes();
    // Searched from the newest, as a later write to a key overrides earlier ones. Saves and
    // preferences are separate tables, so an equal key of the other sort is passed over. The
    // result may be a delete, which differs from null, meaning nothing waits for that key. The
    // pointer holds only until pending_ changes.
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        const bool isSave = it->kind == WriteBatch::Kind::StoreSave || it->kind == WriteBatch::Kind::DeleteSave;
        if (isSave == save && it->key == key) return &*it;
    }
    return nullptr;
}

Status Database::Write(const WriteBatch& batch, bool& busy) {
    busy = false;
    store_detail::Connection* connection = Handle();
    if (connection == nullptr) return NotOpen();
    store_detail::AtFaultPoint(store_detail::FaultPhase::Begin, batch);
    if (const int rc = connection->Begin(); rc != SQLITE_OK) {
        // busy is set only here, where nothing has been written yet, so the same batch can be
        // tried again as a whole. The low byte is compared because extended codes are on.
        busy = (rc & 0xff) == SQLITE_BUSY;
        return Status::Fail("cannot begin a write: " + connection->ErrorText());
    }
    for (const WriteBatch::Write& write : batch.Writes()) {
        const char* sql = kStoreSave;
        switch (write.kind) {
            case WriteBatch::Kind::StoreSave:
                sql = kStoreSave;
                break;
            case WriteBatch::Kind::DeleteSave:
                sql = kDeleteSave;
                break;
            case WriteBatch::Kind::SetPrefInt:
            case WriteBatch::Kind::SetPrefString:
                sql = kSetPref;
                break;
            case WriteBatch::Kind::DeletePref:
                sql = kDeletePref;
                break;
        }
        std::string error;
        {
            // The inner scope resets the statement before a Rollback and before the next write,
            // which may borrow the same cached statement. The error is copied out first.
            Statement statement = connection->Prepare(sql);
            if (statement.Valid()) {
                // Parameter 1 is the key in all four statements; the deletes have no second one.
                statement.Bind(1, write.key);
                if (write.kind == WriteBatch::Kind::SetPrefInt)
                    statement.Bind(2, write.number);
                else if (write.kind == WriteBatch::Kind::StoreSave || write.kind == WriteBatch::Kind::SetPrefString)
                    statement.Bind(2, write.text);
                // None of these statements returns rows, so anything but SQLITE_DONE is a failure.
                if (statement.Step() != SQLITE_DONE) error = connection->ErrorText();
            } else {
                error = connection->ErrorText();
            }
        }
        if (!error.empty()) {
            // One failed write undoes those before it, so a batch is stored completely or not at
            // all.
            connection->Rollback();
            return Status::Fail("cannot write '" + write.key + "': " + error);
        }
    }
    store_detail::AtFaultPoint(store_detail::FaultPhase::Uncommitted, batch);
    if (connection->Commit() != SQLITE_OK) {
        std::string error = connection->ErrorText();
        connection->Rollback();
        return Status::Fail("cannot commit: " + error);
    }
    store_detail::AtFaultPoint(store_detail::FaultPhase::Committed, batch);
    return Status::Ok();
}

}  // namespace engine
