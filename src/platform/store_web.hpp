// In the browser the store's database file lives in a folder that the page keeps in IndexedDB
// (web/store_pre.js mounts and loads it before main runs). The file itself is in memory, so
// every committed write is copied to IndexedDB soon after, and at once when the page is hidden
// or left. Outside the browser these do nothing.
#pragma once
#include <functional>

namespace qm::web {

// The folder whose files the page keeps in IndexedDB.
inline constexpr const char* kStoreFolder = "/progress";

// A write was committed: copy the folder to IndexedDB within a second.
void persistSoon();
// Copy it now (the page is going away or out of sight), unless nothing changed.
void persistNow();
// Told on the main thread after each copy that failed (false) and after the first one that
// worked again (true). Copies that fail are retried every second until one works.
void onPersistResult(std::function<void(bool ok)> listener);

}  // namespace qm::web
