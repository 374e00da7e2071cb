// The page's benchmark in headless Chromium (software WebGL), against the goals it is built for:
//   a rendered frame of the heaviest scene at 450x800 under 16 ms (median and 95th percentile),
//   the game logic of a battle frame within 2x of the desktop build's (bench/battle_frame/, both builds' programs),
//   the page's transfer size (compressed wasm + JS + content) under 8 MB,
//   page load to the first frame of level 1 under 3 s.
// Usage: node web/bench.mjs [LEVEL...]   (after scripts/web_build.sh and the desktop release or ci build, with
//        the target firepost_battle_frame_run built in both)
import { execFileSync } from "node:child_process";
import { readFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launch, pageDir, root, serve, whyNot } from "./tests/support.mjs";

const why = whyNot();
if (why) {
  console.log(`web bench: SKIPPED: ${why}`);
  process.exit(0);
}
const levels = process.argv.slice(2).map(Number).filter((n) => n > 0);
if (!levels.length) levels.push(1, 5, 9, 13);
const frames = 900;
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => v.toFixed(2);
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
const verdict = (ok) => (ok ? "meets the goal" : "MISSES the goal");

let transfer = 0;
for (const f of ["index.html", "page.js", "firepost.js", "firepost.wasm", "firepost.data"]) {
  transfer += gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length;
}
console.log(`transfer size (gzip -9): ${(transfer / 1e6).toFixed(2)} MB, goal < 8 MB: ${verdict(transfer < 8e6)}`);

const server = await serve();
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 450, height: 800 });
  await page.goto(`${server.url}?seed=1&frames=120&fixed-step&bench`, { waitUntil: "load" });
  await page.waitForFunction(() => window.firepost.firstFrame["lv0"] !== undefined, { timeout: 60000, polling: 20 });
  const load = await page.evaluate(() => window.firepost.firstFrame["lv0"]);
  console.log(`page load to the first frame of level 1: ${ms(load)} ms, goal < 3000 ms: ${verdict(load < 3000)}`);
  await page.close();

  let worst = null;
  for (const level of levels) {
    const p = await browser.newPage();
    await p.setViewport({ width: 450, height: 800 });
    await p.goto(`${server.url}?seed=1&level=${level}&frames=${frames}&fixed-step&bench`, { waitUntil: "load" });
    await p.waitForFunction(() => window.firepost.ended !== null, { timeout: 300000, polling: 200 });
    const all = await p.evaluate(() => window.firepost.frames);
    await p.close();
    const battle = all.filter(([, , scene]) => scene.startsWith("lv") || scene.startsWith("DAILY"));
    if (!battle.length) continue;
    const rendered = battle.map(([l, d]) => l + d), logic = battle.map(([l]) => l);
    const row = { level, scene: battle[0][2], frames: battle.length, median: quantile(rendered, 0.5), p95: quantile(rendered, 0.95),
      logic: mean(logic) };
    console.log(`level ${level} (${row.scene}, ${row.frames} battle frames): rendered frame median ${ms(row.median)} ms, p95 ${ms(row.p95)} ms;` +
      ` game logic in the page mean ${ms(row.logic)} ms (a 0.1 ms clock, with the page's own work)`);
    if (!worst || row.p95 > worst.p95) worst = row;
  }
  if (worst) {
    console.log(`heaviest scene ${worst.scene}: rendered frame at 450x800 median ${ms(worst.median)} ms, p95 ${ms(worst.p95)} ms, goal < 16 ms: ${verdict(worst.p95 < 16)}`);
  }
} finally {
  await browser.close();
  await server.close();
}

// The game logic of a battle frame: the same function (bench/battle_frame/) in the desktop build and, through node,
// in the browser build's WebAssembly, the same levels and input, each frame timed on its own.
const nativeBench = ["release", "ci"].map((p) => join(root, "build", p, "bench", "battle_frame", "firepost_battle_frame"))
  .find((b) => existsSync(b));
const webBench = join(root, "build", "web", "bench", "battle_frame", "firepost_battle_frame.js");
if (!nativeBench || !existsSync(webBench)) {
  console.log("battle frame game logic: SKIPPED: build firepost_battle_frame_run in a desktop preset and with scripts/web_build.sh");
} else {
  const run = (command, args) => {
    const rows = {};
    for (const line of execFileSync(command, args, { encoding: "utf8" }).split("\n")) {
      const m = /^battle-frame (\d+) (\S+) .*median_us=([\d.]+) p95_us=([\d.]+) mean_us=([\d.]+)/.exec(line);
      if (m) rows[m[1]] = { scene: m[2], median: Number(m[3]), p95: Number(m[4]), mean: Number(m[5]) };
    }
    return rows;
  };
  const desktop = run(nativeBench, []);
  const wasm = run(process.execPath, ["--no-experimental-fetch", webBench]);
  const us = (v) => v.toFixed(1);
  let worst = 0;
  for (const [level, d] of Object.entries(desktop)) {
    const w = wasm[level];
    if (!w) continue;
    const ratio = w.median / d.median;
    worst = Math.max(worst, ratio);
    console.log(`battle frame game logic, level ${level} (${d.scene}): desktop median ${us(d.median)} us (p95 ${us(d.p95)}, mean ${us(d.mean)});` +
      ` WebAssembly median ${us(w.median)} us (p95 ${us(w.p95)}, mean ${us(w.mean)}): x${ratio.toFixed(2)} median, x${(w.mean / d.mean).toFixed(2)} mean`);
  }
  console.log(`battle frame game logic: worst x${worst.toFixed(2)} of the desktop's (median), goal within 2x: ${verdict(worst > 0 && worst <= 2)}`);
}
