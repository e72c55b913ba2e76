// Store: the in-memory map of saved values, written through to one SQLite table.
// Opening repairs what it can: an unreadable file is moved aside and the game starts fresh.
#include "platform/store.hpp"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "platform/log.hpp"
#include "platform/store_web.hpp"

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
    std::map<std::string, Store::Foreign> foreign;
    bool ok = false;
    bool unusable = false;  // the file is there but is not a healthy database of ours
    bool readOnly = false;  // the file is on a medium that can only be read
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

// A row's value goes by what SQLite holds, whatever its type column says: the readers
// convert what they can. What is neither a 32-bit integer nor text is kept as it came.
void loadRow(Attempt& a, sqlite3_stmt* row) {
    std::string key = columnText(row, 0);
    using Kind = Store::Foreign::Kind;
    switch (sqlite3_column_type(row, 2)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= INT_MIN && v <= INT_MAX)
                a.values.emplace(std::move(key), static_cast<int>(v));
            else
                a.foreign.emplace(std::move(key), Store::Foreign{Kind::WideInteger, 0, v, 0});
            return;
        }
        case SQLITE_TEXT:
            a.values.emplace(std::move(key), columnText(row, 2));
            return;
        case SQLITE_FLOAT:
            a.foreign.emplace(std::move(key),
                              Store::Foreign{Kind::Real, sqlite3_column_double(row, 2), 0, 0});
            return;
        case SQLITE_BLOB:
            a.foreign.emplace(
                std::move(key),
                Store::Foreign{Kind::Blob, 0, 0, static_cast<size_t>(sqlite3_column_bytes(row, 2))});
            return;
        default:
            a.foreign.emplace(std::move(key), Store::Foreign{Kind::Null, 0, 0, 0});
            return;
    }
}

// Plain decimal digits with an optional leading minus, within 32 bits.
std::optional<int> plainDecimal(const std::string& text) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == first) return std::nullopt;
    long long v = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
        if (v > -static_cast<long long>(INT_MIN)) return std::nullopt;
    }
    if (first) v = -v;
    if (v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// An integer as a string: its decimal form, which must be exactly `digits` digits if asked.
std::optional<std::string> asDigits(long long v, size_t digits) {
    std::string text = std::to_string(v);
    if (digits != 0 && (v < 0 || text.size() != digits)) return std::nullopt;
    return text;
}

// What a row holds, for the log.
std::string describe(const Store::Value& value) {
    if (const int* i = std::get_if<int>(&value)) return "the integer " + std::to_string(*i);
    const std::string& text = std::get<std::string>(value);
    if (text.size() > 40)
        return "the text \"" + text.substr(0, 40) + "...\" (" + std::to_string(text.size()) + " bytes)";
    return "the text \"" + text + "\"";
}

std::string describe(const Store::Foreign& f) {
    using Kind = Store::Foreign::Kind;
    switch (f.kind) {
        case Kind::Real: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", f.real);
            return std::string("the real ") + buffer;
        }
        case Kind::WideInteger:
            return "the integer " + std::to_string(f.integer);
        case Kind::Blob:
            return "a blob of " + std::to_string(f.bytes) + " bytes";
        case Kind::Null:
            return "no value (null)";
    }
    return "an unknown value";
}

