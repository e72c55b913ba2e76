// What the page's partial frames leave on the canvas, checked against the same frame drawn whole.
// The canvas keeps its pixels between frames (WebGL's preserveDrawingBuffer), and a frame that
// changed a few rectangles draws only those onto it. Played by touches at a phone's viewport:
// the menu as its music is switched off and on (the switch's look changes each time) and gameplay
// after a bottle is lifted and put down: once the changes have been drawn and the loop sleeps,
// the canvas's pixels must be byte for byte those of the next frame drawn whole (asked for
// through Module._qm_draw_whole()), and the frames in between must have drawn less than the
// whole canvas. On the level grid, whose current button pulses without end, each frame must
// draw under a tenth of it. With the menu's music off the audio context must be suspended
// once nothing sounds, and running again with it on.
//   NODE_PATH=<cache>/node/node_modules node web/present_test.cjs URL
// (scripts/web.sh --test runs it after the browser test.) Exits 1 with the failed check's message.
const puppeteer = require("puppeteer-core");

const url = process.argv[2];
const phone = { width: 360, height: 780, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const { Failure, check, sleep, Game } = require("./game_driver.cjs");

// Counts animation frames, and the pixels each frame's WebGL draws cover: the scissor boxes
// they ran in (each box once), or the whole canvas for a frame with a draw outside the scissor.
function watchFrames() {
  window.qmFrames = 0;
  window.qmScissored = 0;
  let boxes = new Set(), whole = false, canvasPixels = 0;
  const tally = () => {
    let sum = 0;
    for (const b of boxes) {
      const [, , w, h] = b.split(",").map(Number);
      sum += w * h;
    }
    window.qmScissored += whole ? canvasPixels : Math.min(sum, canvasPixels);
    boxes = new Set(), whole = false;
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((t) => {
    tally();
    ++window.qmFrames;
    callback(t);
  });
  window.qmTally = tally;
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!Context) continue;
    const scissor = Context.prototype.scissor, enable = Context.prototype.enable,
          disable = Context.prototype.disable;
    Context.prototype.scissor = function (x, y, w, h) {
      this.qmBox = `${x},${y},${w},${h}`;
      return scissor.call(this, x, y, w, h);
    };
    Context.prototype.enable = function (cap) {
      if (cap === this.SCISSOR_TEST) this.qmScissor = true;
      return enable.call(this, cap);
    };
    Context.prototype.disable = function (cap) {
      if (cap === this.SCISSOR_TEST) this.qmScissor = false;
      return disable.call(this, cap);
    };
    for (const name of ["drawArrays", "drawElements", "clear"]) {
      const real = Context.prototype[name];
      Context.prototype[name] = function (...args) {
        canvasPixels = this.drawingBufferWidth * this.drawingBufferHeight;
        if (this.qmScissor && this.qmBox) boxes.add(this.qmBox);
        else whole = true;
        return real.apply(this, args);
      };
    }
  }
}

