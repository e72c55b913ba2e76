// The page's service worker: it keeps one build's files in a cache named by that build's
// content and answers the page from it, so the game starts without a network after the first
// visit. The build writes its file list above this line (web/offline.py): each file's SHA-256,
// and the build's key made of them. A file fetched for the cache that is not the build's own
// (a server already holding a newer build, a cut-short download) fails the install, which is
// tried again at the next visit.
// One build's files never mix with another's in a page: each page is answered from the cache of
// the build whose index.html opened it, whichever worker answers (a newer worker that takes over
// while the page is open, or mid-navigation, answers it from the older build's cache), and a
// build's cache is deleted only once no open page runs it and a newer build has come.
// A new build waits until the page starts again (web/start.js asks it to take over then).
const kCache = "quillmere-" + kBuild;
// Which build opened each page ("page/<client id>": the cache's name and when) and when each
// build was installed ("build/<cache>"), kept apart from the builds' caches.
const kNotes = "quillmere:notes";
// A page being opened is not yet among the worker's clients: its build is kept this long.
const kOpening = 5000;
const kTypes = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm",
                 data: "application/octet-stream", png: "image/png", webmanifest: "application/manifest+json" };

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

function note(path) { return new URL(path, self.registration.scope).href; }

async function keep(cache, name) {
  const response = await fetch(name, { cache: "no-cache" });  // revalidated: what the first load brought is not sent again
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  const digest = hex(await crypto.subtle.digest("SHA-256", bytes));
  if (digest !== kFiles[name]) throw new Error(`${name} is not this build's (${digest})`);
  // Kept as the bytes and their type alone: the server's coding and length are not theirs.
  const type = kTypes[name.slice(name.lastIndexOf(".") + 1)] || "application/octet-stream";
  await cache.put(name, new Response(bytes, { headers: { "Content-Type": type } }));
}

async function whole(cache) {
  const held = new Set((await cache.keys()).map((request) => new URL(request.url).pathname));
  return Object.keys(kFiles).every((name) => held.has(new URL(note(name)).pathname));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // The same build again (only this worker changed): pages may be running from its cache, which
    // holds the same bytes, so it stays. What a failed install of this build left is started over.
    if (!(await caches.has(kCache)) || !(await whole(await caches.open(kCache)))) {
      await caches.delete(kCache);
      const cache = await caches.open(kCache);
      try {
        await Promise.all(Object.keys(kFiles).map((name) => keep(cache, name)));
      } catch (e) {
        await caches.delete(kCache);
        throw e;
      }
    }
    const notes = await caches.open(kNotes);
    if (!(await notes.match(note(`build/${kCache}`))))
      await notes.put(note(`build/${kCache}`), new Response(JSON.stringify({ at: Date.now() })));
  })());
});

// Deletes the caches of builds older than this one that no open page runs, and the notes of
// closed pages. True when a page not yet among the clients kept another build's cache.
async function prune() {
  const notes = await caches.open(kNotes);
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true })).map((c) => c.id));
  const used = new Set([kCache]);
  const installed = {};
  let opening = false;
  for (const key of await notes.keys()) {
    const path = key.url.slice(self.registration.scope.length);
    const kept = await (await notes.match(key)).json().catch(() => ({}));
    if (path.startsWith("build/")) {
      installed[path.slice(6)] = kept.at || 0;
    } else if (path.startsWith("page/")) {
      if (open.has(path.slice(5))) {
        used.add(kept.cache);
      } else if (Date.now() - (kept.at || 0) < kOpening) {
        used.add(kept.cache);
        opening = opening || kept.cache !== kCache;
      } else {
        await notes.delete(key);
      }
    }
  }
  const mine = installed[kCache] || 0;
  for (const name of await caches.keys()) {
    if (!name.startsWith("quillmere-") || used.has(name)) continue;
    if ((installed[name] || 0) > mine) continue;  // a newer build, waiting for its start
    await caches.delete(name);
    await notes.delete(note(`build/${name}`));
  }
  return opening;
}

self.addEventListener("activate", (event) => event.waitUntil(prune()));

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  // A page's game has started (web/start.js): a page that closed meanwhile is among the clients
  // no longer; one that was being opened then is looked at again once it must be open.
  if (event.data === "started")
    event.waitUntil(prune().then((again) => again && new Promise((done) => setTimeout(done, kOpening)).then(prune)));
});

async function fromCache(name, file) {
  return (await caches.has(name)) ? (await caches.open(name)).match(file) : undefined;
}

// The cache of the build that opened the page `id`, or undefined.
async function buildOf(id) {
  if (!id) return undefined;
  const kept = await (await caches.open(kNotes)).match(note(`page/${id}`));
  return kept ? (await kept.json()).cache : undefined;
}

async function answer(event, name) {
  const request = event.request;
  if (request.mode === "navigate") {
    const kept = await fromCache(kCache, name);
    if (!kept) return fetch(request);
    // Noted before the page has its index.html, so that its first file already finds it.
    if (event.resultingClientId)
      await (await caches.open(kNotes))
        .put(note(`page/${event.resultingClientId}`), new Response(JSON.stringify({ cache: kCache, at: Date.now() })));
    event.waitUntil(prune());
    return kept;
  }
  const build = await buildOf(event.clientId);
  if (!build) return (await fromCache(kCache, name)) || fetch(request);
  const kept = await fromCache(build, name);
  if (kept) return kept;
  // The page's build is gone, or a file of this build is missing from its cache: the network
  // may hold another build's, which this page must not run.
  if (!(await caches.has(build)) || (build === kCache && name in kFiles)) return Response.error();
  return fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" && request.mode === "navigate") name = "index.html";
  if (name === "sw.js") return;
  event.respondWith(answer(event, name));
});