// The table and the two write statements. On failure the attempt is closed with its problem.
int prepareWrites(Attempt& a) {
    const char* step = "create table";
    int rc = sqlite3_exec(a.db,
                          "CREATE TABLE IF NOT EXISTS kv ("
                          "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value"
                          ") WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
    // A table named kv that these statements do not fit is some other program's file.
    if (rc == SQLITE_OK) {
        step = "prepare";
        rc = sqlite3_prepare_v2(a.db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                &a.upsert, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(a.db, "DELETE FROM kv WHERE key = ?1", -1, &a.erase, nullptr);
    if (rc == SQLITE_OK) return rc;
    a.problem = std::string(step) + ": " + sqlite3_errmsg(a.db);
    a.unusable = isCorruption(rc) || (rc == SQLITE_ERROR && std::string(step) == "prepare");
    a.close();
    return rc;
}

// Runs one statement that returns a single text value.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) out = columnText(stmt, 0);
    sqlite3_finalize(stmt);
    return rc;
}

// ReadOnly opens `file` as a URI and prepares no write statements; ReadOnlyUnlocked also
// keeps the journal's index in memory.
enum class Mode { ReadWrite, ReadOnly, ReadOnlyUnlocked };

Attempt attempt(const std::string& file, Mode mode = Mode::ReadWrite) {
    Attempt a;
    auto fail = [&](int rc, const char* step, bool unusable = false) {
        a.problem = std::string(step) + ": " + (a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
        a.unusable = unusable || isCorruption(rc);
        a.close();
        return std::move(a);
    };
    const bool writable = mode == Mode::ReadWrite;

    const int flags =
        writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(file.c_str(), &a.db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    // SQLite falls back to reading when the file cannot be written; the journal could not
    // be made beside it either, so this file takes the read-only way.
    if (writable && sqlite3_db_readonly(a.db, "main") == 1) {
        a.readOnly = true;
        a.problem = "open: the file cannot be written";
        a.close();
        return a;
    }
    sqlite3_busy_timeout(a.db, 2000);
    // Without locks (see attemptReadOnly) exclusive mode is free, and in it SQLite builds the
    // journal's index in memory instead of in the shared-memory file.
    if (mode == Mode::ReadOnlyUnlocked &&
        (rc = sqlite3_exec(a.db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)))
        return fail(rc, "locking mode");
    // Until the file proves healthy, closing must not checkpoint or delete its journal:
    // a file we move aside keeps every byte the player had.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first read of the file happens here, so a file that is not a database fails here.
    std::string verdict;
    rc = queryText(a.db, "PRAGMA quick_check(1)", verdict);
    // The file could be opened but its journal cannot be made: a folder that is read-only.
    if (writable && (rc & 0xff) == SQLITE_CANTOPEN) a.readOnly = true;
    if (rc != SQLITE_ROW) return fail(rc, "quick check");
    if (verdict != "ok") {
        a.problem = "quick check: " + verdict;
        a.unusable = true;
        a.close();
        return a;
    }

    if (writable && (rc = prepareWrites(a)) != SQLITE_OK) return a;
    if (!writable) {  // a database without our table reads as an empty store
        std::string tables;
        rc = queryText(a.db, "SELECT count(*) FROM sqlite_master WHERE name = 'kv'", tables);
        if (rc != SQLITE_ROW) return fail(rc, "load");
        if (tables == "0") {
            a.ok = true;
            return a;
        }
    }

    sqlite3_stmt* rows = nullptr;
    rc = sqlite3_prepare_v2(a.db, "SELECT key, type, value FROM kv", -1, &rows, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare", rc == SQLITE_ERROR);
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) loadRow(a, rows);
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) return fail(rc, "load");
    if (!writable) {
        a.ok = true;
        return a;
    }

#ifdef __EMSCRIPTEN__
    // The browser's file is in memory and copied whole to IndexedDB between frames, never
    // inside a transaction: a rollback journal leaves the one file complete after each commit,
    // and needs none of WAL's shared memory.
    constexpr const char* kJournal = "PRAGMA journal_mode=DELETE";
#else
    constexpr const char* kJournal = "PRAGMA journal_mode=WAL";
#endif
    if ((rc = sqlite3_exec(a.db, kJournal, nullptr, nullptr, nullptr))) return fail(rc, "journal mode");
    // NORMAL: a commit is in the WAL (OS cache) on return, which survives kill -9 and app
    // crashes; only power loss could drop the last commits. FULL would fsync every set.
    if ((rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)))
        return fail(rc, "synchronous");
    // Proof that the file takes writes now (a full disk or a failing one reads well but refuses
    // them): one real commit, the user version written back unchanged.
    std::string version;
    if ((rc = queryText(a.db, "PRAGMA user_version", version)) != SQLITE_ROW) return fail(rc, "write check");
    if ((rc = sqlite3_exec(a.db, ("PRAGMA user_version=" + version).c_str(), nullptr, nullptr, nullptr)))
        return fail(rc, "write check");
    // Healthy: a clean close may fold the journal back into the main file again.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    a.ok = true;
    return a;
}

fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

bool nonEmptyFile(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

// A file URI for SQLite: the characters that end or escape a path in a URI are escaped.
std::string fileUri(const std::string& file, const char* query) {
    std::string uri = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(c >> 4) & 0xf];
            uri += hex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Reads a file that cannot be written. With no journal beside it, "immutable" needs no
// side files at all; a journal with content must be read too, which needs its index. Where
// the index cannot be made or grown (a full disk, a read-only folder without one), the file
// is read once more without locks, the index in memory: the store closes it after loading.
Attempt attemptReadOnly(const fs::path& path, const std::string& file) {
    if (!nonEmptyFile(withSuffix(path, "-wal"))) return attempt(fileUri(file, "immutable=1"), Mode::ReadOnly);
    Attempt a = attempt(fileUri(file, "mode=ro"), Mode::ReadOnly);
    if (a.ok || a.unusable) return a;
    return attempt(fileUri(file, "mode=ro&vfs=unix-none"), Mode::ReadOnlyUnlocked);
}

constexpr const char* kCompanions[] = {"-wal", "-journal"};

bool taken(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The first ".corrupt-<n>" name beside path that neither a file nor its journals use yet.
fs::path freeAsideName(const fs::path& path) {
    for (int n = 1;; ++n) {
        fs::path aside = withSuffix(path, (".corrupt-" + std::to_string(n)).c_str());
        bool used = taken(aside);
        for (const char* companion : kCompanions) used = used || taken(withSuffix(aside, companion));
        if (!used) return aside;
    }
}

// Keeps the player's bytes: the file and its journals move to the first free ".corrupt-<n>"
// name; the shared-memory index is only a cache, so it goes.
fs::path setAside(const fs::path& path) {
    const fs::path aside = freeAsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec)
        throw std::runtime_error("store: cannot move unreadable database " + path.string() +
                                 " aside: " + ec.message());
    for (const char* companion : kCompanions) {
        const fs::path from = withSuffix(path, companion);
        if (!taken(from)) continue;
        fs::rename(from, withSuffix(aside, companion), ec);
        // A stale journal must never be replayed into the fresh database.
        if (ec) fs::remove(from, ec);
    }
    fs::remove(withSuffix(path, "-shm"), ec);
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

    std::unique_ptr<Store> store(new Store());
    auto notice = [&](const std::string& line) {
        store->notices_.push_back(oneLine("store: " + line));
        debugLog(store->notices_.back());
    };
    Attempt a = attempt(file);
    if (a.unusable) {
        const fs::path aside = setAside(path);
        notice(path.string() + " was not a usable database (" + a.problem + "); moved it to " +
               aside.string() + " and started empty");
        a = attempt(file);
    }
    // Whatever kept it from being opened for writing (a read-only medium, a full disk, failing
    // writes), a file that can still be read is played from memory; nothing on disk changes.
    if (!a.ok && !a.unusable) {
        store->readOnly_ = true;
        store->unwritable_ = a.readOnly ? "is read-only" : "cannot be written (" + a.problem + ")";
        const std::string writeProblem = a.problem;
        a = attemptReadOnly(path, file);
        if (!a.ok && !a.unusable)
            throw std::runtime_error("store: cannot open database " + path.string() + ": " + writeProblem +
                                     "; nor read it: " + a.problem);
        if (a.unusable)  // nothing can be moved aside where nothing can be written
            notice(path.string() + " is not a usable database (" + a.problem +
                   ") and cannot be moved aside; starting empty, progress will not be saved");
        else
            notice(path.string() + " " + store->unwritable_ + "; progress will not be saved");
        a.close();  // every value is in memory now
        a.ok = true;
    }
    if (!a.ok) throw std::runtime_error("store: cannot open database " + path.string() + ": " + a.problem);

    store->path_ = path;
    for (const auto& [key, row] : a.foreign) store->guarded_.insert(key);
    store->values_ = std::move(a.values);
    store->foreign_ = std::move(a.foreign);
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
    if (auto it = values_.find(key); it != values_.end()) {
        if (const int* v = std::get_if<int>(&it->second)) return *v;
        if (auto v = plainDecimal(std::get<std::string>(it->second))) return *v;
        refuse(key, describe(it->second), "an integer");
        return defaultValue;
    }
    if (auto it = foreign_.find(key); it != foreign_.end()) {
        const Foreign& f = it->second;
        if (f.kind == Foreign::Kind::Real && std::isfinite(f.real) && std::trunc(f.real) == f.real &&
            f.real >= INT_MIN && f.real <= INT_MAX)
            return static_cast<int>(f.real);
        refuse(key, describe(f), "an integer");
    }
    return defaultValue;
}

std::string Store::getString(const std::string& key, const std::string& defaultValue, size_t digits) const {
    const std::string wanted = digits ? "a text of " + std::to_string(digits) + " digits" : "a text";
    if (auto it = values_.find(key); it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
        if (auto v = asDigits(std::get<int>(it->second), digits)) return *v;
        refuse(key, describe(it->second), wanted.c_str());
        return defaultValue;
    }
    if (auto it = foreign_.find(key); it != foreign_.end()) {
        const Foreign& f = it->second;
        if (f.kind == Foreign::Kind::WideInteger)
            if (auto v = asDigits(f.integer, digits)) return *v;
        refuse(key, describe(f), wanted.c_str());
    }
    return defaultValue;
}

// Once per key and run: the row stays in the file until the game writes the key.
void Store::refuse(const std::string& key, const std::string& held, const char* wanted) const {
    if (!refused_.insert(key).second) return;
    guarded_.insert(key);
    const std::string where = path_.empty() ? "" : " in " + path_.string();
    debugLog(oneLine("store: \"" + key + "\"" + where + " holds " + held + ", which cannot be read as " +
                     wanted + "; the default is used"));
}

bool Store::hasKey(const std::string& key) const {
    return values_.count(key) != 0 || foreign_.count(key) != 0;
}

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
    foreign_.erase(key);
    refused_.erase(key);
    if (unsaved() || !mayReplace(key)) return;
    const int rc = stepUpsert(key, value);
    if (rc != SQLITE_DONE) {
        logWriteFailure(db_, rc, "save", key);
    } else {
        guarded_.erase(key);
        committed();
    }
}

int Store::stepUpsert(const std::string& key, const Value& value) {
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
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

bool Store::setAll(const std::vector<std::pair<std::string, Value>>& values) {
    const bool toFile = !unsaved();  // a store that could only be read takes them for this run
    if (toFile) {
        // A row that could not be read is replaced only once a copy of the file is kept.
        for (const auto& [key, value] : values)
            if (guarded_.count(key) && !keepCopy(key)) {
                debugLog(oneLine("store: \"" + key + "\" could not be replaced, so none of " +
                                 std::to_string(values.size()) + " values was written"));
                return false;
            }
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        std::string failed = "begin";
        if (rc == SQLITE_OK) {
            for (const auto& [key, value] : values)
                if ((rc = stepUpsert(key, value)) != SQLITE_DONE) {
                    failed = key;
                    break;
                }
            if (rc == SQLITE_DONE) {
                failed = "commit";
                rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            }
        }
        if (rc != SQLITE_OK) {
            const std::string why = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            debugLog(oneLine("store: could not write " + std::to_string(values.size()) +
                             " values together (" + why + " at " + failed + "); none was changed"));
            return false;
        }
    }
    for (const auto& [key, value] : values) {
        values_[key] = value;
        foreign_.erase(key);
        refused_.erase(key);
        guarded_.erase(key);
    }
    if (toFile) committed();
    return true;
}

void Store::deleteKey(const std::string& key) {
    values_.erase(key);
    foreign_.erase(key);
    refused_.erase(key);
    if (unsaved() || !mayReplace(key)) return;
    sqlite3_bind_text64(erase_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(erase_);
    if (rc != SQLITE_DONE) {
        logWriteFailure(db_, rc, "delete", key);
    } else {
        guarded_.erase(key);
        committed();
    }
    sqlite3_reset(erase_);
    sqlite3_clear_bindings(erase_);
}

void Store::deleteAll() {
    values_.clear();
    foreign_.clear();
    refused_.clear();
    if (unsaved()) return;
    if (!guarded_.empty() && !keepCopy(*guarded_.begin())) {
        debugLog("store: cleared in memory only, so that the rows that could not be read stay in the file");
        return;
    }
    const int rc = sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        debugLog(std::string("store: could not delete all values (") + sqlite3_errmsg(db_) +
                 "); cleared in memory only");
    } else {
        guarded_.clear();
        committed();
    }
}

bool Store::mayReplace(const std::string& key) {
    if (!guarded_.count(key) || keepCopy(key)) return true;
    debugLog(oneLine("store: \"" + key +
                     "\" kept in memory only, so that the row that could not be read stays in " +
                     path_.string()));
    return false;
}

// One copy per run, made with every row as the file holds it at that moment (its journal
// included), before the first row the game could not read is replaced.
bool Store::keepCopy(const std::string& key) {
    if (copyKept_ || path_.empty()) return true;
    const fs::path copy = freeAsideName(path_);
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(copy.string().c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", db_, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(to);
        const int finished = sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) rc = finished;
    }
    const std::string problem = to ? sqlite3_errmsg(to) : sqlite3_errstr(rc);
    sqlite3_close_v2(to);
    if (rc != SQLITE_OK) {
        std::error_code ec;
        fs::remove(copy, ec);
        fs::remove(withSuffix(copy, "-journal"), ec);
        if (!copyFailed_)
            debugLog(oneLine("store: could not keep a copy of " + path_.string() + " as " + copy.string() +
                             " (" + problem + ") before replacing \"" + key + "\""));
        copyFailed_ = true;
        return false;
    }
    copyKept_ = true;
    debugLog(oneLine("store: kept a copy of " + path_.string() + " as " + copy.string() +
                     " before replacing \"" + key + "\", which could not be read"));
    return true;
}

// In the browser a commit is only in memory until the page copies it to IndexedDB.
void Store::committed() {
    if (!path_.empty()) web::persistSoon();
}

bool Store::unsaved() {
    if (!readOnly_) return false;
    if (!unsavedReported_)
        debugLog(oneLine("store: " + path_.string() + " " + unwritable_ +
                         "; this run's changes are kept in memory only"));
    unsavedReported_ = true;
    return true;
}

void Store::save() {
    if (path_.empty() || readOnly_) return;
#ifdef __EMSCRIPTEN__
    return web::persistNow();  // no journal to fold in; the copy to IndexedDB is what is due
#endif
    // TRUNCATE also shrinks the WAL back to nothing, so the main file alone holds everything.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) debugLog(std::string("store: checkpoint failed (") + sqlite3_errmsg(db_) + ")");
}

}  // namespace qm
