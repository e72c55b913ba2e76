// Store: the in-memory map of saved values, written through to one SQLite table.
// Opening repairs what it can: an unreadable file is moved aside and the game starts fresh.
#include "platform/store.hpp"

#include <sqlite3.h>

#include <climits>
#include <stdexcept>
#include <system_error>

#include "platform/log.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";

// One open attempt. On success its handles move into the Store; otherwise they are closed.
struct Attempt {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    std::map<std::string, Store::Value> values;
    int skipped = 0;
    bool ok = false;
    bool unusable = false;  // the file is there but is not a healthy database of ours
    std::string problem;

    void close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_close_v2(db);
        upsert = erase = nullptr;
        db = nullptr;
    }
};

// Log lines are single lines, but SQLite's check reports and our keys may hold newlines.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool isCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Rows we cannot read (another build's type, a damaged value) are skipped, not fatal.
std::optional<Store::Value> readValue(sqlite3_stmt* row) {
    const std::string type = columnText(row, 1);
    if (type == kIntType && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v >= INT_MIN && v <= INT_MAX) return Store::Value(static_cast<int>(v));
    } else if (type == kStringType && sqlite3_column_type(row, 2) == SQLITE_TEXT) {
        return Store::Value(columnText(row, 2));
    }
    return std::nullopt;
}

Attempt attempt(const std::string& file) {
    Attempt a;
    auto fail = [&](int rc, const char* step, bool unusable = false) {
        a.problem = std::string(step) + ": " + (a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
        a.unusable = unusable || isCorruption(rc);
        a.close();
        return std::move(a);
    };

    int rc = sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_busy_timeout(a.db, 2000);
    // Until the file proves healthy, closing must not checkpoint or delete its journal:
    // a file we move aside keeps every byte the player had.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first read of the file happens here, so a file that is not a database fails here.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(a.db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(check);
        return fail(rc, "quick check");
    }
    const std::string verdict = columnText(check, 0);
    sqlite3_finalize(check);
    if (verdict != "ok") {
        a.problem = "quick check: " + verdict;
        a.unusable = true;
        a.close();
        return a;
    }

    rc = sqlite3_exec(a.db,
                      "CREATE TABLE IF NOT EXISTS kv ("
                      "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value"
                      ") WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "create table");
    // A table named kv that these statements do not fit is some other program's file.
    rc = sqlite3_prepare_v2(a.db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1,
                            &a.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare", rc == SQLITE_ERROR);
    rc = sqlite3_prepare_v2(a.db, "DELETE FROM kv WHERE key = ?1", -1, &a.erase, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare", rc == SQLITE_ERROR);

    sqlite3_stmt* rows = nullptr;
    rc = sqlite3_prepare_v2(a.db, "SELECT key, type, value FROM kv", -1, &rows, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare", rc == SQLITE_ERROR);
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        if (auto value = readValue(rows))
            a.values.emplace(columnText(rows, 0), std::move(*value));
        else
            ++a.skipped;
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) return fail(rc, "load");

    if ((rc = sqlite3_exec(a.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)))
        return fail(rc, "journal mode");
    // NORMAL: a commit is in the WAL (OS cache) on return, which survives kill -9 and app
    // crashes; only power loss could drop the last commits. FULL would fsync every set.
    if ((rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)))
        return fail(rc, "synchronous");
    // Healthy: a clean close may fold the journal back into the main file again.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    a.ok = true;
    return a;
}

// Keeps the player's bytes: the file (and its journal) move to the first unused
// ".corrupt-<n>" name; the shared-memory index is only a cache, so it is deleted.
fs::path setAside(const fs::path& path) {
    fs::path aside;
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = path;
        aside += ".corrupt-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    fs::rename(path, aside, ec);
    if (ec)
        throw std::runtime_error("store: cannot move unreadable database " + path.string() +
                                 " aside: " + ec.message());
    for (const char* companion : {"-wal", "-journal"}) {
        fs::path from = path, to = aside;
        from += companion;
        to += companion;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, to, ec);
        // A stale journal must never be replayed into the fresh database.
        if (ec) fs::remove(from, ec);
    }
    fs::path shm = path;
    shm += "-shm";
    fs::remove(shm, ec);
    return aside;
}

void logWriteFailure(sqlite3* db, int rc, const char* what, const std::string& key) {
    debugLog(oneLine("store: could not " + std::string(what) + " \"" + key + "\" (" + sqlite3_errstr(rc) +
                     ": " + sqlite3_errmsg(db) + "); kept in memory only"));
}

}  // namespace

std::unique_ptr<Store> Store::open(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec)
        throw std::runtime_error("store: cannot create the folder for " + path.string() + ": " +
                                 ec.message());

    // SQLite reads a bare ":memory:" as no file at all; a path never should.
    std::string file = path.string();
    if (!file.empty() && file.front() == ':') file = "./" + file;

    Attempt a = attempt(file);
    if (a.unusable) {
        const fs::path aside = setAside(path);
        debugLog(oneLine("store: " + path.string() + " was not a usable database (" + a.problem +
                         "); moved it to " + aside.string() + " and started empty"));
        a = attempt(file);
    }
    if (!a.ok) throw std::runtime_error("store: cannot open database " + path.string() + ": " + a.problem);
    if (a.skipped > 0)
        debugLog("store: skipped " + std::to_string(a.skipped) + " unreadable rows in " + path.string());

    std::unique_ptr<Store> store(new Store());
    store->path_ = path;
    store->values_ = std::move(a.values);
    store->db_ = a.db;
    store->upsert_ = a.upsert;
    store->erase_ = a.erase;
    return store;
}

std::unique_ptr<Store> Store::inMemory() {
    // ":memory:" rather than no database, so both kinds of store run the same statements.
    Attempt a = attempt(":memory:");
    if (!a.ok) throw std::runtime_error("store: cannot make an in-memory database: " + a.problem);
    std::unique_ptr<Store> store(new Store());
    store->db_ = a.db;
    store->upsert_ = a.upsert;
    store->erase_ = a.erase;
    return store;
}

Store::~Store() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_close_v2(db_);
}

int Store::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string Store::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::optional<Store::Value> Store::find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Store::setInt(const std::string& key, int value) { write(key, value); }

void Store::setString(const std::string& key, const std::string& value) { write(key, value); }

void Store::write(const std::string& key, const Value& value) {
    // Memory first: if the disk refuses, the value still holds for the rest of this run.
    values_[key] = value;
    // Bound as static: key and value outlive the step, and the reset below drops them.
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(upsert_, 2, kIntType, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, *i);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, kStringType, -1, SQLITE_STATIC);
        sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) logWriteFailure(db_, rc, "save", key);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

void Store::deleteKey(const std::string& key) {
    values_.erase(key);
    sqlite3_bind_text64(erase_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(erase_);
    if (rc != SQLITE_DONE) logWriteFailure(db_, rc, "delete", key);
    sqlite3_reset(erase_);
    sqlite3_clear_bindings(erase_);
}

void Store::deleteAll() {
    values_.clear();
    const int rc = sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        debugLog(std::string("store: could not delete all values (") + sqlite3_errmsg(db_) +
                 "); cleared in memory only");
}

void Store::save() {
    if (path_.empty()) return;
    // TRUNCATE also shrinks the WAL back to nothing, so the main file alone holds everything.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) debugLog(std::string("store: checkpoint failed (") + sqlite3_errmsg(db_) + ")");
}

}  // namespace qm
