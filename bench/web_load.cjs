// The browser build at a phone's viewport (390x844 @3, touch), in two parts.
// First load, from an empty cache: the bytes the network carried before the game's first frame on
// screen and in all (once the files the page fetches after it are in), the codings the server sent
// them in, and the time from the start of navigation to the first frame, unthrottled and over a
// slow link (9 Mbit/s down, 150 ms latency, the CPU 4x slower, all by Chromium's own throttling).
// Prints the median and range of RUNS loads of each.
// Then what each screen costs while a player looks at it, unthrottled and with the CPU 4x
// slower: requestAnimationFrame callbacks a second, WebGL draw calls a second (drawArrays and
// drawElements, counted by wrapping them) and main-thread milliseconds a second (DevTools'
// TaskDuration), on the menu (also with its music off), the shop, the level grid at its top and
// scrolled away, the loading screen on the way into level 1, gameplay idle and during a pour,
// and the "Loading" scene after level 1's card (QM_BENCH_SCREENS=1: the screens only). The
// page is driven by touches at the positions window.quillmereDump() gives; no dump is asked
// for while a screen is measured.
//   NODE_PATH=<cache>/node/node_modules node bench/web_load.cjs URL [RUNS]
// (scripts/web.sh --bench serves the build and runs this.)
const puppeteer = require("puppeteer-core");

const url = process.argv[2];
const runs = Number(process.argv[3] || 3);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kbit = 1000 / 8;  // bytes a second in one kbit/s
const conditions = {
  localhost: null,
  "9 Mbit/s, 150 ms, 4x CPU": { network: { download: 9000 * kbit, upload: 9000 * kbit, latency: 150 }, cpu: 4 },
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function loadOnce(browser, condition) {
  const context = await browser.createBrowserContext();  // its own empty cache and storage
  const page = await context.newPage();
  await page.setViewport(phone);
  const client = await page.createCDPSession();
  await client.send("Network.enable");
  const codings = new Set();
  client.on("Network.responseReceived", (e) => {
    const headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    codings.add(headers["content-encoding"] || "none");
  });
  if (condition) {
    await page.emulateNetworkConditions(condition.network);
    await page.emulateCPUThrottling(condition.cpu);
  }
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  await page.waitForFunction(() => window.Module && Module.firstFrameTime, { timeout: 120000, polling: 50 });
  const firstFrame = await page.evaluate(() => Module.firstFrameTime);
  // Bytes by the page's own timing of each response (headers and body as they travelled).
  await page.waitForFunction(() => performance.getEntriesByType("resource").some(
    (e) => e.name.includes("quillmere-later.data") && e.responseEnd > 0), { timeout: 120000, polling: 100 });
  const [before, all] = await page.evaluate((frame) => {
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    const sum = (es) => es.reduce((n, e) => n + e.transferSize, 0);
    return [sum(entries.filter((e) => e.responseEnd <= frame)), sum(entries)];
  }, firstFrame);
  await context.close();
  return { before, all, firstFrame, codings: [...codings].sort().join("/") };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Counts every animation-frame callback the page's scripts get and every WebGL draw call.
function countFramesAndDraws() {
  window.qmCounts = { frames: 0, draws: 0 };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((t) => {
    ++window.qmCounts.frames;
    callback(t);
  });
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!Context) continue;
    for (const name of ["drawArrays", "drawElements"]) {
      const real = Context.prototype[name];
      Context.prototype[name] = function (...args) {
        ++window.qmCounts.draws;
        return real.apply(this, args);
      };
    }
  }
}

// One page played from launch to a pour, each screen measured on the way.
class Screens {
  constructor(page, client) {
    this.page = page;
    this.client = client;
    this.rows = [];
  }
  async dump() { return this.page.evaluate(() => window.quillmereDump()); }
  async until(what, test, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const d = await this.dump();
      if (test(d)) return d;
      await sleep(100);
    }
    throw new Error(`bench: ${what} not within ${seconds} s`);
  }
  static spot(d, objectPath) {
    const o = d.objects.find((x) => x.path === objectPath);
    if (!o) throw new Error(`bench: no object ${objectPath} in scene ${d.scene}`);
    const [x, y] = o.rect ? [o.rect[0] + o.rect[2] / 2, o.rect[1] + o.rect[3] / 2] : o.screen;
    return { x: x * d.view.scale, y: y * d.view.scale };
  }
  async shown(objectPath, seconds = 30) {
    return this.until(`${objectPath} shown`, (d) => {
      const o = d.objects.find((x) => x.path === objectPath);
      return o && o.visible;
    }, seconds);
  }
  async touch(objectPath, d) {
    const at = Screens.spot(d || (await this.dump()), objectPath);
    await this.page.touchscreen.tap(at.x, at.y);
  }
  async touchWhenShown(objectPath, seconds = 30) { await this.touch(objectPath, await this.shown(objectPath, seconds)); }
  async drag(fromY, toY) {
    const x = phone.width / 2;
    const steps = 12;
    const touch = await this.page.touchscreen.touchStart(x, fromY);
    for (let i = 1; i <= steps; ++i) {
      await touch.move(x, fromY + ((toY - fromY) * i) / steps);
      await sleep(16);
    }
    await touch.end();
  }
  async taskSeconds() {
    const { metrics } = await this.client.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "TaskDuration").value;
  }
  // `seconds` of the screen as it is, with nothing asked of the page meanwhile.
  async measure(name, seconds) {
    const task0 = await this.taskSeconds();
    const c0 = await this.page.evaluate(() => ({ ...window.qmCounts }));
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const c1 = await this.page.evaluate(() => ({ ...window.qmCounts }));
    const task1 = await this.taskSeconds();
    const s = (Date.now() - t0) / 1000;
    this.rows.push({ name, frames: (c1.frames - c0.frames) / s, draws: (c1.draws - c0.draws) / s,
                     ms: ((task1 - task0) * 1000) / s });
  }
}

