#!/usr/bin/env python3
"""The balance report: plays every level (designed 1 to 13, loop 14 to 58 so that every loop scene meets every
weapon it can get) and every daily mission headless with the level bot, over several seeds, at base upgrades
and at the upgrades a saving player would have reached (a campaign from level 1 in which the bot buys upgrades
of the next weapon in the hall, `--bot-upgrade`), in parallel over the cores. Writes a Markdown report, a CSV
table and an SVG chart.

    python3 tools/balance/balance.py [--game build/release/app/firepost] [--seeds 3] [--jobs N] [--out content]
"""

import argparse
import csv
import os
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

DESIGNED = range(1, 14)
LOOP = range(14, 59)
DAILY = range(1, 8)
DAILY_WEAPONS = [1, 1, 4, 2, 3, 1, 3]
ARMS_LEVEL = [1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3]
ARMS_LOOP = [1, 2, 3, 2, 3, 1, 3, 1, 2]
PRIMARY = ["lv0", "lv1-1", "lv1-2", "lv1-3", "lv2-1", "lv2-2", "lv2-3", "lv3-1", "lv3-2", "lv3-3", "lv4-1",
           "lv4-2", "lv4-3"]
SECONDARY = ["lv5-%d" % i for i in range(1, 6)] + ["lv6-%d" % i for i in range(1, 6)] + ["lv7-%d" % i for i in range(1, 6)]
WEAPON = {1: "gatling", 2: "sniper", 3: "launcher", 4: "scoped gatling"}


def scene_of(level):
    return PRIMARY[level - 1] if level <= 13 else SECONDARY[(level - 14) % 15]


def weapon_of(level):
    return ARMS_LEVEL[level - 1] if level <= 13 else ARMS_LOOP[((level - 14) // 5) % 9]


STATS = re.compile(r"^stats (.*)$")


def parse(trace):
    """Each battle of a run's trace: its end cause, result and numbers."""
    battles, cause = [], None
    for line in trace.splitlines():
        if line.startswith("end "):
            cause = line[4:]
        m = STATS.match(line)
        if m:
            fields = dict(kv.split("=", 1) for kv in m.group(1).split())
            fields["cause"] = cause
            battles.append(fields)
    return battles


def run(game, args, frames, data=None):
    with tempfile.TemporaryDirectory() as scratch:
        cmd = [game, "--headless", "--trace", "--data-dir", data or scratch, "--frames", str(frames)] + args
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=1800)
        return parse(out.stdout), out.returncode


def job_single(game, level, seed, daily=None):
    args = ["--seed", str(seed), "--autoplay", "1"]
    if daily:
        args += ["--level", "2", "--daily", str(daily)]
    else:
        args += ["--level", str(level)]
    battles, rc = run(game, args, 60 * 60 * 6)
    key = ("daily", daily) if daily else ("level", level)
    return [(key, "base", seed, b) for b in battles[:1]] or [(key, "base", seed, {"result": "none", "cause": "no-run"})]


def job_campaign(game, seed, last):
    """One player from level 1 on, money and upgrades carried in one data folder. The game is started again
    where it stopped (the stored level) whenever a run ends early, so one stuck screen does not end the
    campaign."""
    rows, level = [], 1
    with tempfile.TemporaryDirectory() as data:
        for _ in range(3 * last):
            battles, rc = run(game, ["--seed", str(seed), "--autoplay", str(last - level + 1), "--bot-upgrade"],
                              60 * 60 * 6, data)
            rows += [(("level", int(b["level"])), "saver", seed, b) for b in battles]
            wins = [int(b["level"]) for b in battles if b.get("result") == "win"]
            if wins:
                level = max(wins) + 1
            if level > last or not battles:
                break
    return rows


def summarise(rows):
    table = {}
    for key, mode, seed, b in rows:
        table.setdefault((key, mode), []).append(b)
    out = []
    for (key, mode), bs in sorted(table.items(), key=lambda kv: (kv[0][0][0] != "level", kv[0][0][1], kv[0][1])):
        wins = [b for b in bs if b.get("result") == "win"]
        times = [float(b["time"]) for b in bs if "time" in b]
        health = [float(b["health"]) for b in bs if "health" in b]
        shots = [int(b["shots"]) for b in bs if "shots" in b]
        damage = [int(b["damage"]) for b in bs if "damage" in b]
        allowance = max((int(b.get("allowance", 0)) for b in bs), default=0)
        kind, n = key
        out.append({
            "what": ("DAILY MISSION #%d" % n) if kind == "daily" else "level %d" % n,
            "scene": ("DAILY MISSION #%d" % n) if kind == "daily" else scene_of(n),
            "weapon": WEAPON[DAILY_WEAPONS[n - 1] if kind == "daily" else weapon_of(n)],
            "upgrades": mode, "runs": len(bs), "win_rate": len(wins) / len(bs) if bs else 0,
            "by_quota": all(b.get("cause") in ("quota", "tenth-kill", "time-up") for b in wins) if wins else False,
            "causes": ",".join(sorted({b.get("cause") or "?" for b in bs})),
            "median_time": statistics.median(times) if times else 0,
            "shots": statistics.median(shots) if shots else 0, "allowance": allowance,
            "damage": statistics.median(damage) if damage else 0,
            "health_left": statistics.median(health) if health else 0,
        })
    return out


def svg(rows, path):
    base = [r for r in rows if r["upgrades"] == "base"]
    w, h, pad = max(600, 14 * len(base) + 80), 320, 40
    bar = (w - 2 * pad) / max(1, len(base))
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="10">' % (w, h),
             '<rect width="100%" height="100%" fill="white"/>',
             '<text x="%d" y="16" font-size="13">Win rate (bars) and health left (line) per level, base upgrades</text>' % pad]
    line = []
    for i, r in enumerate(base):
        x = pad + i * bar
        bh = r["win_rate"] * (h - 2 * pad)
        parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#7aa6d8"/>' % (x + 1, h - pad - bh, bar - 2, bh))
        line.append("%.1f,%.1f" % (x + bar / 2, h - pad - r["health_left"] * (h - 2 * pad)))
        if i % 5 == 0:
            parts.append('<text x="%.1f" y="%d">%s</text>' % (x, h - pad + 14, r["what"].replace("level ", "").replace("DAILY MISSION ", "D")))
    parts.append('<polyline points="%s" fill="none" stroke="#c0392b" stroke-width="2"/>' % " ".join(line))
    parts.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="black"/>' % (pad, h - pad, w - pad, h - pad))
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


