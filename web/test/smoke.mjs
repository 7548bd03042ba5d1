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
              "--autoplay-policy=document-user-activation-required", `--window-size=${width},${height}`];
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
const screenNow = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._wingsuitScreen())));
const controls = async () => (await screenNow()).controls;
// The text drawn just below a caption (the menu's "TOTAL SCORE" and its value).
async function textUnder(caption) {
  const texts = (await screenNow()).texts;
  const c = texts.find((t) => t.text === caption);
  if (!c) return undefined;
  const below = texts.filter((t) => t !== c && t.y >= c.y + c.h * 0.5 && Math.abs(t.x - c.x) < c.h)
                     .sort((a, b) => a.y - b.y)[0];
  return below && below.text;
}
// Tilt as the phone's orientation sensor reports it: gravity along the screen's axes (x right,
// y up, z out of the screen), turned into the angles the browser reports for that pose.
async function tilt(x, y, z) {
  const angle = await page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0) || 0);
  const a = (angle * Math.PI) / 180, n = Math.hypot(x, y, z);
  [x, y, z] = [x / n, y / n, z / n];
  // Back from the screen's axes to the device's own.
  const dx = x * Math.cos(a) + y * Math.sin(a), dy = -x * Math.sin(a) + y * Math.cos(a);
  const beta = (Math.asin(Math.max(-1, Math.min(1, -dy))) * 180) / Math.PI;
  const gamma = (Math.atan2(dx, -z) * 180) / Math.PI;
  await cdp.send("DeviceOrientation.setDeviceOrientationOverride", { alpha: 0, beta, gamma });
}
const neutral = [0, -0.75, -0.66];
// The flight's heading in degrees (clockwise seen from above) over its last recorded half second.
function heading(r) {
  const t = r.flight.track, a = t[t.length - 2], b = t[t.length - 1];
  return (Math.atan2(b[1] - a[1], b[3] - a[3]) * 180) / Math.PI;
}  // the phone held at the game's neutral pitch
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

// A browser without WebGL 2 gets a page that says so, and nothing is downloaded.
async function withoutWebGL2() {
  const p = await browser.newPage();
  await p.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : real.call(this, kind, ...rest);
    };
  });
  const asked = [];
  p.on("request", (q) => asked.push(new URL(q.url()).pathname));
  await p.goto(url);
  await sleep(500);
  const shown = await p.evaluate(() => getComputedStyle(document.getElementById("error")).display !== "none" &&
                                       document.getElementById("why").textContent);
  check(!!shown && shown.includes("WebGL 2"), "without WebGL 2 the page says why it cannot start", shown || "no message");
  check(!asked.some((a) => a.startsWith("/wingsuit.")), "without WebGL 2 the game is not downloaded", asked.join(" "));
  await p.close();
}

