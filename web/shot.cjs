// Opens the page in headless Chromium, waits, and writes a screenshot; prints the page's console.
//   NODE_PATH=<cache>/node/node_modules node web/shot.cjs URL OUT.png [SECONDS] [WxH[@DPR]]
// With a pixel ratio the page is shown as on a phone: touch, that ratio, a mobile viewport.
// (scripts/web.sh --shot does this against a server of its own.)
const puppeteer = require("puppeteer-core");

(async () => {
  const [url, out, seconds = "5", size = "540x960"] = process.argv.slice(2);
  const [shape, ratio] = size.split("@");
  const [width, height] = shape.split("x").map(Number);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
  });
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.setViewport(ratio ? { width, height, deviceScaleFactor: Number(ratio), isMobile: true, hasTouch: true }
                                 : { width, height });
    page.on("console", (m) => console.log(`console.${m.type()}: ${m.text()}`));
    page.on("pageerror", (e) => { failed = true; console.log(`pageerror: ${e.message}`); });
    await page.goto(url, { waitUntil: "load" });
    await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
