// The page's service worker: it keeps one build's files in a cache named by that build's
// content and answers the page from it, so the game starts without a network after the first
// visit. The build writes its file list above this line (web/offline.py): each file's SHA-256,
// and the build's key made of them. A file fetched for the cache that is not the build's own
// (a server already holding a newer build, a cut-short download) fails the install, which is
// tried again at the next visit: one build's files never mix with another's.
// A new build waits until the page starts again (web/start.js asks it to take over then).
const kCache = "quillmere-" + kBuild;
const kTypes = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm",
                 data: "application/octet-stream", png: "image/png", webmanifest: "application/manifest+json" };

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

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

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    await caches.delete(kCache);  // what a failed install of this build left
    const cache = await caches.open(kCache);
    try {
      await Promise.all(Object.keys(kFiles).map((name) => keep(cache, name)));
    } catch (e) {
      await caches.delete(kCache);
      throw e;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("quillmere-") && name !== kCache) await caches.delete(name);
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "" && request.mode === "navigate") name = "index.html";
  if (!(name in kFiles)) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(name)) || fetch(request);
  })());
});
