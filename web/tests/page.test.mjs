// The page in headless Chromium: the same game as the desktop's, a store that survives a reload, no sound.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { probe, root, runUntilEnded, servedPage, whyNot } from "./support.mjs";

const skip = whyNot();
const env = servedPage(skip);

// The desktop build the page is compared with.
function nativeGame() {
  for (const preset of ["ci", "release"]) {
    const bin = join(root, "build", preset, "app", "firepost");
    if (existsSync(bin)) return bin;
  }
  return null;
}

test("a recorded level 1 ends in the same state as the desktop's run of it", { skip: skip ?? (nativeGame() ? false : "no desktop build to compare with") }, async () => {
  const frames = 959;
  const dir = mkdtempSync(join(tmpdir(), "firepost-web-"));
  let native;
  try {
    native = execFileSync(nativeGame(), ["--headless", "--data-dir", dir, "--seed", "1", "--frames", String(frames),
      "--script", join(root, "web/tests/level1.txt"), "--fixed-step", "--state-hash", "--trace"], { encoding: "utf8" });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const page = await env.browser.createBrowserContext().then((c) => c.newPage());
  const run = await runUntilEnded(page, `${env.server.url}?seed=1&frames=${frames}&script=tests/level1.txt&fixed-step&state-hash&trace`);
  const hash = (lines) => lines.find((l) => l.startsWith("state-hash"));
  assert.equal(run.code, 0, run.lines.join("\n"));
  assert.ok(run.lines.includes("result win 1"), "the level is won in the page:\n" + run.lines.join("\n"));
  assert.ok(run.lines.includes("hall"), "the page reaches the hall");
  assert.equal(hash(run.lines), hash(native.split("\n")));
  await page.close();
});

// Touches on the canvas as a phone sends them: the page records them as the game read them, and the desktop
// build replaying that record runs the same battle (the same trace). The hashes mid-battle are not compared:
// the C libraries' sin, cos and pow differ in their last bits between the two builds, which moves objects by a
// hair without changing the game; a run that ends in the hall (above) hashes the same.
test("touches play level 1, and the desktop replays them to the same battle", { skip: skip ?? (nativeGame() ? false : "no desktop build to compare with") }, async () => {
  const frames = 700;
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 450, height: 800, hasTouch: true, isMobile: true });
  await page.goto(`${env.server.url}?seed=1&frames=${frames}&fixed-step&record&trace`, { waitUntil: "load" });
  const traced = (line) => page.waitForFunction((l) => window.firepost.lines.includes(l), { timeout: 60000, polling: 50 }, line);
  await traced("scene lv0");
  // Tap to start, then hold the finger and sweep across the field while the gun fires.
  await page.touchscreen.tap(225, 560);
  await traced("state Playing");
  for (const [x, y] of [[225, 500], [60, 520], [420, 520]]) {
    await page.touchscreen.touchStart(225, 450);
    for (let i = 1; i <= 10; ++i) await page.touchscreen.touchMove(225 + ((x - 225) * i) / 10, 450 + ((y - 450) * i) / 10);
    await new Promise((r) => setTimeout(r, 700));
    await page.touchscreen.touchEnd();
  }
  await page.waitForFunction(() => window.firepost.ended !== null, { timeout: 120000, polling: 100 });
  const run = await page.evaluate(() => ({ code: window.firepost.ended, lines: window.firepost.lines, recorded: window.firepost.recorded }));
  assert.equal(run.code, 0, run.lines.join("\n"));
  assert.match(run.recorded ?? "", /\bdown\b[\s\S]*\bmove\b[\s\S]*\bup\b/, "the touches reached the game");
  const dir = mkdtempSync(join(tmpdir(), "firepost-web-"));
  let native;
  try {
    writeFileSync(join(dir, "touches.txt"), run.recorded);
    native = execFileSync(nativeGame(), ["--headless", "--data-dir", dir, "--seed", "1", "--frames", String(frames),
      "--script", join(dir, "touches.txt"), "--fixed-step", "--trace"], { encoding: "utf8" });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const game = (lines) => lines.filter((l) => l && !l.startsWith("firepost:"));
  assert.deepEqual(game(run.lines), game(native.split("\n")));
  await context.close();
});

