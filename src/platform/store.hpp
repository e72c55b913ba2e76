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

struct sqlite3;
struct sqlite3_stmt;

namespace qm {

class Store {
public:
    using Value = std::variant<int, std::string>;

    // Opens (or creates) the database at path. A file that is not a database, or is torn,
    // is renamed aside (path + ".corrupt-<n>"), one debug line says so, and the store
    // starts empty. Throws std::runtime_error only when no database can be made at path.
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
    // Writes are already durable; save() checkpoints the journal into the main file.
    void save();

    const std::map<std::string, Value>& all() const { return values_; }
    const std::filesystem::path& path() const { return path_; }  // empty for in-memory

private:
    Store() = default;
    void write(const std::string& key, const Value& value);

    std::map<std::string, Value> values_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

}  // namespace qm
