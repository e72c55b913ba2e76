// What the store tests share: the store's values by key, a file's sibling by suffix, and writing
// a set of values.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/store.hpp"

namespace qm::test {

using StoreValues = std::map<std::string, Store::Value>;

// `path` with `suffix` added to its name: the journal, the index, a kept copy.
inline std::filesystem::path withSuffix(std::filesystem::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

inline void setAll(Store& store, const StoreValues& values) {
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            store.setInt(key, *i);
        else
            store.setString(key, std::get<std::string>(value));
    }
}

}  // namespace qm::test