# Why a level misses a goal on purpose.
NOTES = {"level 1": "lv0 is the first scene a new player sees and is kept as shipped: two kills in the open, "
                    "the approach included, take just under 10 s"}


def markdown(rows, seeds, path):
    def goal(r):
        misses = []
        designed = r["what"].startswith("DAILY") or int(r["what"].split()[1]) <= 13
        if designed and r["upgrades"] == "base" and r["win_rate"] < 1:
            misses.append("not won in every seed")
        if not designed and r["upgrades"] == "saver" and r["win_rate"] < 1:
            misses.append("not won every time at the saving player's upgrades")
        if r["win_rate"] > 0 and not r["by_quota"]:
            misses.append("won by the time limit")
        if r["win_rate"] > 0 and r["median_time"] < 10:
            misses.append("under 10 s")
        if r["median_time"] > 180:
            misses.append("over 3 min")
        return "; ".join(misses) or "met"
    lines = ["# Balance report", "",
             "Generated by `python3 tools/balance/balance.py` (the level bot, headless, seeds 1 to %d). `base`: a new "
             "player's upgrades; `saver`: a campaign from level 1 in which the bot buys upgrades of the next weapon "
             "in the hall. Time is seconds from the scene's start to the result; shots are against the allowance "
             "(0: unlimited); damage is what the post took, health the fraction left at the end." % seeds, "",
             "| level | scene | weapon | upgrades | runs | win rate | ended by | median time (s) | shots / allowance | damage | health left | goals |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        lines.append("| %s | %s | %s | %s | %d | %.0f%% | %s | %.1f | %g / %d | %g | %.2f | %s |" % (
            r["what"], r["scene"], r["weapon"], r["upgrades"], r["runs"], 100 * r["win_rate"], r["causes"],
            r["median_time"], r["shots"], r["allowance"], r["damage"], r["health_left"], goal(r)))
    missed = [(r, goal(r)) for r in rows if goal(r) != "met"]
    designed = [r for r in rows if r["upgrades"] == "base" and not r["what"].startswith("DAILY")
                and int(r["what"].split()[1]) <= 13]
    lines[4:4] = ["## Goals", "",
                  "- designed levels and daily missions won at base upgrades in every seed, by their quotas: %s" % (
                      "met" if all(r["win_rate"] == 1 and r["by_quota"] for r in rows if r["upgrades"] == "base"
                                   and (r["what"].startswith("DAILY") or int(r["what"].split()[1]) <= 13)) else "missed (see the table)"),
                  "- loop levels won at the saving player's upgrades: %d of %d" % (
                      sum(1 for r in rows if r["upgrades"] == "saver" and r["what"].startswith("level")
                          and int(r["what"].split()[1]) >= 14 and r["win_rate"] == 1),
                      sum(1 for r in rows if r["upgrades"] == "saver" and r["what"].startswith("level")
                          and int(r["what"].split()[1]) >= 14)),
                  "- health left on the designed levels at base upgrades, level by level: " +
                  ", ".join("%.2f" % r["health_left"] for r in designed),
                  "- levels missing a goal: " + (", ".join("%s (%s, %s)" % (r["what"], r["upgrades"], g) for r, g in missed) or "none"),
                  ""]
    for what, why in NOTES.items():
        if any(r["what"] == what for r, _ in missed):
            lines.insert(lines.index("| level | scene | weapon | upgrades | runs | win rate | ended by | median time (s) | shots / allowance | damage | health left | goals |"),
                         "Note: %s: %s.\n" % (what, why))
    lines += ["", "![win rate and health left](balance.svg)", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default="build/release/app/firepost")
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--out", default="content")
    ap.add_argument("--no-campaign", action="store_true", help="skip the saving player's campaign")
    a = ap.parse_args()
    futures = []
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for seed in range(1, a.seeds + 1):
            if not a.no_campaign:
                futures.append(pool.submit(job_campaign, a.game, seed, max(LOOP)))
            for n in list(DESIGNED) + list(LOOP):
                futures.append(pool.submit(job_single, a.game, n, seed))
            for d in DAILY:
                futures.append(pool.submit(job_single, a.game, 0, seed, d))
        rows = [r for f in futures for r in f.result()]
    table = summarise(rows)
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "balance.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(table[0].keys()))
        w.writeheader()
        w.writerows(table)
    svg(table, os.path.join(a.out, "balance.svg"))
    markdown(table, a.seeds, os.path.join(a.out, "BALANCE.md"))
    print("wrote %s/BALANCE.md, balance.csv, balance.svg (%d rows)" % (a.out, len(table)))


if __name__ == "__main__":
    sys.exit(main())