// The picture is the scene, as the window's screenshot test asks of the desktop: sky above, ground below, the
// HUD's bar at the top, drawn over the whole page at a phone's pixel ratio.
test("the page shows the scene", { skip: skip ?? false }, async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 450, height: 800, deviceScaleFactor: 3 });
  const run = await runUntilEnded(page, `${env.server.url}?seed=1&frames=300&fixed-step`);
  assert.equal(run.code, 0);
  const look = await page.evaluate(() => {
    const gl = document.getElementById("canvas");
    const c = document.createElement("canvas");
    c.width = gl.width;
    c.height = gl.height;
    const g = c.getContext("2d");
    g.drawImage(gl, 0, 0);
    const at = (fx, fy) => Array.from(g.getImageData(Math.floor(fx * c.width), Math.floor(fy * c.height), 1, 1).data);
    const colours = new Set();
    const data = g.getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < data.length; i += 4 * 97) colours.add((data[i] >> 3) * 1024 + (data[i + 1] >> 3) * 32 + (data[i + 2] >> 3));
    return { width: c.width, height: c.height, sky: at(0.1, 0.3), ground: at(0.1, 0.7), colours: colours.size };
  });
  assert.deepEqual([look.width, look.height], [900, 1600], "pixel ratio 3 is capped at 2");
  const [sr, sg, sb] = look.sky, [gr, gg, gb] = look.ground;
  assert.ok(sb > sr + 30 && sb > sg, `sky is blue: ${look.sky}`);
  assert.ok(gr > gb + 20, `ground is brown: ${look.ground}`);
  assert.ok(look.colours > 40, `a scene, not a flat fill: ${look.colours} colours`);
  await context.close();
});

// A browser without Web Audio (or one that refuses it): one message, and the game plays on silent.
test("the page plays silent where the browser has no sound", { skip: skip ?? false }, async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  });
  const run = await runUntilEnded(page, `${env.server.url}?seed=1&frames=300&fixed-step&trace`);
  assert.equal(run.code, 0, run.lines.join("\n"));
  assert.equal(run.lines.filter((l) => l.includes("playing without sound")).length, 1, run.lines.join("\n"));
  assert.ok(run.lines.includes("state Playing") || run.lines.includes("scene lv0"), "the game went on");
  await context.close();
});

test("the stored level survives a reload", { skip: skip ?? false }, async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  // A new player starts in level 1; one stored at level 3 starts in the hall.
  let run = await runUntilEnded(page, `${env.server.url}?frames=5&trace&fixed-step`);
  assert.ok(run.lines.includes("scene lv0"), run.lines.join("\n"));
  run = await runUntilEnded(page, `${env.server.url}?frames=5&level=3&trace&fixed-step`);
  assert.equal(run.code, 0, run.lines.join("\n"));
  await page.reload();
  run = await runUntilEnded(page, `${env.server.url}?frames=5&trace&fixed-step`);
  assert.ok(run.lines.includes("scene Hall"), "after the reload the stored level holds:\n" + run.lines.join("\n"));
  await context.close();
});

// What a level pays is in the browser's storage as soon as the result shows: a tab that goes away a moment later
// (here its page crashes, so no handler of the page runs on the way out) loses neither the level nor the money,
// and a reload after that keeps them too.
test("a level's result survives the tab closed right after it, and a reload", { skip: skip ?? false }, async () => {
  const context = await env.browser.createBrowserContext();
  const first = await context.newPage();
  await first.goto(`${env.server.url}?seed=1&fixed-step&trace&script=tests/level1.txt`, { waitUntil: "load" });
  await first.waitForFunction(() => window.firepost.lines.includes("result win 1") && window.firepost.probe().money > 2000,
    { timeout: 90000, polling: 50 });
  const won = await probe(first);
  assert.equal(won.level, 2, "winning level 1 moves the player on");
  await first.waitForFunction(() => window.firepost.storeSaved(), { timeout: 2000, polling: 20 })
    .catch(() => assert.fail("the result was not in the browser's storage within 2 s of showing"));
  const session = await first.createCDPSession();
  session.send("Page.crash").catch(() => {});
  await new Promise((done) => first.once("error", done));
  const again = await context.newPage();
  for (const step of ["a new tab", "a reload"]) {
    if (step === "a reload") await again.reload({ waitUntil: "load" });
    else await again.goto(`${env.server.url}?fixed-step&trace`, { waitUntil: "load" });
    // The start-up goes to level 1 for a new player, to the hall for one who has won it.
    await again.waitForFunction(() => ["scene Hall", "scene lv0"].some((l) => window.firepost.lines.includes(l)),
      { timeout: 60000, polling: 50 });
    const seen = await probe(again);
    assert.deepEqual([seen.scene, seen.level, seen.money], ["Hall", won.level, won.money],
      `${step} keeps the stored level and money`);
  }
  await context.close();
});