async function run() {
  await withoutWebGL2();
  // --- load: the intro plays and gives way to the menu ---------------------------------------
  await tilt(...neutral);
  const loadStart = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.wingsuitStartMs || window.wingsuitError, { timeout: 90000 });
  const error = await page.evaluate(() => window.wingsuitError);
  if (!check(!error, "the page starts the game", error || "")) return;
  await tilt(...neutral);
  const gl = log.find((l) => l.includes("rendering with"));
  check(!!gl && gl.includes("OpenGL ES 3.0"), "the renderer runs on WebGL 2", gl || "no renderer line");
  let r = await waitFor("the intro gives way to the menu", (x) => x.scene === "Menu" && x.page, 60000);
  if (!r) return;
  figures.loadToMenuMs = Date.now() - loadStart;
  check((r.loads || []).some((l) => l.scene === "Intro"), "the intro scene was played first");
  const scoreBefore = Number(await textUnder("TOTAL SCORE"));
  check(Number.isFinite(scoreBefore), "the menu shows the total score", String(scoreBefore));
  await sleep(1000);
  await page.screenshot({ path: path.join(shots, "menu.png") });

  // --- settings: on-screen buttons and a muted music track -----------------------------------
  // Headless Chromium lets any page play sound; a phone's browser holds it until the first tap.
  const audioBefore = await page.evaluate(async () => {
    const c = Module.SDL2 && Module.SDL2.audioContext;
    if (c) await c.suspend();
    return c && c.state;
  });
  if (!(await tap("SETTINGS"))) return;
  const audioAfter = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(audioBefore !== "running" && audioAfter === "running", "the first tap starts the sound",
        `${audioBefore} -> ${audioAfter}`);
  // A phone steers by tilt from the start, so the first settings page asks once how the phone
  // is held: the hold given to SET becomes the neutral that flies straight.
  r = await waitFor("the tilt calibration screen is offered once",
                    (x) => x.settings && x.settings.tilt && x.settings.tilt.calibration &&
                           x.settings.tilt.calibration.open, 5000);
  await tilt(0, -0.6, -0.8);
  await sleep(300);
  await tap("SET");
  r = await waitFor("SET takes the phone's hold as the neutral",
                    (x) => x.settings.tilt.calibrated && !x.settings.tilt.calibration.open &&
                           Math.abs(x.settings.tilt.neutral[1] + 0.6) < 0.05, 5000);
  await tilt(...neutral);
  await tap("Buttons toggle");
  await tap("Music mute");
  r = await waitFor("the settings page takes the buttons and the mute",
                    (x) => x.settings && x.settings.controlType === "UI" && x.settings.musicState === false, 5000);
  const chosen = r && { controlType: r.settings.controlType, musicState: r.settings.musicState };
  await tap("BACK");

  // --- a flight: on-screen buttons, then tilt, then into the ground ---------------------------
  if (!(await tap("PLAY"))) return;
  r = await waitFor("the flight starts", (x) => x.scene === "Mountains" && x.flight && x.flight.state === "Fly", 60000);
  if (!r) return;
  await sleep(1000);
  await page.screenshot({ path: path.join(shots, "flight.png") });
  const frameTimes = [];
  const f0 = await report(), w0 = Date.now();
  await sleep(2000);
  figures.flightFps = (((await report()).frames - f0.frames) * 1000) / (Date.now() - w0);
  for (const label of [">", "BOOST"]) await hold(label, 1200);
  r = await report();
  check(r.steering && r.steering.headingRight > 0, "the right button turns the aviator right",
        JSON.stringify(r.steering));
  check(r.steering && r.steering.boostRequests > 0, "the boost button boosts", JSON.stringify(r.steering));
  frameTimes.push(r.frameMs);

  // Tilt: chosen on the pause page (the phone reports an orientation, so it is offered).
  if (!(await tap("II"))) return;
  await tap("Tilt toggle");
  r = await waitFor("the pause page switches to tilt", (x) => x.settings && x.settings.controlType === "Gyroscope", 5000);
  if (r && chosen) chosen.controlType = r.settings.controlType;
  await tap("RESUME");
  const headingBefore = heading(await report());
  await tilt(-0.6, -0.6, -0.5);  // rolled to the left
  await sleep(2000);
  const headingAfter = heading(await report());
  const turned = ((headingAfter - headingBefore + 540) % 360) - 180;  // degrees, right positive
  check(turned < -5, "tilting the phone left turns the aviator left",
        `heading ${headingBefore.toFixed(1)} -> ${headingAfter.toFixed(1)} degrees`);
  await tilt(0, 0.2, -1);  // nose down, hard
  r = await waitFor("the aviator crashes into the ground", (x) => x.flight && x.flight.crashed, 60000);
  await tilt(...neutral);
  if (!r) return;
  r = await waitFor("the end page is shown", (x) => x.page === "EndGamePageScript", 20000);
  if (!r) return;
  await sleep(500);
  await page.screenshot({ path: path.join(shots, "end.png") });
  const flightScore = Number(await textUnder("SCORE"));  // this flight's, as the end page shows it
  const back = (await controls()).find((c) => /menu/i.test(c.text) || /menu/i.test(c.name));
  if (!check(!!back, "the end page has a way back to the menu",
             JSON.stringify((await controls()).map((c) => c.text || c.name)))) return;
  await tap(back.text || back.name);
  r = await waitFor("back in the menu", (x) => x.scene === "Menu" && x.page === "MenuPageScript", 60000);
  if (!r) return;
  await sleep(500);
  const banked = Number(await textUnder("TOTAL SCORE"));
  // The bank adds the score's whole points; the end page shows it rounded.
  const added = banked - scoreBefore;
  check(added > 0 && flightScore - added >= 0 && flightScore - added <= 1,
        "the flight's score is banked in the total", `${scoreBefore} + ${flightScore} -> ${banked}`);

  // --- reload: the browser's storage kept the settings and the score -------------------------
  await page.reload();
  await page.waitForFunction(() => window.wingsuitStartMs || window.wingsuitError, { timeout: 90000 });
  r = await waitFor("the reloaded page reaches the menu", (x) => x.scene === "Menu" && x.page, 60000);
  if (!r) return;
  await sleep(500);
  check(chosen && r.settings.controlType === chosen.controlType && r.settings.musicState === chosen.musicState,
        "the settings survive a reload", JSON.stringify({ chosen, now: r.settings }));
  const kept = Number(await textUnder("TOTAL SCORE"));
  check(kept === banked, "the banked score survives a reload", `${banked} -> ${kept}`);

  // --- a setting changed just before leaving the page is kept too (saved as the page goes) ---
  if (await tap("SETTINGS")) {
    await tap("Music mute");
    r = await waitFor("the music is unmuted", (x) => x.settings && x.settings.musicState === true, 5000);
    await page.reload();
    await page.waitForFunction(() => window.wingsuitStartMs || window.wingsuitError, { timeout: 90000 });
    r = await waitFor("the page reaches the menu once more", (x) => x.scene === "Menu" && x.page, 60000);
    check(r && r.settings.musicState === true, "a setting changed just before a reload is kept",
          JSON.stringify(r && r.settings.musicState));
  }

  // --- figures -------------------------------------------------------------------------------
  figures.startMs = await page.evaluate(() => window.wingsuitStartMs);
  figures.flightFrameMs = frameTimes[0];
  figures.menuFrameMs = r.frameMs;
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
