// What the page's tests share: a static server for the built page (127.0.0.1 only), headless Chromium, and a
// run of the page until the game ends.
import { createServer } from "node:http";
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
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".txt": "text/plain" };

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
    done({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) });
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
