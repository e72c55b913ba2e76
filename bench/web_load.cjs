// First load of the browser build, from an empty cache: the bytes the network carried before the
// game's first frame on screen and in all (once the files the page fetches after it are in), the
// codings the server sent them in, and the time from the start of navigation to the first frame,
// at a phone's viewport, unthrottled and over a slow link (9 Mbit/s down, 150 ms latency, the CPU
// 4x slower, all by Chromium's own throttling). Prints the median and range of RUNS loads of each.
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

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  try {
    for (const [name, condition] of Object.entries(conditions)) {
      const results = [];
      for (let i = 0; i < runs; ++i) results.push(await loadOnce(browser, condition));
      const ms = results.map((r) => r.firstFrame);
      const before = median(results.map((r) => r.before)), all = median(results.map((r) => r.all));
      const codings = [...new Set(results.map((r) => r.codings))].join(", ");
      console.log(`${name}: first frame ${median(ms).toFixed(0)} ms (${Math.min(...ms).toFixed(0)}-` +
                  `${Math.max(...ms).toFixed(0)}), ${before} bytes before it, ${all} in all (sent as ${codings}), ` +
                  `${runs} loads`);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
