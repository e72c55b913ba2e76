// What every browser test drives: one page of the game, touched at the positions
// window.quillmereDump() gives, through a page object with evaluate(), touchscreen.tap() and
// reload() (puppeteer's, or web/webdriver.cjs's for a plain WebDriver browser).
class Failure extends Error {}
function check(ok, message) {
  if (!ok) throw new Failure(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One page of the game, and touches at what its dump names.
class Game {
  constructor(page) {
    this.page = page;
    this.errors = [];
    this.log = [];  // the game's log lines from every dump (each dump hands over the lines since the last)
    if (page.on) page.on("pageerror", (e) => this.errors.push(e.message));
  }
  async firstFrame(seconds = 30) {
    const end = Date.now() + seconds * 1000;
    while (!(await this.page.evaluate(() => !!(window.Module && Module.firstFrameTime && window.quillmereDump)))) {
      check(Date.now() < end, `no first frame within ${seconds} s (page errors: ${this.errors.join("; ") || "none"})`);
      await sleep(200);
    }
    // Where the page could not be set up before its scripts ran (plain WebDriver), its animation
    // frames are counted from here on: the loop asks for each frame anew.
    await this.page.evaluate(() => {
      if (window.qmFrames !== undefined) return;
      window.qmFrames = 0;
      const requestFrame = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => requestFrame((t) => {
        ++window.qmFrames;
        callback(t);
      });
    });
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
  // The page asks for no frames: none came for a while (a second more where the first quarter
  // had none, for a browser that draws a few frames a second).
  async asleep() {
    const before = await this.frames();
    await sleep(250);
    if ((await this.frames()) !== before) return false;
    await sleep(750);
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
async function closeFullScreenAd(game, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  while ((await game.dump()).fullScreenAd) {
    check(Date.now() < end, `the full-screen ad did not close within ${seconds} s of touches on its close button`);
    await game.touchWhenShown("AdFullScreen/Close");
    await sleep(300);
  }
}

module.exports = { Failure, check, sleep, Game, progressKept, kPours, bottle, closeFullScreenAd };
