// Offline play: after one visit the service worker holds the page, and with the server gone the page still loads
// from it and plays.
import { test } from "node:test";
import assert from "node:assert/strict";
import { playWithFinger, servedPage, whyNot } from "./support.mjs";

const skip = whyNot();
const env = servedPage(skip);

test("after one visit the page loads and plays with the server gone", { skip: skip ?? false, timeout: 180000 }, async () => {
  const width = 450, height = 800;
  const context = await env.browser.createBrowserContext();
  const visit = await context.newPage();
  await visit.goto(`${env.server.url}?frames=5`, { waitUntil: "load" });
  // The worker is active once its install has put every file of the page in its cache.
  const cached = await visit.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const cache = await caches.open("firepost-v1");
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  assert.ok(cached.includes("/firepost.wasm") && cached.includes("/firepost.data"), `cached: ${cached}`);
  await visit.close();
  await env.server.close();

  const page = await context.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: true });
  await page.goto(`${env.server.url}?seed=1&fixed-step&trace`, { waitUntil: "load" });
  await page.waitForFunction(() => window.firepost.lines.includes("scene lv0"), { timeout: 60000, polling: 100 });
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the service worker served the page");
  // A finger plays until the first enemy falls.
  await playWithFinger(page, { width, height, until: (seen) => seen.kills > 0 });
  await context.close();
});
