// The browser build played as on a phone: headless Chromium at a phone's viewport with touch,
// driven only by touches at the positions window.quillmereDump() gives. It answers the consent
// dialog (which must reach IndexedDB within a second), switches the music off and on (a touch
// must press once, not twice), hides the tab for a second (the game must stand still, and the
// app-open ad must answer the return), plays level 1 to the end, reloads the page and then
// restarts the browser on the same profile, and checks that level 2 stays unlocked and the
// consent answer kept. After the reload Chromium's installability check must find nothing
// missing, and with the network gone (the service worker's copy) a reload still reaches the menu
// with the progress kept and a level plays. Then IndexedDB refuses writes for a while: the game must say so and keep
// trying until the copy is made. A second page of the game must wait, saying the game is open in
// another tab, and start nothing and write nothing until the first is closed; then it starts
// from the launch scene with what the first saved. A new build on the server is taken at the
// next start of the page, not in the middle of a visit, and a reload just as it takes over runs
// one build's files only. The canvas must cover the viewport at the device pixel ratio,
// in portrait and after turning to landscape. While nothing is due the page asks for no
// animation frames (counted by wrapping requestAnimationFrame): on the idle menu it sleeps, a
// touch wakes it and takes effect, and a wait on real time (the "Progress saved" notice's
// 3 s) comes due on time with the loop asleep meanwhile.
//   NODE_PATH=<cache>/node/node_modules node web/browser_test.cjs URL
// (scripts/web.sh --test serves the build and runs this.) Exits 1 with the failed check's message.
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { Failure, check, sleep, Game, progressKept, kPours, bottle, closeFullScreenAd } = require("./game_driver.cjs");

