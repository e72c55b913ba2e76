// Store: the game's persistent key-value values (integers and strings under exact keys).
// Reads are in-memory lookups; every write goes through to an embedded SQLite database
// (one table, WAL journal) before the call returns, so a crash after it loses nothing.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
    // the store starts empty. A file that can only be read (a read-only medium) opens
    // read-only: its values load, changes last for this run only, one debug line warns at
    // open and one more at the first change. Throws std::runtime_error only when no
    // database can be made or read at path.
    static std::unique_ptr<Store> open(const std::filesystem::path& path);
    // A store that keeps nothing beyond its own lifetime (tests, benchmarks).
    static std::unique_ptr<Store> inMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A key stored with the other type reads as absent: the default.
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const;
    std::optional<Value> find(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes are already durable; save() checkpoints the journal into the main file (in the
    // browser: copies the file to IndexedDB now, where writes otherwise reach it within a second).
    void save();

    const std::map<std::string, Value>& all() const { return values_; }
    const std::filesystem::path& path() const { return path_; }  // empty for in-memory
    // Nothing reaches the file: it could only be read when opened.
    bool readOnly() const { return readOnly_; }
    // What opening had to do that the player should hear of (a file moved aside, progress
    // that will not be saved), one line each as also logged; empty when all went well.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    Store() = default;
    void write(const std::string& key, const Value& value);
    bool unsaved();  // true when read-only; says so once
    void committed();

    std::map<std::string, Value> values_;
    std::filesystem::path path_;
    std::vector<std::string> notices_;
    bool readOnly_ = false, unsavedReported_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

}  // namespace qm
