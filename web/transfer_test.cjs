// Progress moved between the window's store and the page by a transfer code, both ways. The
// native game (headless, on a store file of its own) writes the code of a player's progress;
// the page, in headless Chromium at a phone's viewport and by touch, takes it through the
// browser's prompt, asks before replacing, and must then hold that progress with its own
// consent answer kept. Then a switch is changed on the page, the page's panel shows its code,
// and the native game applies it to a fresh store, which must then hold the page's progress.
//   NODE_PATH=<cache>/node/node_modules node web/transfer_test.cjs URL NATIVE-GAME
// (scripts/web.sh --test serves the build and runs this.) Exits 1 with the failed check's message.
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url, native] = process.argv.slice(2);
const assets = path.resolve(__dirname, "..", "assets");
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const work = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-transfer-"));

const { Failure, check, sleep, Game } = require("./game_driver.cjs");

// A player well on their way, every kind of value away from its default.
const theirs = {
  unlock: 37, levelvalue1: 12, coinsvalue: 1234, hintpref: 2147483647, tubepref: -7,
  bglockfile: "10100001", bottlelockfile: "11000000001", backgroundvalue: 2, bottlevalue: 10,
  musicvalue: 0, soundvalue: 1, vibrationvalue: 0, symbolsvalue: 1, reducemotionvalue: 1,
};
const transferred = Object.keys(theirs);

// Runs the native game headless on `store` with `lines` as its script; returns its last dump.
function runNative(store, lines) {
  check(native && fs.existsSync(native), `no native game at ${native} (build the debug preset first)`);
  const script = path.join(work, `script-${Date.now()}.txt`);
  const dump = path.join(work, "dump.json");
  fs.writeFileSync(script, ["frames 2", ...lines, `dump ${dump}`, ""].join("\n"));
  try {
    childProcess.execFileSync(native, ["--headless", "--scene", "MainMenu", "--assets", assets, "--store", store,
                                       "--script", script], { stdio: "pipe", timeout: 60000 });
  } catch (e) {
    check(false, `the native game failed: ${e.stderr || e.message}`);
  }
  return JSON.parse(fs.readFileSync(dump, "utf8"));
}

const object = (d, objectPath) => d.objects.find((o) => o.path === objectPath);
function text(d, objectPath) {
  const o = object(d, objectPath);
  return o && o.components.Text ? o.components.Text.text : undefined;
}

const kPanel = "TransferCanvas/Transfer/Window/Card";
const kConfirm = "TransferCanvas/Transfer/Confirm/Card";

(async () => {
  const started = Date.now();
  // The window's side: its progress and the code it shows.
  const setLines = Object.entries(theirs).map(([k, v]) => (typeof v === "number" ? `set-int ${k} ${v}` : `set-string ${k} ${v}`));
  runNative(path.join(work, "window.db"), [...setLines, `transfer-code ${path.join(work, "code.txt")}`]);
  const windowCode = fs.readFileSync(path.join(work, "code.txt"), "utf8").trim();
  check(/^[2-9A-HJKMNP-Z]{1,40}$/.test(windowCode), `the window's code "${windowCode}" is not 1 to 40 characters of the alphabet`);

  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: path.join(work, "profile"),
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  try {
    const tab = await browser.newPage();
    await tab.setViewport(phone);
    const game = new Game(tab);
    await tab.goto(url, { waitUntil: "load" });
    await tab.waitForFunction(() => window.Module && Module.firstFrameTime && window.quillmereDump, { timeout: 30000 });
    await game.until("the app-open ad", (d) => d.fullScreenAd, 20);
    while ((await game.dump()).fullScreenAd) {
      await game.touchWhenShown("AdFullScreen/Close");
      await sleep(300);
    }
    await game.touchWhenShown("ConsentCanvas/Consent/GDPR/Card/Accept");
    await game.until("the consent answer stored", (d) => d.store.GDPR === 1);

    // The window's code typed on the page, as shown there: in groups, in lower case.
    await game.touchWhenShown("Canvas/TopBar/Transfer");
    const typed = windowCode.toLowerCase().replace(/(.{5})/g, "$1 ").trim();
    let asked = "";
    tab.once("dialog", async (dialog) => {
      asked = dialog.message();
      await dialog.accept(typed);
    });
    await game.touchWhenShown(`${kPanel}/Field`);
    let d = await game.until("the question before replacing", (x) => (object(x, kConfirm) || {}).visible);
    check(asked !== "", "the page did not ask through the browser's prompt");
    const question = text(d, `${kConfirm}/Question`);
    check(question === "Level 37, 1,234 coins: replace this phone's progress?", `the question reads "${question}"`);
    await game.touchWhenShown(`${kConfirm}/Replace`);
    d = await game.until("the window's progress on the page", (x) => x.store.coinsvalue === 1234);
    for (const key of transferred) check(d.store[key] === theirs[key], `page: ${key} is ${d.store[key]}, not ${theirs[key]}`);
    check(d.store.GDPR === 1 && d.store.NPAValue === 1, `page: the consent answer was not kept (${JSON.stringify(d.store)})`);
    d = await game.until("the menu started again", (x) => x.scene === "MainMenu" && !(object(x, kPanel) || {}).visible);

    // And back: the page's progress, a switch changed there, into a new store of the window.
    await game.touchWhenShown("Canvas/Switches/Sound/Switch");
    await game.until("sound switched off", (x) => x.store.soundvalue === 0, 3);
    await game.touchWhenShown("Canvas/TopBar/Transfer");
    d = await game.until("the page's code shown", (x) => (text(x, `${kPanel}/Code/Text`) || "").length > 0);
    const pageCode = text(d, `${kPanel}/Code/Text`).replace(/\s+/g, "");
    const pageStore = d.store;
    const windowDump = runNative(path.join(work, "new-window.db"), [`transfer-apply ${pageCode}`, "frames 2"]);
    for (const key of transferred)
      check(windowDump.store[key] === pageStore[key], `window: ${key} is ${windowDump.store[key]}, the page's is ${pageStore[key]}`);
    check(windowDump.store.soundvalue === 0, "window: the switch changed on the page did not come over");
    check(game.errors.length === 0, `page errors: ${game.errors.join("; ")}`);
    console.log(`transfer test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(e instanceof Failure ? `transfer test: FAILED: ${e.message}` : e);
  process.exit(1);
});
