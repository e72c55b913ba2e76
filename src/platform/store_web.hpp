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
enum class Persisted {
    Failed,  // a copy failed; it is tried again every second until one works
    Saved,   // the first copy that worked after one that failed
    Unread,  // a write, when what IndexedDB held could not be read at the start: then nothing is
             // copied, so that the player's progress there is never replaced
};
// Told on the main thread.
void onPersistResult(std::function<void(Persisted)> listener);

}  // namespace qm::web
