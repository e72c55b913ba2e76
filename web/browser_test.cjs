// The browser build played as on a phone: headless Chromium at a phone's viewport with touch,
// driven only by touches at the positions window.quillmereDump() gives. It answers the consent
// dialog (which must reach IndexedDB within a second), switches the music off and on (a touch
// must press once, not twice), hides the tab for a second (the game must stand still, and the
// app-open ad must answer the return), plays level 1 to the end, reloads the page and then
// restarts the browser on the same profile, and checks that level 2 stays unlocked and the
// consent answer kept. Then IndexedDB refuses writes for a while: the game must say so and keep
// trying until the copy is made. The canvas must cover the viewport at the device pixel ratio,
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

const url = process.argv[2];
const phone = { width: 360, height: 780, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-browser-"));

class Failure extends Error {}
function check(ok, message) {
  if (!ok) throw new Failure(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
}

// One page of the game, and touches at what its dump names.
class Game {
  constructor(page) {
    this.page = page;
    this.errors = [];
    this.log = [];  // the game's log lines from every dump (each dump hands over the lines since the last)
    page.on("pageerror", (e) => this.errors.push(e.message));
  }
  static async open(browser, { failReads = false } = {}) {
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
      IDBObjectStore.prototype.put = function (...args) {
        if (window.failWrites) throw new DOMException("the test's full disk", "QuotaExceededError");
        return put.apply(this, args);
      };
      // What IndexedDB holds cannot be read: the listing of the saved files fails.
      if (unreadable) IDBIndex.prototype.openKeyCursor = () => { throw new DOMException("the test's bad disk", "UnknownError"); };
    }, failReads);
    await page.goto(url, { waitUntil: "load" });
    await game.firstFrame();
    return game;
  }
  async firstFrame() {
    await this.page
      .waitForFunction(() => window.Module && Module.firstFrameTime && window.quillmereDump, { timeout: 30000 })
      .catch(() => check(false, `no first frame within 30 s (page errors: ${this.errors.join("; ") || "none"})`));
  }
  // The store's file as IndexedDB holds it (as text, for a search), or "" before any copy.
  savedCopy() {
    return this.page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open("/progress");
      open.onerror = () => resolve("");
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) return resolve("");
        const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/progress/progress.db");
        get.onerror = () => resolve("");
        get.onsuccess = () => {
          const bytes = get.result && get.result.contents;
          resolve(bytes ? Array.from(bytes, (b) => String.fromCharCode(b)).join("") : "");
        };
      };
    }));
  }
  async noticeShown(text, seconds) {
    await this.until(`the notice "${text}" on screen`, (d) => d.objects.some((o) =>
      o.path === "StoreNotice/Band/Text" && o.activeInHierarchy && o.components.Text.text === text), seconds);
  }
  async dump() {
    const d = await this.page.evaluate(() => window.quillmereDump());
    this.log.push(...d.log);
    return d;
  }
  // Polls the dump until `test` holds; fails with `what` after `seconds`.
  async until(what, test, seconds = 15) {
    const end = Date.now() + seconds * 1000;
    let d;
    while (Date.now() < end) {
      d = await this.dump();
      if (test(d)) return d;
      await sleep(100);
    }
    check(false, `${what}: not within ${seconds} s (scene ${d && d.scene}, store ${JSON.stringify(d && d.store)})`);
  }
  // The centre of the object at `objectPath` in CSS pixels: its drawn box, or its screen point.
  static spot(d, objectPath) {
    const o = d.objects.find((x) => x.path === objectPath);
    check(o, `no object ${objectPath} in scene ${d.scene}`);
    const [x, y] = o.rect ? [o.rect[0] + o.rect[2] / 2, o.rect[1] + o.rect[3] / 2] : o.screen;
    return { x: x * d.view.scale, y: y * d.view.scale, visible: o.visible };
  }
  async touch(objectPath, d) {
    d = d || (await this.dump());
    const at = Game.spot(d, objectPath);
    await this.page.touchscreen.tap(at.x, at.y);
    await sleep(50);
  }
  // Waits until the control is drawn and uncovered, then touches it.
  async touchWhenShown(objectPath, seconds = 15) {
    const d = await this.until(`${objectPath} shown`, (x) => {
      const o = x.objects.find((y) => y.path === objectPath);
      return o && o.visible;
    }, seconds);
    await this.touch(objectPath, d);
  }
  frames() { return this.page.evaluate(() => window.qmFrames); }
  // Animation frames a second over `seconds`.
  async frameRate(seconds) {
    const before = await this.frames();
    await sleep(seconds * 1000);
    return ((await this.frames()) - before) / seconds;
  }
  // The page asks for no frames: none came for a while.
  async asleep() {
    const before = await this.frames();
    await sleep(250);
    return (await this.frames()) === before;
  }
  // Frames in a slow browser are clamped, so the game's own time says when a pour is done; a
  // loop that sleeps says so too, since nothing of the pour is left to run.
  async afterGameSeconds(seconds) {
    const start = (await this.dump()).time;
    const end = Date.now() + seconds * 10000;
    while ((await this.dump()).time < start + seconds) {
      if (await this.asleep()) return;
      check(Date.now() < end, `${seconds} s of game time: not within ${seconds * 10} s`);
    }
  }
  async coversViewport(when) {
    // a turn reaches the page as a resize event of its own; give it a moment
    await this.page
      .waitForFunction(() => Math.abs(document.getElementById("canvas").width - innerWidth * devicePixelRatio) <= 1,
                       { timeout: 3000 })
      .catch(() => {});
    const g = await this.page.evaluate(() => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      const canvas = document.getElementById("canvas");
      return { left: c.left, top: c.top, width: c.width, height: c.height, pixels: [canvas.width, canvas.height],
               viewport: [innerWidth, innerHeight], ratio: devicePixelRatio };
    });
    const [w, h] = g.viewport;
    check(g.left === 0 && g.top === 0 && g.width === w && g.height === h,
          `${when}: the canvas is ${g.width}x${g.height} at ${g.left},${g.top}, not the ${w}x${h} viewport`);
    check(Math.abs(g.pixels[0] - w * g.ratio) <= 1 && Math.abs(g.pixels[1] - h * g.ratio) <= 1,
          `${when}: the canvas has ${g.pixels.join("x")} pixels, not the viewport at ratio ${g.ratio}`);
    const d = await this.until(`${when}: the game's screen follows the canvas`,
      (x) => x.view.pixels[0] === g.pixels[0] && x.view.pixels[1] === g.pixels[1], 5);
    check(d.view.width === w && d.view.height === h, `${when}: the dump's view is ${d.view.width}x${d.view.height}`);
  }
}

