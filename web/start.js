// What the page does before the game's script runs: one tab of the game at a time, a new build
// taken at the start, and the service worker that keeps the build for playing offline.
//  - The game runs only in the tab that holds the lock "quillmere" (navigator.locks). Another
//    tab says "Quillmere is open in another tab" and loads nothing of the game (no launch scene,
//    no ads, no write to IndexedDB) until that lock is free: when the first tab closes, it
//    starts the game, which reads the progress from IndexedDB then.
//  - A new build that the service worker fetched during an earlier visit waits; here, before the
//    game starts, it is told to take over and the page loads again from it.
//  - The worker is registered once the page has loaded, so that it never competes with the first
//    load for the network.
(function () {
  var workers = "serviceWorker" in navigator ? navigator.serviceWorker : null;
  var controllerChanged = false;
  if (workers) workers.addEventListener("controllerchange", function () { controllerChanged = true; });

  function loadGame() {
    var script = document.createElement("script");
    script.src = "quillmere.js";
    script.async = true;
    document.body.appendChild(script);
    // The worker may now drop the caches of builds no open page runs.
    if (workers && workers.controller) workers.controller.postMessage("started");
  }

  // Resolves true when the page is about to load again from a newer build. This is decided
  // before any of the game's files is asked for here; the worker answers this page from the
  // cache of the build that opened it in any case, so that it never runs files of two builds.
  function takeNewBuild() {
    // Another tab started a newer build while this one waited: this page is the old build's.
    if (controllerChanged) { location.reload(); return Promise.resolve(true); }
    if (!workers) return Promise.resolve(false);
    return workers.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting) return false;
      if (!workers.controller) {  // a page the old worker did not serve goes on as it is
        registration.waiting.postMessage("take-over");
        return false;
      }
      // Asked again each second; a new worker that has not taken over after five seconds (Chromium
      // at times keeps it waiting for longer): this page goes on with the build it has, and the
      // new one is taken at a later start.
      return new Promise(function (resolve) {
        var asked = 0, ask = setInterval(function () {
          if (++asked < 5) return registration.waiting && registration.waiting.postMessage("take-over");
          clearInterval(ask);
          workers.removeEventListener("controllerchange", taken);
          console.warn("quillmere: the new build did not take over; it will at the next start");
          resolve(false);
        }, 1000);
        function taken() {
          clearInterval(ask);
          location.reload();
          resolve(true);
        }
        workers.addEventListener("controllerchange", taken);
        registration.waiting.postMessage("take-over");
      });
    }, function () { return false; });
  }

  function start() {
    document.documentElement.classList.remove("elsewhere");
    takeNewBuild().then(function (reloading) { if (!reloading) loadGame(); });
  }

  if (workers) {
    window.addEventListener("load", function () {
      workers.register("sw.js").catch(function (e) {
        console.error("quillmere: no offline copy (" + e.message + ")");
      });
    });
  }

  var locks = navigator.locks;
  if (!locks) return start();  // browsers without Web Locks: no guard (see the README)
  var forever = function () { return new Promise(function () {}); };
  locks.request("quillmere", { ifAvailable: true }, function (lock) {
    if (lock) { start(); return forever(); }
    document.documentElement.classList.add("elsewhere");
    // Queued: granted when the tab holding it closes.
    locks.request("quillmere", function () { start(); return forever(); });
  });
})();
