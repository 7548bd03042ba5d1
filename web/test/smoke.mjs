// The browser smoke test of the web build (scripts/web.sh test): serves the page on 127.0.0.1,
// plays it in headless Chromium (SwiftShader's WebGL 2) with touches and an emulated tilt, and
// checks what a player would see. Usage: node smoke.mjs SITE_DIR SCREENSHOT_DIR
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error("usage: node smoke.mjs SITE_DIR SCREENSHOT_DIR");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const width = Number(process.env.WEB_TEST_WIDTH || 1280), height = Number(process.env.WEB_TEST_HEIGHT || 720);

// --- the page, served from this machine only -----------------------------------------------
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
  if (name === "/") name = "/index.html";
  const file = path.join(path.resolve(site), path.normalize(name));
  if (!file.startsWith(path.resolve(site))) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-cache" });
    res.end(data);
  });
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
              "--autoplay-policy=user-gesture-required", `--window-size=${width},${height}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // root has no sandbox
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                         headless: true, args });
const page = await browser.newPage();
const log = [];
page.on("console", (m) => log.push(m.text()));
page.on("pageerror", (e) => log.push("page error: " + e.message));
await page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const cdp = await page.target().createCDPSession();

// --- helpers --------------------------------------------------------------------------------
let failures = 0, passes = 0;
const figures = {};
function check(ok, what, detail = "") {
  if (ok) passes++; else failures++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? "  (" + detail + ")" : ""}`);
  return ok;
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const report = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._wingsuitReport())));
const controls = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._wingsuitControls())));
async function waitFor(what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await report().catch(() => undefined);
    if (last && test(last)) return last;
    await sleep(200);
  }
  check(false, what, "gave up after " + timeoutMs / 1000 + " s; last report: " +
        JSON.stringify(last && { scene: last.scene, page: last.page, flight: last.flight && last.flight.state }));
  return undefined;
}
// CSS pixels per screen pixel of the game (the canvas may be drawn at the device's pixel ratio).
const cssScale = () => page.evaluate(() => Module.canvas.clientWidth / Module.canvas.width);
async function findControl(label) {
  const want = label.toLowerCase();
  const all = await controls();
  return all.find((c) => c.interactable && (c.text.toLowerCase() === want || c.name.toLowerCase() === want));
}
async function tap(label, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let c;
  while (!(c = await findControl(label)) && Date.now() < end) await sleep(200);
  if (!check(!!c, `the "${label}" control is shown`)) return false;
  const k = await cssScale();
  await page.touchscreen.tap((c.x + c.w / 2) * k, (c.y + c.h / 2) * k);
  return true;
}
// Holds a finger on a control for `ms` (an on-screen flight button).
async function hold(label, ms) {
  const c = await findControl(label);
  if (!check(!!c, `the "${label}" button is shown in flight`)) return false;
  const k = await cssScale();
  const x = (c.x + c.w / 2) * k, y = (c.y + c.h / 2) * k;
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await sleep(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  return true;
}

async function run() {
  // --- load: the intro plays and gives way to the menu ---------------------------------------
  const loadStart = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.wingsuitStartMs || window.wingsuitError, { timeout: 90000 });
  const error = await page.evaluate(() => window.wingsuitError);
  if (!check(!error, "the page starts the game", error || "")) return;
  const gl = log.find((l) => l.includes("rendering with"));
  check(!!gl && gl.includes("OpenGL ES 3.0"), "the renderer runs on WebGL 2", gl || "no renderer line");
  let r = await waitFor("the intro gives way to the menu", (x) => x.scene === "Menu" && x.page, 60000);
  if (!r) return;
  figures.loadToMenuMs = Date.now() - loadStart;
  await sleep(1500);
  await page.screenshot({ path: path.join(shots, "menu.png") });
  console.log(JSON.stringify(await controls()));
}

try {
  await run();
} catch (e) {
  check(false, "the test ran to its end", e.stack || String(e));
} finally {
  fs.writeFileSync(path.join(shots, "console.log"), log.join("\n") + "\n");
  fs.writeFileSync(path.join(shots, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  await browser.close();
  server.close();
}
console.log(JSON.stringify(figures));
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 && passes > 0 ? 0 : 1);
