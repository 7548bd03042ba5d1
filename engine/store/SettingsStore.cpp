/*
 * Serves settings from memory and saves changes to an SQLite table in batches. openFile loads the
 * table into values_; setters change values_ at once and note the same change in pending_, where
 * an empty optional stands for a deletion. flush replays pending_ in one transaction and empties
 * it after the commit. clearAll_ stands for a wipe that comes before everything in pending_.
 * Changes made before open() are laid over the loaded rows and stay pending until a flush.
 */
#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

namespace engine {
namespace {

// Stored type codes (the "type" column).
enum : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite keeps each value in the form it was bound in.
// The loader relies on this when it compares the type code with the storage class.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value) WITHOUT ROWID";

// Owns one prepared statement. Copying is off because two owners would finalize the same handle;
// finalizing a null one does nothing.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
};

std::string stamp() {
    // "2026-12-23 01:56:47" -> "20261223-015647"
    std::string t = DateTime::now().toString(), out;
    for (char c : t) {
        if (c == ' ')
            out += '-';
        else if (c != '-' && c != ':')
            out += c;
    }
    return out;
}

}  // namespace

// The open connection and its prepared statements.
struct SettingsStore::Db {
    sqlite3* db = nullptr;
    Statement upsert, remove, clear, begin, commit, rollback;
    ~Db() {
        // Statements first, then the connection.
        for (Statement* s : {&upsert, &remove, &clear, &begin, &commit, &rollback}) {
            // sqlite3_close refuses to close a connection that still has statements. The pointers
            // are nulled because the members' own destructors run after this body and would
            // finalize them a second time.
            sqlite3_finalize(s->s);
            s->s = nullptr;
        }
        sqlite3_close(db);
    }
    int failure = SQLITE_OK;  // why opening failed
    std::string failureText;  // when SQLite's own message does not say it
    std::string error() const {
        if (!failureText.empty()) return failureText;
        return db ? sqlite3_errmsg(db) : "out of memory";
    }
    // Remembers the error of the last call for open() to judge.
    bool ok(int rc) {
        // Stepping reports success as ROW or DONE rather than OK, so all three pass.
        if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
        failure = rc;
        return false;
    }
    bool prepare(Statement& st, const char* sql) {
        return ok(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr));
    }
    // Runs a prepared statement that returns no rows.
    bool run(Statement& st) {
        const int rc = sqlite3_step(st.s);
        // Makes the statement ready for its next use, and clearing the bindings drops its pointers
        // to text owned by the caller. The result of the step was taken first.
        sqlite3_reset(st.s);
        sqlite3_clear_bindings(st.s);
        return rc == SQLITE_DONE;
    }
};

// Defined here, where Db is complete, because destroying db_ needs its full definition.
SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

bool SettingsStore::isOpen() const {
    return db_ != nullptr;
}

// Changes that were not flushed are dropped from the queue, so call flush() first to save them.
// values_ stays and still answers reads.
void SettingsStore::close() {
    db_.reset();
    pending_.clear();
    clearAll_ = false;
}

void SettingsStore::reset() {
    close();
    values_.clear();
    file_.clear();
    warnedNoFile_ = false;
}

// Tries the file as it is, then once more with a fresh one if the old file was judged unusable.
// pending_ is left alone, so settings changed earlier carry over. If both tries fail, the store
// goes on in memory.
bool SettingsStore::open(const std::filesystem::path& dir, const std::string& fileName) {
    db_.reset();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    file_ = dir / fileName;
    if (openFile()) return true;
    // A file another copy of the game holds locked is left alone; a damaged or unopenable one
    // is kept beside the fresh one for inspection.
    const int why = db_ ? db_->failure & 0xff : SQLITE_NOMEM;
    // The low byte holds the primary code: SQLITE_IOERR_READ is 266 = 256 + 10, and the mask gives
    // 10, SQLITE_IOERR. SQLITE_BUSY is not in this list, which is what leaves a locked file in
    // place.
    if (why == SQLITE_NOTADB || why == SQLITE_CORRUPT || why == SQLITE_CANTOPEN ||
        why == SQLITE_IOERR || why == SQLITE_FORMAT || why == SQLITE_ERROR) {
        // The message is built as a separate string before the call, so it outlives the connection
        // that moveAside closes.
        moveAside(db_ ? db_->error() : "cannot open");
        if (openFile()) return true;
    }
    log::error("settings store: cannot use " + file_.string() + " (" +
               (db_ ? db_->error() : std::string("cannot open")) +
               "); settings are kept in memory only for this run");
    db_.reset();
    return false;
}

