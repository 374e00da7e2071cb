// A finger plays level 1 to the hall, as a person on a phone would: it reads where the targets are (the page's
// probe), drags to aim at the nearest one and holds while the gun fires, lifts when the battle is over and taps
// the buttons the result shows until the hall comes. Every input is a real touch event on the canvas.
import { test } from "node:test";
import assert from "node:assert/strict";
import { frames, probe, servedPage, whyNot } from "./support.mjs";

const skip = whyNot();
const env = servedPage(skip);

// Largest drag between two looks at the screen, CSS pixels: small enough that the aim never swings past a target.
const kStep = 30;
// The finger stays this far inside the page; nearer the edge it lifts and touches down again at the rest point.
const kMargin = 24;
// The buttons that lead on from a won level: the unlock panel's claim first when it shows, then next.
const wayOn = /\/(Claim|NextButton)$/;

const clamp = (v, limit) => Math.max(-limit, Math.min(limit, v));

test("a finger plays level 1 to the hall", { skip: skip ?? false, timeout: 300000 }, async () => {
  const width = 450, height = 800;
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: true });
  await page.goto(`${env.server.url}?seed=1&fixed-step&trace`, { waitUntil: "load" });
  await page.waitForFunction(() => window.firepost.lines.includes("scene lv0"), { timeout: 60000, polling: 100 });
  const touch = page.touchscreen;
  let finger = null; // where the finger is while it touches
  let taps = 0, aimed = 0;
  const deadline = Date.now() + 240000;
  for (;;) {
    const seen = await probe(page);
    if (seen.scene === "Hall") break;
    assert.ok(Date.now() < deadline, `still in ${seen.scene} (${seen.state}) after 4 minutes`);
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
  const lines = await page.evaluate(() => window.firepost.lines.slice());
  assert.ok(aimed > 0 && taps > 0, `the finger aimed (${aimed} drags) and tapped (${taps} taps)`);
  assert.ok(lines.includes("result win 1"), "the level is won:\n" + lines.join("\n"));
  await page.waitForFunction(() => window.firepost.lines.includes("hall"), { timeout: 30000, polling: 100 });
  assert.equal((await probe(page)).scene, "Hall");
  await context.close();
});
