// The store's folder (/progress) lives in IndexedDB: it is loaded before main runs, and after
// each committed write (Module.qmStore.soon, from platform/store_web.cpp) it is copied back
// within a second; at once when the tab is hidden or the page is left. A copy that fails is
// told to the game (which says so on screen) and retried every second until one works. When
// the saved copy could not be read at the start, none is made at all (an empty store must not
// replace the player's progress) and the game says so at the first write.
Module.qmStore = (function () {
  var folder = "/progress";
  var soonMs = 250, retryMs = 1000;
  var dirty = false, busy = false, again = false, failing = false, timer = 0;
  // What IndexedDB held could not be read: this run's file must never replace it there.
  var unread = false;

  function tell(result) {  // 0 failed, 1 saved, 2 unread (platform/store_web.cpp)
    if (Module._qm_store_persisted) Module._qm_store_persisted(result);
  }
  function schedule(ms) {
    if (!timer) timer = setTimeout(function () { timer = 0; run(); }, ms);
  }
  function run() {
    if (busy) { again = true; return; }
    if (!dirty) return;
    if (unread) {  // nothing to retry: each write only keeps the game's notice up
      dirty = false;
      tell(2);
      return;
    }
    busy = true;
    dirty = false;
    try { FS.syncfs(false, done); } catch (e) { done(e); }
  }
  function done(err) {
    busy = false;
    if (err) {
      dirty = true;
      failing = true;
      console.error("store: could not keep progress in IndexedDB: " + err);
      tell(0);
      schedule(retryMs);
      return;
    }
    if (failing) { failing = false; tell(1); }
    if (dirty || again) { again = false; schedule(0); }
  }
  function now() {
    if (timer && !failing) { clearTimeout(timer); timer = 0; }
    run();
  }
  function load() {
    try {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      unread = true;
      console.error("store: no IndexedDB folder: " + e);
      return;
    }
    addRunDependency("qm-store");
    FS.syncfs(true, function (err) {
      if (err) {
        unread = true;
        console.error("store: could not read progress from IndexedDB: " + err);
      }
      removeRunDependency("qm-store");
    });
  }
  window.addEventListener("pagehide", now);
  document.addEventListener("visibilitychange", function () { if (document.hidden) now(); });
  return {
    load: load,
    soon: function () { dirty = true; schedule(soonMs); },
    now: now,
    pending: function () { return dirty || busy; },
  };
})();
if (!Module.preRun) Module.preRun = [];
else if (typeof Module.preRun === "function") Module.preRun = [Module.preRun];
Module.preRun.push(Module.qmStore.load);