// On failure db_ stays set, because open() reads the reason from it. values_ is replaced as the
// last step, so a failed try does not disturb the settings in memory.
bool SettingsStore::openFile() {
    db_ = std::make_unique<Db>();
    Db& d = *db_;
    if (!d.ok(sqlite3_open_v2(file_.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr)))
        return false;
    sqlite3_extended_result_codes(d.db, 1);
    // Waits up to 200 ms for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(d.db, 200);
    // A damaged file is caught here rather than at the first flush.
    {
        // The block finalizes the check before the journal mode changes, since SQLite will not
        // switch to WAL while another read is active.
        Statement check;
        if (!d.prepare(check, "PRAGMA quick_check(1)") || !d.ok(sqlite3_step(check.s)))
            return false;
        const auto* r = sqlite3_column_text(check.s, 0);
        if (!r || std::string_view(reinterpret_cast<const char*>(r)) != "ok") {
            // The check itself ran without an SQLite error and reported the damage as a row, so
            // the code is set by hand for open() to treat the file as corrupt.
            d.failure = SQLITE_CORRUPT;
            std::string first = r ? reinterpret_cast<const char*>(r) : "?";
            first = first.substr(0, first.find('\n'));
            d.failureText = "damaged: " + first;
            return false;
        }
    }
    // Only a sound file is switched to WAL.
    // WAL with full sync: a commit is durable once flush() returns, and a process killed in the
    // middle of one leaves the previous commit readable.
    if (!d.ok(sqlite3_exec(d.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) ||
        !d.ok(sqlite3_exec(d.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)))
        return false;
    if (!d.ok(sqlite3_exec(d.db, kSchema, nullptr, nullptr, nullptr))) return false;

    // Read everything: reads are served from memory from here on.
    std::map<std::string, Value, std::less<>> loaded;
    {
        Statement all;
        if (!d.prepare(all, "SELECT key, type, value FROM settings")) return false;
        int rc;
        while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
            const auto* k = sqlite3_column_text(all.s, 0);
            std::string key = k ? reinterpret_cast<const char*>(k) : "";
            const int type = sqlite3_column_int(all.s, 1);
            const int storage = sqlite3_column_type(all.s, 2);
            // A row counts when its type code and its storage class agree; otherwise it is skipped
            // with a warning and the other settings still load.
            if (type == kInt && storage == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(all.s, 2);
                // Checked before narrowing: 3,000,000,000 fits SQLite's 64 bits but not an int.
                // The row is left in the file, and the key reads as absent.
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    log::warning("settings store: key '" + key + "' holds " + std::to_string(v) +
                                 ", out of range for an int; ignored");
                    continue;
                }
                loaded[key] = static_cast<int>(v);
            } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                const double x = sqlite3_column_double(all.s, 2);
                // 1e300 is finite as a double but beyond the largest float, about 3.4e38, and
                // converting it would be undefined.
                if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max()) {
                    log::warning("settings store: key '" + key + "' holds " + std::to_string(x) +
                                 ", out of range for a float; ignored");
                    continue;
                }
                loaded[key] = static_cast<float>(x);
            } else if (type == kString && storage == SQLITE_TEXT) {
                // Text is fetched before its byte count, the order SQLite asks for. Using the
                // count keeps strings that contain a zero byte whole.
                const auto* t = sqlite3_column_text(all.s, 2);
                loaded[key] = std::string(reinterpret_cast<const char*>(t),
                                          static_cast<std::size_t>(sqlite3_column_bytes(all.s, 2)));
            } else {
                log::warning("settings store: key '" + key + "' in " + file_.string() +
                             " has an unreadable value; ignored");
            }
        }
        // The loop also ends on an error; failing here avoids passing off a partly read table as
        // the full settings.
        if (!d.ok(rc)) return false;
    }

    // Prepared once per connection and reused by each flush. BEGIN IMMEDIATE takes the write lock
    // up front, so a competing writer is met at the start and not halfway through the batch.
    if (!d.prepare(d.upsert,
                   "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value") ||
        !d.prepare(d.remove, "DELETE FROM settings WHERE key = ?1") ||
        !d.prepare(d.clear, "DELETE FROM settings") || !d.prepare(d.begin, "BEGIN IMMEDIATE") ||
        !d.prepare(d.commit, "COMMIT") || !d.prepare(d.rollback, "ROLLBACK"))
        return false;

    // What the file holds, overlaid with changes made before it was opened.
    if (clearAll_) loaded.clear();
    // If the file holds 5 for a key and 7 is pending, 7 wins. The entries are copied, not removed,
    // so the next flush still writes them.
    for (auto& [key, v] : pending_) {
        if (v)
            loaded[key] = *v;
        else
            loaded.erase(key);
    }
    values_ = std::move(loaded);
    return true;
}