// The shared driver, given longer to wait: the software-drawn canvas is compared whole here.
class Page extends Game {
  until(what, test, seconds = 30) { return super.until(what, test, seconds); }
  shown(objectPath, seconds = 30) {
    return this.until(`${objectPath} shown`, (d) => d.objects.some((o) => o.path === objectPath && o.visible), seconds);
  }
  touchWhenShown(objectPath, seconds = 30) { return super.touchWhenShown(objectPath, seconds); }
  // The loop asleep: no animation frame for half a second.
  async idle(what) {
    for (const end = Date.now() + 20000; Date.now() < end;) {
      const before = await this.page.evaluate(() => window.qmFrames);
      await sleep(500);
      if ((await this.page.evaluate(() => window.qmFrames)) === before) return;
    }
    throw new Failure(`${what}: the page never stopped asking for frames`);
  }
  async canvas() {
    return this.page.evaluate(() => {
      const c = document.querySelector("canvas");
      const copy = document.createElement("canvas");
      copy.width = c.width, copy.height = c.height;
      const g = copy.getContext("2d");
      g.drawImage(c, 0, 0);
      return { w: c.width, h: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
    });
  }
  // `act` changes a few things on screen; what the changes leave must equal the frame drawn whole.
  async compare(screen, act, { mostlyPartial = true } = {}) {
    const scissored0 = await this.page.evaluate(() => window.qmScissored);
    const whole = await this.page.evaluate(() => document.querySelector("canvas").width *
                                                 document.querySelector("canvas").height);
    const frames0 = await this.page.evaluate(() => window.qmFrames);
    await act();
    await this.idle(screen);
    const frames = (await this.page.evaluate(() => window.qmFrames)) - frames0;
    const drawn = (await this.page.evaluate(() => (window.qmTally(), window.qmScissored))) - scissored0;
    check(frames >= 2, `${screen}: the change drew no frames (${frames})`);
    check(drawn > 0, `${screen}: the change drew nothing`);
    check(!mostlyPartial || drawn < frames * whole * 0.6,
          `${screen}: the frames drew ${(drawn / whole).toFixed(1)} canvases' worth of pixels in ${frames} frames`);
    const parts = await this.canvas();
    await this.page.evaluate(() => Module._qm_draw_whole());
    await this.idle(`${screen}, drawn whole`);
    const full = await this.canvas();
    check(parts.w === full.w && parts.h === full.h, `${screen}: the canvas changed size`);
    let differ = 0, first = -1;
    for (let i = 0; i < full.data.length; ++i)
      if (parts.data[i] !== full.data[i]) {
        ++differ;
        if (first < 0) first = i;
      }
    const at = first < 0 ? "" : ` (first at ${(first >> 2) % full.w},${Math.floor((first >> 2) / full.w)})`;
    check(differ === 0, `${screen}: ${differ} bytes of the canvas differ from the frame drawn whole${at}`);
    console.log(`present: ${screen}: ${frames} frames drew ${(drawn / whole).toFixed(2)} canvases of pixels; ` +
                `the canvas equals the frame drawn whole`);
  }
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await page.evaluateOnNewDocument(watchFrames);
    const p = new Page(page);
    await page.goto(url, { waitUntil: "load", timeout: 120000 });
    await page.waitForFunction(() => window.Module && Module.firstFrameTime && window.quillmereDump,
                               { timeout: 120000, polling: 50 });
    const kept = await page.evaluate(() => {
      const c = document.querySelector("canvas");
      const g = c.getContext("webgl2") || c.getContext("webgl");
      return g && g.getContextAttributes().preserveDrawingBuffer;
    });
    check(kept === true, "the canvas's WebGL context does not preserve its drawing buffer");
    await p.until("the app-open ad", (d) => d.fullScreenAd, 60);
    while ((await p.dump()).fullScreenAd) {
      await p.touchWhenShown("AdFullScreen/Close");
      await sleep(300);
    }
    await p.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
    await p.shown("Canvas/Play");
    await p.idle("menu");

    // The music switched off, then on again: the switch's look changes each time. With the
    // music off nothing sounds once the switch's click has played, and the audio context is
    // suspended (SDL's sound callback would cost the main thread as much for silence); with it
    // on again the context runs.
    const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check((await audio()) === "running", `the sound is not running on the menu with its music on (${await audio()})`);
    for (const value of [0, 1]) {
      await p.compare(`menu, the music switched ${value ? "on" : "off"}`, async () => {
        await p.touchWhenShown("Canvas/Switches/Music/Switch");
        await p.until(`music ${value ? "on" : "off"}`, (d) => d.store.musicvalue === value, 3);
      });
      const want = value ? "running" : "suspended";
      for (const end = Date.now() + 3000; (await audio()) !== want && Date.now() < end;) await sleep(50);
      check((await audio()) === want, `with the music ${value ? "on" : "off"} the audio context is ${await audio()}, not ${want}`);
      console.log(`present: menu, the music ${value ? "on" : "off"}: the audio context is ${want}`);
      if (value) continue;
      // A touch that sounds nothing (on the menu's title) has the page resume the context, as
      // it does at every touch; with nothing to sound it is suspended again.
      const title = Page.spot(await p.dump(), "Canvas/Title");
      await page.touchscreen.tap(title.x, title.y);
      await sleep(1500);
      check((await audio()) === "suspended", `a touch that sounded nothing left the audio context ${await audio()}`);
    }
    await p.touchWhenShown("Canvas/Play");
    await p.shown("Canvas/Scroll/SpawnArea/LevelButton");
    await sleep(1500);
    // The current level's button pulses without end: each frame draws about that button.
    {
      const [f0, s0] = await page.evaluate(() => [window.qmFrames, window.qmScissored]);
      await sleep(1000);
      const [f1, s1] = await page.evaluate(() => [window.qmFrames, window.qmScissored]);
      const whole = await page.evaluate(() => document.querySelector("canvas").width * document.querySelector("canvas").height);
      const share = (s1 - s0) / Math.max(f1 - f0, 1) / whole;
      check(f1 - f0 > 10, `level grid: only ${f1 - f0} frames a second while its button pulses`);
      check(share < 0.1, `level grid: each frame of the pulse drew ${share.toFixed(2)} of the canvas`);
      console.log(`present: level grid, its button pulsing: ${f1 - f0} frames, each ${share.toFixed(3)} of the canvas`);
    }

    await p.touchWhenShown("Canvas/Scroll/SpawnArea/LevelButton");
    await p.touchWhenShown("Canvas/Tutorial/Next", 60);
    await p.idle("gameplay");
    const d = await p.dump();
    // A bottle's liquid paints itself, so a frame that moves it draws the whole canvas: only
    // the pixels are compared here.
    await p.compare("gameplay, a bottle lifted and put down", async () => {
      const at = Page.spot(d, "Board/Grid1/Slot0/Bottle");
      await page.touchscreen.tap(at.x, at.y);
      await sleep(800);
      await page.touchscreen.tap(at.x, at.y);
    }, { mostlyPartial: false });
    check(p.errors.length === 0, `page errors: ${p.errors.join("; ")}`);
  } catch (e) {
    failed = true;
    console.error(e instanceof Failure ? `present test failed: ${e.message}` : e);
  } finally {
    await browser.close();
  }
  process.exit(failed ? 1 : 0);
})();
