// Frame-time benchmark of the web build (scripts/web.sh bench): the autopilot's flight over
// Mountains in headless Chromium (SwiftShader's WebGL 2) at a given size and quality, the same
// run `wingsuit --headless --scene Mountains --autopilot` makes natively. Prints one JSON line:
// the engine's own work per frame (the run report's frameMs), frames per second of wall time, the
// time from page load to the first frame, and the page's file sizes.
// Usage: node frames.mjs SITE_DIR [WIDTHxHEIGHT] [Low|Medium|High] [SECONDS]; WINGSUIT_ARGS adds
// options of the game's own.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [site, size = "1280x720", quality = "Medium", seconds = "20"] = process.argv.slice(2);
const [width, height] = size.split("x").map(Number);
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const root = path.resolve(site);
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
  if (name === "/") name = "/index.html";
  const file = path.join(root, path.normalize(name));
  fs.readFile(file, (err, data) => {
    if (err || !file.startsWith(root)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    res.end(data);
  });
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                         headless: true, args });
const page = await browser.newPage();
await page.setViewport({ width, height, deviceScaleFactor: 1 });
const extra = (process.env.WINGSUIT_ARGS || "").split(" ").filter(Boolean);  // --no-render, ...
const query = ["--scene", "Mountains", "--autopilot", "--quality", quality, ...extra].map((a) => "arg=" + encodeURIComponent(a)).join("&");
const loaded = Date.now();
await page.goto(`http://127.0.0.1:${server.address().port}/?${query}`);
await page.waitForFunction(() => window.wingsuitStartMs || window.wingsuitError, { timeout: 120000 });
const firstFrameMs = Date.now() - loaded;
const report = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._wingsuitReport())));
await new Promise((ok) => setTimeout(ok, 3000));  // past the loading frames
const a = await report(), t0 = Date.now();
await new Promise((ok) => setTimeout(ok, Number(seconds) * 1000));
const b = await report(), t1 = Date.now();
await browser.close();
server.close();
const sizes = {};
for (const f of ["wingsuit.wasm", "wingsuit.data", "wingsuit.js"]) {
  const data = fs.readFileSync(path.join(root, f));
  sizes[f] = { raw: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length };
}
console.log(JSON.stringify({ size, quality, firstFrameMs, fps: ((b.frames - a.frames) * 1000) / (t1 - t0),
                             frameMs: b.frameMs, render: b.render, sizes }));