void SettingsStore::moveAside(const std::string& why) {
    // Closes the connection first, so SQLite no longer has the file open when it is renamed.
    db_.reset();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::filesystem::path target = file_;
    target += ".broken-" + stamp();
    // Two moves within one second get the same stamp, so a taken name gets "-2", then "-3", and so
    // on.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = file_;
        target += ".broken-" + stamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        log::error("settings store: " + file_.string() + " is unusable (" + why +
                   ") and could not be moved aside: " + ec.message());
        return;
    }
    // The journal files belong to the broken database; keep them beside it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // SQLite finds these files by adding the suffix to the database's name. Left behind, an
        // old "-wal" would sit under the name the fresh database uses.
        std::filesystem::path side = file_;
        side += suffix;
        if (std::filesystem::exists(side, ec)) {
            std::filesystem::path sideTarget = target;
            sideTarget += suffix;
            std::filesystem::rename(side, sideTarget, ec);
        }
    }
    log::warning("settings store: " + file_.string() + " could not be read (" + why +
                 "); moved it to " + target.string() + " and started a fresh one");
}

// The getters do not convert: asking for an int under a key that holds a float gives the default,
// as a missing key does.
int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool SettingsStore::holdsString(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void SettingsStore::copyValue(std::string_view from, std::string_view to) {
    auto it = values_.find(from);
    // A missing source leaves the target as it was; it is not deleted.
    if (it == values_.end()) return;
    Value v = it->second;
    set(to, std::move(v));
}

void SettingsStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    // There is one entry per key, so setting a key ten times between flushes costs one write, with
    // the last value. It also replaces a queued deletion.
    auto p = pending_.find(key);
    if (p == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        p->second = std::move(value);
}

void SettingsStore::setInt(std::string_view key, int value) {
    set(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
    // SQLite would store a NaN as NULL, and the loader refuses infinities, so such a value could
    // not be read back.
    if (!std::isfinite(value)) {
        log::warning("settings store: key '" + std::string(key) +
                     "' was given a value that is not a finite number; it keeps its old value");
        return;
    }
    set(key, value);
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void SettingsStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    // Queued even when values_ lacks the key: the file may not be open yet, or may hold a row the
    // loader ignored.
    auto p = pending_.find(key);
    if (p == pending_.end())
        pending_.emplace(std::string(key), std::nullopt);
    else
        p->second = std::nullopt;
}

void SettingsStore::deleteAll() {
    values_.clear();
    // The wipe makes earlier queued changes pointless. Later ones are queued afresh and are
    // applied after it.
    pending_.clear();
    clearAll_ = true;
}

bool SettingsStore::flush() {
    if (pendingCount() == 0) return true;
    if (!db_) {
        if (!warnedNoFile_) {
            log::warning("settings store: no settings file is open; changes are kept in memory");
            warnedNoFile_ = true;
        }
        return false;
    }
    Db& d = *db_;
    auto fail = [&](const char* what) {
        // The message is copied first, because the rollback would overwrite the connection's last
        // error.
        const std::string msg = d.error();
        // Autocommit is off while a transaction is open, so a failed BEGIN skips the rollback.
        if (sqlite3_get_autocommit(d.db) == 0) d.run(d.rollback);
        log::error("settings store: could not write " + std::to_string(pendingCount()) +
                   " changes to " + file_.string() + " (" + what + ": " + msg +
                   "); they stay pending for the next flush");
        return false;
    };
    if (!d.run(d.begin)) return fail("begin");
    // Runs before the queued changes, so keys set after deleteAll() survive.
    if (clearAll_ && !d.run(d.clear)) return fail("delete all");
    for (const auto& [key, v] : pending_) {
        if (!v) {
            // SQLITE_STATIC makes SQLite use the key's own memory without a copy. That holds
            // because pending_ does not change before run() clears the bindings.
            sqlite3_bind_text(d.remove.s, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            if (!d.run(d.remove)) return fail("delete");
            continue;
        }
        sqlite3_stmt* s = d.upsert.s;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&*v)) {
            sqlite3_bind_int(s, 2, kInt);
            sqlite3_bind_int64(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&*v)) {
            sqlite3_bind_int(s, 2, kFloat);
            // Each float fits a double exactly, so the value comes back unchanged on loading.
            sqlite3_bind_double(s, 3, static_cast<double>(*f));
        } else {
            const std::string& str = std::get<std::string>(*v);
            sqlite3_bind_int(s, 2, kString);
            sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
        }
        if (!d.run(d.upsert)) return fail("write");
    }
    if (!d.run(d.commit)) return fail("commit");
    // Emptied after the commit has succeeded; a failure earlier leaves the whole batch queued to
    // be tried again.
    pending_.clear();
    clearAll_ = false;
#ifdef __EMSCRIPTEN__
    // The file lives in the page's memory: hand the commit on to the browser's storage.
    web::syncPersistent();
#endif
    return true;
}

}  // namespace engine