const url = process.argv[2];
const phone = { width: 360, height: 780, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-browser-"));

async function launch() {
  const executablePath = process.env.CHROMIUM || "/usr/bin/chromium";
  try {
    return await puppeteer.launch({
      executablePath,
      headless: true,
      userDataDir: profile,
      args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    });
  } catch (e) {
    throw new Failure(`Chromium (${executablePath}) cannot be started: ${e.message.split("\n")[0]}`);
  }
}

// A new page of the game in `browser`, as a phone: frames counted, sound held until a touch, and
// IndexedDB's writes counted and refused on demand. `waiting`: the page is not to start the game
// (another tab has it), so no first frame is waited for.
async function openGame(browser, { failReads = false, waiting = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const game = new Game(page);
  // As a phone's browser does, sound waits for a gesture: every audio context starts
  // suspended (headless Chromium would let it play at once).
  await page.evaluateOnNewDocument((unreadable) => {
    // Every animation-frame callback the page gets is counted.
    window.qmFrames = 0;
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => requestFrame((t) => {
      ++window.qmFrames;
      callback(t);
    });
    const Real = window.AudioContext;
    window.AudioContext = function (...args) {
      const context = new Real(...args);
      context.suspend();
      return context;
    };
    window.AudioContext.prototype = Real.prototype;
    // A full disk on demand: while window.failWrites holds, IndexedDB refuses every write.
    const put = IDBObjectStore.prototype.put;
    window.qmWrites = 0;
    IDBObjectStore.prototype.put = function (...args) {
      ++window.qmWrites;
      if (window.failWrites) throw new DOMException("the test's full disk", "QuotaExceededError");
      return put.apply(this, args);
    };
    // What IndexedDB holds cannot be read: the listing of the saved files fails.
    if (unreadable) IDBIndex.prototype.openKeyCursor = () => { throw new DOMException("the test's bad disk", "UnknownError"); };
  }, failReads);
  await page.goto(url, { waitUntil: "load" });
  if (!waiting) await game.firstFrame();
  return game;
}

async function playToLevel2(game) {
  // The app-open ad greets the player.
  await game.until("the app-open ad", (d) => d.fullScreenAd, 20);
  const audioBefore = await game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext.state);
  await closeFullScreenAd(game);
  const audioAfter = await game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext.state);
  check(audioBefore !== "running" && audioAfter === "running",
        `sound starts on the first touch: the audio context was ${audioBefore}, then ${audioAfter}`);

  await game.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
  await game.until("the consent answer stored", (d) => d.store.GDPR === 1);
  const stored = Date.now();
  while (!(await game.savedCopy()).includes("GDPR")) {
    check(Date.now() - stored < 1000, "the consent answer did not reach IndexedDB within a second");
    await sleep(50);
  }

  // Each touch presses once: the browser's mouse copy of it must not toggle the switch back.
  await game.touchWhenShown("Canvas/Switches/Music/Switch");
  await game.until("music switched off by one touch", (d) => d.store.musicvalue === 0, 3);
  await sleep(500);
  check((await game.dump()).store.musicvalue === 0, "one touch on the music switch pressed it twice");
  await game.touch("Canvas/Switches/Music/Switch");
  await game.until("music switched on again", (d) => d.store.musicvalue === 1, 3);

  // A hidden tab is the application paused: the game's time stands still until it is shown.
  // (Headless Chromium never hides a tab, so the page is told so as a browser would.)
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenAt = (await game.dump()).time;
  await sleep(1000);
  const stillAt = (await game.dump()).time;
  check(stillAt - hiddenAt < 0.05, `the game ran on for ${(stillAt - hiddenAt).toFixed(2)} s in a hidden tab`);
  // Shown again, it resumes, and the app-open rule answers the first resume with its ad.
  await setHidden(false);
  await game.until("the app-open ad on the return to the tab", (d) => d.fullScreenAd, 5);
  await closeFullScreenAd(game);
  await idleMenuSleeps(game);

  await game.touchWhenShown("Canvas/Play");
  await game.touchWhenShown("Canvas/Scroll/SpawnArea/LevelButton");
  await game.touchWhenShown("Canvas/Tutorial/Next", 20);
  for (const [from, to] of kPours) {
    await game.touchWhenShown(bottle(from));
    await game.touch(bottle(to));
    await game.afterGameSeconds(2.4);  // a pour's lift, stream and return
  }
  await game.until("level 1 completed", (x) => x.store.unlock === 2, 15);
  const failedSounds = game.log.filter((line) => line.startsWith("sound file"));
  check(failedSounds.length === 0, `sounds did not load: ${failedSounds.join("; ")}`);
  // Most pictures come after the first frame: none may be asked for before it is there.
  const failedPictures = game.log.filter((line) => line.startsWith("sprite file"));
  check(failedPictures.length === 0, `pictures did not load: ${failedPictures.join("; ")}`);
}

// On the settled menu the loop asks for no frames; a touch wakes it at once and takes effect,
// and once it is handled the loop sleeps again.
async function idleMenuSleeps(game) {
  await game.until("the menu", (d) => d.objects.some((o) => o.path === "Canvas/Play" && o.visible));
  await sleep(1500);
  const idle = await game.frameRate(2);
  check(idle < 5, `the idle menu asked for ${idle.toFixed(1)} frames a second (fewer than 5 expected)`);
  const music = (await game.dump()).store.musicvalue;
  const before = await game.frames();
  await game.touch("Canvas/Switches/Music/Switch");
  await game.until("a touch on the sleeping menu takes effect", (d) => d.store.musicvalue !== music, 2);
  check((await game.frames()) > before, "the touch was handled without a frame");
  await game.touch("Canvas/Switches/Music/Switch");
  await game.until("the music switched back", (d) => d.store.musicvalue === music, 2);
  await sleep(1000);
  check(await game.asleep(), "the menu did not sleep again after the touches");
}