async function screensOnce(browser, cpu) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  await page.evaluateOnNewDocument(countFramesAndDraws);
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  if (cpu > 1) await page.emulateCPUThrottling(cpu);
  const s = new Screens(page, client);
  const settle = 2000;  // what a screen does as it opens is not what it costs to look at
  try {
    await page.goto(url, { waitUntil: "load", timeout: 120000 });
    await page.waitForFunction(() => window.Module && Module.firstFrameTime && window.quillmereDump,
                               { timeout: 120000, polling: 50 });
    await s.until("the app-open ad", (d) => d.fullScreenAd, 60);
    while ((await s.dump()).fullScreenAd) {
      await s.touchWhenShown("AdFullScreen/Close");
      await sleep(300);
    }
    await s.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
    await s.shown("Canvas/Play");
    await sleep(settle);
    await s.measure("menu, idle", 3);
    await s.touch("Canvas/Switches/Music/Switch");
    await sleep(settle);
    await s.measure("menu, idle, music off", 3);
    await s.touch("Canvas/Switches/Music/Switch");
    await sleep(500);

    await s.touch("Canvas/Shop");
    await s.shown("ShopCanvas/Shop/Card/Close");
    await sleep(settle);
    await s.measure("shop, idle", 3);
    await s.touch("ShopCanvas/Shop/Card/Close");

    await s.touchWhenShown("Canvas/Play");
    await s.shown("Canvas/Scroll/SpawnArea/LevelButton");
    await sleep(settle);
    await s.measure("level grid at the top", 3);
    await s.drag(phone.height * 0.8, phone.height * 0.2);
    await s.drag(phone.height * 0.8, phone.height * 0.2);
    await sleep(settle);
    await s.measure("level grid scrolled away, idle", 3);
    for (let i = 0; i < 4; ++i) await s.drag(phone.height * 0.2, phone.height * 0.9);
    await sleep(settle);

    await s.touchWhenShown("Canvas/Scroll/SpawnArea/LevelButton");
    await s.measure("loading screen into level 1", 1.5);
    await s.touchWhenShown("Canvas/Tutorial/Next", 60);
    await sleep(settle);
    await s.measure("gameplay, idle", 3);
    const d = await s.dump();
    await s.touch("Board/Grid1/Slot0/Bottle", d);
    await s.touch("Board/Grid1/Slot2/Bottle", d);
    await s.measure("gameplay, a pour", 2);

    // The rest of level 1's seven pours, then the card's Collect, which leads to the "Loading"
    // scene (past the reward countdown's offer and the interstitial that follows it).
    await sleep(600);
    for (const [from, to] of [[1, 0], [1, 2], [0, 1], [0, 2], [1, 0], [1, 2]]) {
      await s.touch(`Board/Grid1/Slot${from}/Bottle`, d);
      await s.touch(`Board/Grid1/Slot${to}/Bottle`, d);
      await sleep(2400);
    }
    const visible = (x, objectPath) => x.objects.some((o) => o.path === objectPath && o.visible);
    for (const end = Date.now() + 60000; ;) {
      if (Date.now() > end) throw new Error("bench: no Loading scene after level 1");
      const x = await s.dump();
      if (x.scene === "Loading") break;
      if (x.fullScreenAd && visible(x, "AdFullScreen/Close")) await s.touch("AdFullScreen/Close", x);
      else if (visible(x, "AdsManager/RewardPanel/Card/NoThanks")) await s.touch("AdsManager/RewardPanel/Card/NoThanks", x);
      else if (!x.fullScreenAd && visible(x, "Canvas/LevelComplete/Card/RewardPanel/Collect"))
        await s.touch("Canvas/LevelComplete/Card/RewardPanel/Collect", x);
      await sleep(100);
    }
    await s.measure("loading scene after a level", 1.5);
  } finally {
    await context.close();
  }
  return s.rows;
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  try {
    for (const [name, condition] of process.env.QM_BENCH_SCREENS ? [] : Object.entries(conditions)) {
      const results = [];
      for (let i = 0; i < runs; ++i) results.push(await loadOnce(browser, condition));
      const ms = results.map((r) => r.firstFrame);
      const before = median(results.map((r) => r.before)), all = median(results.map((r) => r.all));
      const codings = [...new Set(results.map((r) => r.codings))].join(", ");
      console.log(`${name}: first frame ${median(ms).toFixed(0)} ms (${Math.min(...ms).toFixed(0)}-` +
                  `${Math.max(...ms).toFixed(0)}), ${before} bytes before it, ${all} in all (sent as ${codings}), ` +
                  `${runs} loads`);
    }
    for (const cpu of [1, 4]) {
      const rows = await screensOnce(browser, cpu);
      console.log(`\nscreens, ${cpu === 1 ? "unthrottled" : `CPU ${cpu}x slower`}: rAF callbacks/s, WebGL draw calls/s, main thread ms/s`);
      for (const r of rows)
        console.log(`  ${r.name.padEnd(32)} ${r.frames.toFixed(1).padStart(6)} ${r.draws.toFixed(0).padStart(7)} ` +
                    `${r.ms.toFixed(1).padStart(7)}`);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
