// The page and the desktop build run the same game bit for bit: with the same seed, clock, content and input,
// the state hash after frame N is the same in both, in the middle of a battle too (the camera's flight in, the
// gun firing, a sniper's shot, a missile in the air), not only once a run is back in the hall.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, root, runUntilEnded, serve, whyNot } from "./support.mjs";

const desktop = ["ci", "release"].map((p) => join(root, "build", p, "app", "firepost")).find((b) => existsSync(b));
const skip = whyNot() ?? (desktop ? false : "no desktop build to compare with");
let server, browser;

before(async () => {
  if (skip) return;
  server = await serve();
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// A fixed clock, so that nothing in the state depends on when the test runs.
const now = 1800000000;

// Each run's frames fall inside its battle (see the trace of the desktop build with --trace): level 1 from a
// recorded script (the flight in, firing at 300 and 450, the ending); the bot on level 8 (sniper rifle, battle
// from frame 223 to 650) and on level 11 (launcher, a missile in flight from 362 to 782).
const runs = [
  { name: "level 1 from a recorded script", args: { script: "tests/level1.txt" }, frames: [100, 300, 450, 600] },
  { name: "the bot on a sniper level", args: { level: 8, autoplay: 1 }, frames: [300, 500] },
  { name: "the bot on a launcher level", args: { level: 11, autoplay: 1 }, frames: [400, 700, 1000] },
];

function desktopHash(args, frames) {
  const dir = mkdtempSync(join(tmpdir(), "firepost-hash-"));
  try {
    const flags = ["--headless", "--data-dir", dir, "--seed", "1", "--now", String(now), "--fixed-step", "--state-hash",
      "--frames", String(frames)];
    if (args.script) flags.push("--script", join(root, "web", args.script));
    if (args.level) flags.push("--level", String(args.level));
    if (args.autoplay) flags.push("--autoplay", String(args.autoplay));
    const out = execFileSync(desktop, flags, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    return out.split("\n").find((l) => l.startsWith("state-hash"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function pageHash(args, frames) {
  const query = new URLSearchParams({ seed: 1, now, frames, ...args });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const run = await runUntilEnded(page, `${server.url}?${query}&fixed-step&state-hash`);
    assert.equal(run.code, 0, run.lines.join("\n"));
    return run.lines.find((l) => l.startsWith("state-hash"));
  } finally {
    await context.close();
  }
}

for (const run of runs) {
  test(`${run.name}: the page's state hash is the desktop's mid-battle`, { skip }, async () => {
    for (const frames of run.frames) {
      const expected = desktopHash(run.args, frames);
      assert.match(expected ?? "", new RegExp(`^state-hash [0-9a-f]{16} after frame ${frames}$`));
      assert.equal(await pageHash(run.args, frames), expected, `after frame ${frames}`);
    }
  });
}
