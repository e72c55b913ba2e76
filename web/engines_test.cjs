// The browser test's flow in the other engines: the app-open ad closed, the consent answered by a
// tap, level 1 played by taps, and a reload that keeps the progress and the answer.
//   firefox: Firefox ESR through puppeteer-core over WebDriver BiDi (touch events);
//   webkit:  WebKitGTK's MiniBrowser through WebKitWebDriver over plain W3C WebDriver (its
//            pointer actions arrive as mouse events; web/webdriver.cjs).
// Both need a display: scripts/web.sh --test runs them under Xvfb, where they have WebGL.
//   NODE_PATH=<cache>/node/node_modules node web/engines_test.cjs URL firefox|webkit
// Exits 1 with the failed check's message, also when the browser cannot start or the flow
// takes longer than QM_ENGINE_SECONDS (150).
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Failure, check, sleep, Game, progressKept, kPours, bottle, closeFullScreenAd } = require("./game_driver.cjs");

const [url, engine] = process.argv.slice(2);
const limit = Number(process.env.QM_ENGINE_SECONDS || 150);
const names = { firefox: "Firefox", webkit: "WebKitGTK" };
const say = (text) => console.log(`browser test (${names[engine] || engine}): ${text}`);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), `quillmere-${engine}-`));
let browser = null;

class CannotStart extends Error {}

async function openFirefox() {
  const executablePath = process.env.FIREFOX || "/usr/bin/firefox-esr";
  const puppeteer = require("puppeteer-core");
  try {
    browser = await puppeteer.launch({
      browser: "firefox", executablePath, headless: false, userDataDir: profile, timeout: 60000,
      // touch events as on a phone (Firefox keeps them for touch screens otherwise)
      extraPrefsFirefox: { "dom.w3c_touch_events.enabled": 1, "browser.shell.checkDefaultBrowser": false },
    });
  } catch (e) {
    throw new CannotStart(`Firefox (${executablePath}) cannot be started: ${e.message.split("\n")[0]}`);
  }
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: 360, height: 780 });
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function openWebKit() {
  const { WebDriverPage } = require("./webdriver.cjs");
  const driver = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
  const binary = process.env.WEBKIT_BROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
  if (!fs.existsSync(driver) || !fs.existsSync(binary))
    throw new CannotStart(`WebKitGTK cannot be started: ${fs.existsSync(driver) ? binary : driver} is missing`);
  let page;
  try {
    page = await WebDriverPage.start(driver, {
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary, args: ["--automation"] },
    });
  } catch (e) {
    throw new CannotStart(`WebKitGTK (${driver}, ${binary}) cannot be started: ${e.message}`);
  }
  browser = page;
  await page.setWindowSize(480, 900).catch(() => {});  // the window is at least 447 px wide
  await page.goto(url);
  return page;
}

async function flow() {
  const page = engine === "firefox" ? await openFirefox() : await openWebKit();
  const game = new Game(page);
  await game.firstFrame(60);
  await game.until("the app-open ad", (d) => d.fullScreenAd, 40);
  await closeFullScreenAd(game);
  await game.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
  await game.until("the consent answer stored by a tap", (d) => d.store.GDPR === 1, 10);
  await game.touchWhenShown("Canvas/Play");
  await game.touchWhenShown("Canvas/Scroll/SpawnArea/LevelButton");
  await game.touchWhenShown("Canvas/Tutorial/Next", 30);
  for (const [from, to] of kPours) {
    await game.touchWhenShown(bottle(from));
    await game.touch(bottle(to));
    await game.afterGameSeconds(2.4);
  }
  await game.until("level 1 completed", (x) => x.store.unlock === 2, 20);
  const failed = game.log.filter((line) => line.startsWith("sound file") || line.startsWith("sprite file"));
  check(failed.length === 0, `files did not load: ${failed.join("; ")}`);
  await sleep(1500);  // the copy to IndexedDB is made within a second
  await page.reload();
  await game.firstFrame(60);
  progressKept(await game.dump(), "after a reload");
  check(game.errors.length === 0, `page errors: ${game.errors.join("; ")}`);
}

(async () => {
  check(names[engine], `no engine ${engine} (firefox or webkit)`);
  const started = Date.now();
  const timer = setTimeout(async () => {
    say(`FAILED: not done within ${limit} s (QM_ENGINE_SECONDS)`);
    // the browser (and WebKit's driver) must not outlive the test
    if (browser) await Promise.race([browser.close().catch(() => {}), sleep(5000)]);
    if (browser && browser.driver) browser.driver.process.kill("SIGKILL");
    fs.rmSync(profile, { recursive: true, force: true });
    process.exit(1);
  }, limit * 1000);
  try {
    try {
      await flow();
    } catch (e) {
      // WebKitGTK's page process now and then dies on a loaded machine (its driver then says
      // "page crash or hang"): the flow runs once more in a fresh session, and a second such end
      // fails the test.
      if (!(engine === "webkit" && /page crash or hang/.test(String(e && e.message)))) throw e;
      say(`its page crashed or hung (${e.message.split("\n")[0]}); once more in a fresh session`);
      if (browser) await browser.close().catch(() => {});
      browser = null;
      await flow();
    }
    say(`passed in ${((Date.now() - started) / 1000).toFixed(0)} s`);
  } finally {
    clearTimeout(timer);
    if (browser) await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => {
  say(e instanceof Failure || e instanceof CannotStart ? `FAILED: ${e.message}` : `FAILED: ${e.stack || e}`);
  process.exit(1);
});
