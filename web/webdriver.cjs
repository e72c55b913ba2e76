// A page of a browser driven over plain W3C WebDriver (HTTP and JSON), with the few calls of a
// puppeteer page that web/game_driver.cjs makes: evaluate(), touchscreen.tap() and reload().
// Used for WebKitGTK through WebKitWebDriver, whose pointer actions arrive as mouse events.
const { spawn } = require("child_process");
const net = require("net");

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

class WebDriverPage {
  constructor(base, session, driver) {
    this.base = base;
    this.session = session;
    this.driver = driver;
    this.touchscreen = { tap: (x, y) => this.tap(x, y) };
  }

  static async request(base, method, path, body) {
    const response = await fetch(base + path, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json().catch(() => ({}));
    if (!response.ok) {
      const v = answer.value || {};
      throw new Error(`WebDriver ${method} ${path}: ${v.error || response.status}: ${v.message || ""}`);
    }
    return answer.value;
  }
  call(method, path, body) {
    return WebDriverPage.request(this.base, method, `/session/${this.session}${path}`, body);
  }

  // Starts the driver (DRIVER --port=N) and a session of the browser it runs, or throws with
  // what went wrong.
  static async start(driverPath, capabilities, { seconds = 30 } = {}) {
    const port = await freePort();
    const driver = spawn(driverPath, [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    driver.stderr.on("data", (d) => { stderr += d; });
    const exited = new Promise((resolve) => driver.on("exit", (code) => resolve(code)));
    driver.on("error", (e) => { stderr += e.message; });
    const base = `http://127.0.0.1:${port}`;
    const end = Date.now() + seconds * 1000;
    for (;;) {
      if (driver.exitCode !== null || driver.signalCode) throw new Error(`${driverPath} exited: ${stderr.trim()}`);
      try {
        await WebDriverPage.request(base, "GET", "/status");
        break;
      } catch (e) {
        if (Date.now() > end) { driver.kill(); throw new Error(`${driverPath} did not answer within ${seconds} s`); }
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    try {
      const value = await WebDriverPage.request(base, "POST", "/session", { capabilities: { alwaysMatch: capabilities } });
      return new WebDriverPage(base, value.sessionId, { process: driver, exited, stderr: () => stderr });
    } catch (e) {
      driver.kill();
      throw new Error(`no browser session: ${e.message} ${stderr.trim()}`);
    }
  }

  // Runs fn(arg) in the page and hands back its (awaited) value.
  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(arguments[0]))
        .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e) + (e && e.stack ? " at " + e.stack : "") }));`;
    const answer = await this.call("POST", "/execute/async", { script, args: [arg === undefined ? null : arg] });
    if (answer && answer.error) throw new Error(`in the page: ${answer.error}`);
    return answer ? answer.ok : undefined;
  }
  async goto(url) { await this.call("POST", "/url", { url }); }
  async reload() { await this.call("POST", "/refresh", {}); }
  async setWindowSize(width, height) { await this.call("POST", "/window/rect", { width, height }); }
  async tap(x, y) {
    await this.call("POST", "/actions", { actions: [{
      type: "pointer", id: "finger", parameters: { pointerType: "mouse" },
      actions: [{ type: "pointerMove", duration: 0, x: Math.round(x), y: Math.round(y), origin: "viewport" },
                { type: "pointerDown", button: 0 }, { type: "pause", duration: 40 }, { type: "pointerUp", button: 0 }],
    }] });
    await this.call("DELETE", "/actions");
  }
  async close() {
    try { await this.call("DELETE", ""); } catch (e) { /* the browser is gone already */ }
    this.driver.process.kill();
    await Promise.race([this.driver.exited, new Promise((r) => setTimeout(r, 3000))]);
  }
}

module.exports = { WebDriverPage };
