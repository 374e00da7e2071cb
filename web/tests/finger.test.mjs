// A finger plays level 1 to the hall, as a person on a phone would (support.mjs's playWithFinger): every input is
// a real touch event on the canvas, aimed by what the page shows, not a recording timed to the frame.
import { test } from "node:test";
import assert from "node:assert/strict";
import { playWithFinger, probe, servedPage, whyNot } from "./support.mjs";

const skip = whyNot();
const env = servedPage(skip);

test("a finger plays level 1 to the hall", { skip: skip ?? false, timeout: 300000 }, async () => {
  const width = 450, height = 800;
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: true });
  await page.goto(`${env.server.url}?seed=1&fixed-step&trace`, { waitUntil: "load" });
  await page.waitForFunction(() => window.firepost.lines.includes("scene lv0"), { timeout: 60000, polling: 100 });
  const { aimed, taps } = await playWithFinger(page, { width, height });
  const lines = await page.evaluate(() => window.firepost.lines.slice());
  assert.ok(aimed > 0 && taps > 0, `the finger aimed (${aimed} drags) and tapped (${taps} taps)`);
  assert.ok(lines.includes("result win 1"), "the level is won:\n" + lines.join("\n"));
  await page.waitForFunction(() => window.firepost.lines.includes("hall"), { timeout: 30000, polling: 100 });
  assert.equal((await probe(page)).scene, "Hall");
  await context.close();
});
