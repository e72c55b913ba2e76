// First load of the browser build, from an empty cache: the bytes the network carried and the
// time from the start of navigation to the game's first frame on screen, at a phone's viewport,
// unthrottled and over a slow link (9 Mbit/s down, 150 ms latency, the CPU 4x slower, all by
// Chromium's own throttling). Prints the median and range of RUNS loads of each.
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
  let bytes = 0;
  client.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  if (condition) {
    await page.emulateNetworkConditions(condition.network);
    await page.emulateCPUThrottling(condition.cpu);
  }
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  await page.waitForFunction(() => window.Module && Module.firstFrameTime, { timeout: 120000, polling: 50 });
  const firstFrame = await page.evaluate(() => Module.firstFrameTime);
  await context.close();
  return { bytes, firstFrame };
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
      const mb = results.map((r) => r.bytes / 1e6);
      console.log(`${name}: first frame ${median(ms).toFixed(0)} ms (${Math.min(...ms).toFixed(0)}-` +
                  `${Math.max(...ms).toFixed(0)}), transferred ${median(mb).toFixed(2)} MB, ${runs} loads`);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