// The "Progress saved" notice goes after 3 s of real time, a wait the sleeping loop must wake
// for on time; meanwhile it sleeps.
async function savedNoticeGoesOnTime(game) {
  const shownAt = Date.now();
  const framesAt = await game.frames();
  await game.until("the saved notice gone", (d) => !d.objects.some((o) =>
    o.path === "StoreNotice/Band/Text" && o.activeInHierarchy), 6);
  const seconds = (Date.now() - shownAt) / 1000;
  check(seconds > 2.5 && seconds < 3.8, `the saved notice went after ${seconds.toFixed(2)} s, not 3`);
  const rate = ((await game.frames()) - framesAt) / seconds;
  check(rate < 15, `the page asked for ${rate.toFixed(1)} frames a second while only the notice's time was due`);
}

// Installable: Chromium's own check finds nothing missing. Offline: once the service worker
// holds the build, a reload with the network gone is answered by it and the game plays, with
// the progress and the consent answer kept.
async function installableAndOffline(game) {
  const cdp = await game.page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `not installable: ${installabilityErrors.map((e) => e.errorId).join(", ")}`);
  const stored = await game.page.evaluate(async () => {
    // installed: every file kept (a worker whose install failed never gets ready)
    const registration = await Promise.race([navigator.serviceWorker.ready,
                                             new Promise((resolve) => setTimeout(resolve, 20000))]);
    const cache = (await caches.keys()).find((k) => k.startsWith("quillmere-"));
    const names = cache ? (await (await caches.open(cache)).keys()).map((r) => new URL(r.url).pathname) : [];
    return { active: !!(registration && registration.active), names };
  });
  check(stored.active, "no service worker became active within 20 s of the load");
  for (const file of ["/index.html", "/start.js", "/quillmere.js", "/quillmere.wasm", "/quillmere.data",
                      "/quillmere-later.data", "/manifest.webmanifest", "/icons/icon-maskable-512.png"])
    check(stored.names.includes(file), `the offline copy lacks ${file} (it holds ${stored.names.join(", ")})`);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions",
                 { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  try {
    const response = await game.page.reload({ waitUntil: "load" });
    check(response && response.fromServiceWorker(), "offline, the page did not come from the service worker");
    await game.firstFrame();
    progressKept(await game.dump(), "offline, after a reload");
    await game.until("the app-open ad offline", (d) => d.fullScreenAd, 20);
    await closeFullScreenAd(game);
    await game.touchWhenShown("Canvas/Play");
    // Level 1's button (touched again should the grid still glide towards the current level),
    // and the ad that may come before the level.
    const end = Date.now() + 20000;
    const button = "Canvas/Scroll/SpawnArea/LevelButton";
    for (let d; (d = await game.dump()).scene === "LevelSelection"; await sleep(1000)) {
      check(Date.now() < end, "offline, level 1's button did not open it");
      if (d.fullScreenAd) await closeFullScreenAd(game);
      else if (d.objects.some((o) => o.path === button && o.visible)) await game.touch(button, d);
    }
    await game.until("a level offline", (d) => d.scene === "gameplay" &&
      d.objects.some((o) => o.path === bottle(0) && o.visible), 20);
    // The level plays: the first pour lifts bottle 1 towards bottle 3.
    const resting = Game.spot(await game.dump(), bottle(0));
    await game.touch(bottle(0));
    await game.touch(bottle(2));
    await game.until("a pour offline", (d) => {
      const at = Game.spot(d, bottle(0));
      return Math.abs(at.x - resting.x) + Math.abs(at.y - resting.y) > 5;
    }, 5);
    const unloaded = game.log.filter((line) => line.startsWith("sound file") || line.startsWith("sprite file"));
    check(unloaded.length === 0, `offline, files did not load: ${unloaded.join("; ")}`);
  } finally {
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
}

// One tab at a time: a second page of the game says the game is open elsewhere and starts
// nothing and writes nothing while the first lives; the first's last change is saved, and when
// it closes the second starts from the launch scene with everything the first saved.
async function oneTabAtATime(browser, first) {
  const second = await openGame(browser, { waiting: true });
  const waiting = () => second.page.evaluate(() => ({
    elsewhere: getComputedStyle(document.getElementById("elsewhere")).display !== "none" &&
      document.getElementById("elsewhere").textContent,
    started: !!(window.quillmereDump || window.FS || document.querySelector('script[src="quillmere.js"]')),
    writes: window.qmWrites,
  }));
  await sleep(1500);
  let w = await waiting();
  check(w.elsewhere === "Quillmere is open in another tab", `the second tab says ${JSON.stringify(w.elsewhere)}`);
  check(!w.started, "the second tab started the game while the first was open");
  // The first goes on: a change there is saved while the second waits. (Shown again, it may
  // greet the player with the app-open ad.)
  await first.page.bringToFront();
  const greeted = Date.now() + 3000;
  while (Date.now() < greeted && !(await first.dump()).fullScreenAd) await sleep(200);
  await closeFullScreenAd(first);
  const sound = (await first.dump()).store.soundvalue;
  await first.touchWhenShown("Canvas/Switches/Sound/Switch");
  await first.until("the sound switched in the first tab", (d) => d.store.soundvalue !== sound, 3);
  const end = Date.now() + 3000;
  while (await first.page.evaluate(() => Module.qmStore.pending())) {
    check(Date.now() < end, "the first tab's change was not copied within 3 s");
    await sleep(50);
  }
  w = await waiting();
  check(!w.started && w.writes === 0, `the second tab wrote ${w.writes} times or started while waiting`);
  await first.page.close();
  await second.page.bringToFront();
  await second.firstFrame(20);
  const d = await second.dump();
  check(d.scene === "Splash", `the second tab started in ${d.scene}, not the launch scene`);
  progressKept(d, "in the second tab after the first closed");
  check(d.store.soundvalue === 1 - sound, "the second tab did not read the first tab's last change");
  return second;
}

// A new build is taken at the next start, never mixed into the running one: a copy of the build
// served here is opened, then replaced by a "new build" (its index.html, start.js and
// quillmere.js each say they are the next build's, quillmere-later.data ends in words of its own
// that the page's fetch looks for, and its worker is written again by
// web/offline.py). A reload still runs the old build while the new worker installs and waits. A
// reload right after it has installed runs wholly the old build or wholly the new one, never
// some files of each, and the game starts; the page closed and opened again is the new build,
// with only the new build's cache left.
async function newBuildAtTheNextStart(browser) {
  const http = require("http");
  const { execFileSync } = require("child_process");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-build-"));
  const served = path.join(__dirname, "..", "build", "web");
  for (const name of fs.readdirSync(served, { recursive: true })) {
    const from = path.join(served, name);
    if (/\.(br|gz)$/.test(name) || fs.statSync(from).isDirectory()) continue;
    fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    fs.copyFileSync(from, path.join(folder, name));
  }
  const types = { html: "text/html", js: "text/javascript", wasm: "application/wasm", png: "image/png",
                  webmanifest: "application/manifest+json" };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).slice(1) || "index.html";
    const file = path.join(folder, name);
    if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404); return response.end(); }
    response.writeHead(200, { "Content-Type": types[name.split(".").pop()] || "application/octet-stream",
                              "Cache-Control": "no-cache" });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = `http://127.0.0.1:${server.address().port}/index.html`;
  const marked = ["index.html", "start.js", "quillmere.js", "quillmere-later.data"];
  const tail = "the next build's sounds";
  const openPage = async () => {
    const opened = await browser.newPage();
    await opened.setViewport(phone);
    // The sounds come after the first frame: the page notes which build's it was given.
    await opened.evaluateOnNewDocument((tail) => {
      const fetchFile = window.fetch.bind(window);
      window.fetch = (...args) => fetchFile(...args).then(async (response) => {
        if (String(args[0]).endsWith("quillmere-later.data") && response.ok) {
          const bytes = new Uint8Array(await response.clone().arrayBuffer());
          if (new TextDecoder().decode(bytes.subarray(bytes.length - tail.length)) === tail)
            (window.qmNextBuild = window.qmNextBuild || []).push("quillmere-later.data");
          window.qmSounds = true;
        }
        return response;
      });
    }, tail);
    return opened;
  };
  let page = await openPage();
  try {
    const state = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return { next: window.qmNextBuild || [], waiting: !!(registration && registration.waiting),
               game: !!window.quillmereDump, caches: await caches.keys() };
    });
    // The build the page runs, once the game has started from it: "old", "new", or the files
    // of each when they are mixed.
    const running = async (when) => {
      await page.waitForFunction(() => window.quillmereDump && window.qmSounds, { timeout: 30000 })
        .catch(async () => {
          const seen = await page.evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            const c = navigator.serviceWorker.controller;
            return { controller: c && c.scriptURL && c.state, waiting: !!(r && r.waiting), next: window.qmNextBuild,
                     game: !!window.quillmereDump, sounds: !!window.qmSounds,
                     elsewhere: document.documentElement.className, caches: await caches.keys() };
          }).catch((e) => e.message);
          check(false, `a new build: the game did not start ${when}, or its sounds did not come (${JSON.stringify(seen)})`);
        });
      // A file the page asks for later (as the game does its sounds) is its build's too.
      const next = [...(await state()).next];
      const again = await page.evaluate(async () => (await (await fetch("start.js")).text()).includes("qmNextBuild"))
        .catch((e) => check(false, `a new build: ${when} start.js asked for again did not come (${e.message.split("\n")[0]})`));
      if (again) next.push("start.js asked for again");
      if (next.length === 0) return "old";
      if (marked.every((name) => next.includes(name)) && next.length === marked.length + 1) return "new";
      check(false, `a new build: ${when} the page ran the new build's ${next.join(", ")} with the old build's ` +
                   [...marked, "start.js asked for again"].filter((name) => !next.includes(name)).join(", "));
    };
    const keyOf = () => fs.readFileSync(path.join(folder, "sw.js"), "utf8").match(/kBuild = "(\w+)"/)[1];
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active, { timeout: 20000 })
      .catch(() => check(false, "a new build: the first build's worker was not ready within 20 s"));
    const first = keyOf();
    const mark = (name) => `(window.qmNextBuild = window.qmNextBuild || []).push(${JSON.stringify(name)});\n`;
    fs.appendFileSync(path.join(folder, "index.html"), `<script>${mark("index.html")}</script>\n`);
    for (const name of ["start.js", "quillmere.js"]) fs.appendFileSync(path.join(folder, name), mark(name));
    fs.appendFileSync(path.join(folder, "quillmere-later.data"), tail);  // past the packed files' end
    execFileSync("python3", [path.join(__dirname, "offline.py"), folder]);
    check(keyOf() !== first, "a new build: its worker has the old build's key");
    // The next load runs the first build still, and finds the new one, which waits.
    await page.reload({ waitUntil: "load" });
    check((await running("after the first reload")) === "old", "a new build was taken in the middle of a visit");
    const end = Date.now() + 20000;
    while (!(await state()).waiting) {
      check(Date.now() < end, "a new build: its worker did not install within 20 s");
      await sleep(200);
    }
    // A reload now is a start: either build, but one, even with the new worker taking over in
    // the middle of the reload (asked just as the reload begins, as another page's start may ask
    // it, and as Chromium may let it when the old page goes).
    await Promise.all([
      page.waitForNavigation({ waitUntil: "load" }),
      page.evaluate(async () => {
        (await navigator.serviceWorker.getRegistration()).waiting.postMessage("take-over");
        location.reload();
      }),
    ]);
    const reloaded = await running("after a reload with the new build waiting");
    // Once the new worker has taken over, an old page is still answered from the old build.
    const active = Date.now() + 10000;
    const activated = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return !registration.waiting && registration.active.state === "activated";
    });
    while (!(await activated())) {
      check(Date.now() < active, "a new build: its worker did not take over within 10 s of being asked");
      await sleep(200);
    }
    check((await running("once the new worker had taken over")) === reloaded,
          `a new build: the page of the ${reloaded} build was answered from the other one's once the new worker had taken over`);
    // The next start takes it: the page closed and opened again.
    await page.close();
    page = await openPage();
    await page.goto(address, { waitUntil: "load" });
    const taken = Date.now() + 30000;
    while ((await state().catch(() => ({ next: [] }))).next.length === 0) {
      if (Date.now() > taken) {
        const seen = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          const c = navigator.serviceWorker.controller;
          return { controller: c && c.state, waiting: !!(r && r.waiting), caches: await caches.keys() };
        }).catch((e) => e.message);
        check(false, `a new build: the next start did not take it within 30 s (${JSON.stringify(seen)})`);
      }
      await sleep(200);
    }
    check((await running("at the next start")) === "new", "a new build: the next start ran the old build");
    // The old build's cache goes once no page runs it.
    const only = [`quillmere-${keyOf()}`];
    const gone = Date.now() + 10000;
    let left;
    while ((left = (await state()).caches.filter((name) => name.startsWith("quillmere-"))).join() !== only.join()) {
      check(Date.now() < gone, `a new build: the caches are ${left.join(", ")}, not only the new build's`);
      await sleep(200);
    }
  } finally {
    await page.close();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

(async () => {
  let browser = await launch();
  try {
    let game = await openGame(browser);
    await game.coversViewport("portrait");
    await playToLevel2(game);
    // Within a second of the write the store is in IndexedDB; the reload must find it.
    await sleep(1200);
    await game.page.reload({ waitUntil: "load" });
    await game.firstFrame();
    progressKept(await game.dump(), "after a reload");
    await installableAndOffline(game);

    await browser.close();
    browser = await launch();
    game = await openGame(browser);
    progressKept(await game.dump(), "after the browser was closed and opened again");

    // IndexedDB refuses writes: the player is told, and the copy is retried until it works.
    await game.until("the app-open ad after the restart", (d) => d.fullScreenAd, 20);
    await closeFullScreenAd(game);
    await game.page.evaluate(() => { window.failWrites = true; });
    await game.touchWhenShown("Canvas/Switches/Sound/Switch");
    await game.until("sound switched off", (d) => d.store.soundvalue === 0, 3);
    await game.noticeShown("Progress is not being saved; trying again", 5);
    await game.page.evaluate(() => { window.failWrites = false; });
    await game.noticeShown("Progress saved", 5);
    await savedNoticeGoesOnTime(game);
    check((await game.savedCopy()).includes("soundvalue"), "the retried copy did not reach IndexedDB");
    game = await oneTabAtATime(browser, game);

    // What IndexedDB holds cannot be read at the start: the game begins afresh, says so at its
    // first write and never copies over the player's progress.
    const before = await game.savedCopy();
    await game.page.close();
    game = await openGame(browser, { failReads: true });
    await game.until("the app-open ad with the progress unread", (d) => d.fullScreenAd, 20);
    await closeFullScreenAd(game);
    await game.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
    await game.noticeShown("Progress could not be loaded and is not being saved", 5);
    await sleep(1500);
    check((await game.savedCopy()) === before, "the unread progress in IndexedDB was written over");

    await newBuildAtTheNextStart(browser);
    await game.page.bringToFront();
    await game.page.setViewport({ ...phone, width: phone.height, height: phone.width });
    await game.coversViewport("landscape");
    check(game.errors.length === 0, `page errors: ${game.errors.join("; ")}`);
    console.log("browser test: passed");
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(e instanceof Failure ? `browser test: FAILED: ${e.message}` : e);
  process.exit(1);
});
