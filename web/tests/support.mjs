// What the page's tests share: a static server for the built page (127.0.0.1 only), headless Chromium, a run of
// the page until the game ends, and a finger that plays the game by what the page shows.
import { createServer } from "node:http";
import assert from "node:assert/strict";
import { after, before } from "node:test";
import { readFile, stat } from "node:fs/promises";
import { existsSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
export const root = resolve(here, "../..");
export const pageDir = process.env.FIREPOST_PAGE_DIR ?? join(root, "build/web/page");
export const chromiumPath = process.env.FIREPOST_CHROMIUM ?? "/usr/bin/chromium";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".png": "image/png",
  ".txt": "text/plain" };

/// Why the page's tests cannot run here, or null.
export function whyNot() {
  if (!existsSync(join(pageDir, "firepost.wasm"))) return `no built page in ${pageDir} (scripts/web_build.sh builds it)`;
  if (!existsSync(chromiumPath)) return `no Chromium at ${chromiumPath} (scripts/web_setup.sh --browser installs it)`;
  return null;
}

/// Serves the page's folder, and this folder's files under /tests/, on `port` (0: any free one). Resolves to
/// { url, close }.
export function serve(port = 0) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const [base, rel] = path.startsWith("/tests/") ? [here, path.slice(7)] : [pageDir, path.slice(1) || "index.html"];
    const file = normalize(join(base, rel));
    if (!file.startsWith(base.endsWith(sep) ? base : base + sep)) { res.writeHead(403).end(); return; }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(port, "127.0.0.1", () => {
    // Closing ends the connections a browser keeps open too: after it, nothing answers at the address.
    const close = () => new Promise((r) => { server.close(() => r()); server.closeAllConnections(); });
    done({ url: `http://127.0.0.1:${server.address().port}/`, close });
  }));
}

export async function launch() {
  const { default: puppeteer } = await import("puppeteer-core");
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    // Software WebGL; no audio device (the page must play silent); no sandbox as root in CI.
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-audio-output",
      "--autoplay-policy=no-user-gesture-required"],
  });
}

/// Serves the page and starts Chromium before a test file's tests (unless `skip` says why not), and stops both
/// after them. Returns { server, browser }, filled in once the tests run.
export function servedPage(skip) {
  const env = { server: null, browser: null };
  before(async () => {
    if (skip) return;
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    if (env.browser) await env.browser.close();
    if (env.server) await env.server.close();
  });
  return env;
}

/// Opens `address` in `page` and waits until the game ends; resolves to { code, lines }.
export async function runUntilEnded(page, address, timeoutMs = 120000) {
  await page.goto(address, { waitUntil: "load" });
  await page.waitForFunction(() => window.firepost && window.firepost.ended !== null, { timeout: timeoutMs, polling: 100 });
  return page.evaluate(() => ({ code: window.firepost.ended, lines: window.firepost.lines.slice() }));
}

/// Resolves after `count` of the page's animation frames: the game has run that many frames (one per frame).
export function frames(page, count = 1) {
  return page.evaluate((n) => new Promise((done) => {
    const next = () => (--n <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

/// What the running game shows now (app/web/page_probe.h): scene, state, targets, buttons.
export function probe(page) {
  return page.evaluate(() => window.firepost.probe());
}

// Largest drag between two looks at the screen, CSS pixels: small enough that the aim never swings past a target.
const kStep = 30;
// The finger stays this far inside the page; nearer the edge it lifts and touches down again at the rest point.
const kMargin = 24;
// The buttons that lead on from a won level: the unlock panel's claim first when it shows, then next.
const wayOn = /\/(Claim|NextButton)$/;

const clamp = (v, limit) => Math.max(-limit, Math.min(limit, v));

/// Plays the game in `page` (a touch screen of `width` x `height` CSS pixels) with one finger until `until` says
/// so of what the page shows (by default: the hall): it reads where the targets are, drags to aim at the nearest
/// one and holds while the gun fires, lifts when the battle is over and taps the buttons a won level's result
/// shows. Resolves to how many drags and taps it made.
export async function playWithFinger(page, { width, height, until = (seen) => seen.scene === "Hall" }) {
  const touch = page.touchscreen;
  let finger = null; // where the finger is while it touches
  let taps = 0, aimed = 0;
  const deadline = Date.now() + 240000;
  for (;;) {
    const seen = await probe(page);
    if (until(seen)) break;
    assert.ok(Date.now() < deadline, `still in ${seen.scene} (${seen.state}) after 4 minutes of play`);
    const playing = seen.state === "Playing" && seen.targets.length > 0;
    if (playing) {
      const target = seen.targets.reduce((a, b) => (Math.hypot(...a.drag) <= Math.hypot(...b.drag) ? a : b));
      if (!finger) {
        finger = seen.rest.slice();
        await touch.touchStart(...finger);
      } else {
        const next = [finger[0] + clamp(target.drag[0], kStep), finger[1] + clamp(target.drag[1], kStep)];
        if (next[0] < kMargin || next[0] > width - kMargin || next[1] < kMargin || next[1] > height - kMargin) {
          await touch.touchEnd();
          finger = null;
        } else if (Math.hypot(next[0] - finger[0], next[1] - finger[1]) >= 0.5) {
          finger = next;
          await touch.touchMove(...finger);
          ++aimed;
        }
      }
    } else if (finger) {
      await touch.touchEnd();
      finger = null;
    } else {
      const button = seen.buttons.find((b) => wayOn.test(b.path));
      if (button) {
        await touch.tap(...button.at);
        ++taps;
        // The view answers the tap in its own time; look again a moment later.
        await frames(page, 20);
      }
    }
    await frames(page, 2);
  }
  return { aimed, taps };
}
