// Store: the game's persistent key-value values (integers and strings under exact keys).
// Reads are in-memory lookups; every write goes through to an embedded SQLite database
// (one table, WAL journal) before the call returns, so a crash after it loses nothing.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm {

class Store {
public:
    using Value = std::variant<int, std::string>;

    // Opens (or creates) the database at path. A file that is not a database, or is torn,
    // is renamed aside (path + ".corrupt-<n>") with its journal, one debug line says so, and
    // the store starts empty. A file that can be read but not written (a read-only medium, a
    // full disk, writes that fail) opens read-only: its values load, changes last for this
    // run only, one debug line warns at open and one more at the first change. Throws
    // std::runtime_error only when no database can be made or read at path.
    static std::unique_ptr<Store> open(const std::filesystem::path& path);
    // A store that keeps nothing beyond its own lifetime (tests, benchmarks).
    static std::unique_ptr<Store> inMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A value of another type is read when it converts without loss: for getInt, text of
    // plain decimal digits (an optional leading minus) or a real with an integral value, within
    // 32 bits; for getString, an integer as its decimal digits, exactly `digits` of them when
    // digits is not 0 (a lock string's length). Anything else reads as the default, and the
    // key is named in the log once; before such a row is written over, a copy of the file is
    // kept beside it (path + ".corrupt-<n>").
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "",
                          std::size_t digits = 0) const;
    bool hasKey(const std::string& key) const;
    // The value as stored, when it is an integer or a string (not for a foreign row).
    std::optional<Value> find(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    // Writes every value in one transaction: all of them reach the file, or none does and
    // nothing changes, in memory either (false, said in the log). A store that could only be
    // read takes them for this run, as it takes any write.
    bool setAll(const std::vector<std::pair<std::string, Value>>& values);
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes are already durable; save() checkpoints the journal into the main file (in the
    // browser: copies the file to IndexedDB now, where writes otherwise reach it within a second).
    void save();

    // Every integer and string; rows of other kinds from the file are not listed.
    const std::map<std::string, Value>& all() const { return values_; }
    const std::filesystem::path& path() const { return path_; }  // empty for in-memory
    // Nothing reaches the file: it could only be read when opened.
    bool readOnly() const { return readOnly_; }
    // What opening had to do that the player should hear of (a file moved aside, progress
    // that will not be saved), one line each as also logged; empty when all went well.
    const std::vector<std::string>& notices() const { return notices_; }

    // A row of the file in a form this game never writes (another build's or a hand edit's):
    // kept as read until the game replaces it.
    struct Foreign {
        enum class Kind { Real, WideInteger, Blob, Null } kind;
        double real = 0;
        long long integer = 0;
        std::size_t bytes = 0;
    };

private:
    Store() = default;
    void write(const std::string& key, const Value& value);
    int stepUpsert(const std::string& key, const Value& value);  // the SQLite result
    bool unsaved();                                              // true when read-only; says so once
    void committed();
    void refuse(const std::string& key, const std::string& held, const char* wanted) const;
    // False when the row under key must stay as it is on disk: no copy could be kept.
    bool mayReplace(const std::string& key);
    bool keepCopy(const std::string& key);

    std::map<std::string, Value> values_;
    std::map<std::string, Foreign> foreign_;
    mutable std::set<std::string> refused_;  // read as the default once: named in the log
    // Rows in the file that the game could not read: a copy of the file is kept before one
    // of them is replaced.
    mutable std::set<std::string> guarded_;
    std::string unwritable_;  // why nothing reaches the file, when readOnly_
    bool copyKept_ = false, copyFailed_ = false;
    std::filesystem::path path_;
    std::vector<std::string> notices_;
    bool readOnly_ = false, unsavedReported_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

}  // namespace qm
