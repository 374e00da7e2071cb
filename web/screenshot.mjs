// The README's picture of the page (docs/web.png): level 1 in headless Chromium at a phone's 450x800, some seconds
// into the battle as the recorded level 1 plays it, with the gun firing.
// Usage: node web/screenshot.mjs [FILE]   (after scripts/web_build.sh; default docs/web.png)
import { join } from "node:path";
import { launch, root, runUntilEnded, serve, whyNot } from "./tests/support.mjs";

const why = whyNot();
if (why) {
  console.log(`web screenshot: SKIPPED: ${why}`);
  process.exit(0);
}
const file = process.argv[2] ?? join(root, "docs/web.png");
const server = await serve();
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 450, height: 800 });
  const run = await runUntilEnded(page, `${server.url}?seed=1&frames=430&fixed-step&script=tests/level1.txt`);
  if (run.code !== 0) throw new Error(`the page ended with ${run.code}:\n${run.lines.join("\n")}`);
  await page.screenshot({ path: file });
  console.log(`web screenshot: ${file}`);
} finally {
  await browser.close();
  await server.close();
}