function progressKept(d, when) {
  check(d.store.unlock === 2, `${when}: level 2 is not unlocked (store ${JSON.stringify(d.store)})`);
  check(d.store.GDPR === 1 && d.store.NPAValue === 1,
        `${when}: the consent answer was not kept (store ${JSON.stringify(d.store)})`);
}

// Level 1: bottle 1 holds [a b a b] and bottle 2 [b a b a], bottom first; bottle 3 is empty;
// seven pours sort it.
const kPours = [[0, 2], [1, 0], [1, 2], [0, 1], [0, 2], [1, 0], [1, 2]];
const bottle = (i) => `Board/Grid1/Slot${i}/Bottle`;

// Its close counts down first; touched until the ad is gone.
async function closeFullScreenAd(game) {
  while ((await game.dump()).fullScreenAd) {
    await game.touchWhenShown("AdFullScreen/Close");
    await sleep(300);
  }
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

(async () => {
  let browser = await launch();
  try {
    let game = await Game.open(browser);
    await game.coversViewport("portrait");
    await playToLevel2(game);
    // Within a second of the write the store is in IndexedDB; the reload must find it.
    await sleep(1200);
    await game.page.reload({ waitUntil: "load" });
    await game.firstFrame();
    progressKept(await game.dump(), "after a reload");

    await browser.close();
    browser = await launch();
    game = await Game.open(browser);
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

    // What IndexedDB holds cannot be read at the start: the game begins afresh, says so at its
    // first write and never copies over the player's progress.
    const before = await game.savedCopy();
    await game.page.close();
    game = await Game.open(browser, { failReads: true });
    await game.until("the app-open ad with the progress unread", (d) => d.fullScreenAd, 20);
    await closeFullScreenAd(game);
    await game.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
    await game.noticeShown("Progress could not be loaded and is not being saved", 5);
    await sleep(1500);
    check((await game.savedCopy()) === before, "the unread progress in IndexedDB was written over");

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
