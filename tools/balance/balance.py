#!/usr/bin/env python3
"""The balance report: plays every level (designed 1 to 13, loop 14 to 58 so that every loop scene meets every
weapon it can get) and every daily mission headless with the level bot, over several seeds, at base upgrades
(each level alone, from a fresh player's data) and at the upgrades a saving player reaches (one campaign per
seed from level 1 on, in one data folder, the bot buying upgrades of the next weapon in the hall with
`--bot-upgrade`, so money and upgrades carry from level to level), in parallel over the cores. Writes a
Markdown report, a CSV table and an SVG chart, and checks the content's goals.

    python3 tools/balance/balance.py [--game build/ci/app/firepost] [--seeds 5] [--jobs N] [--out content]
                                     [--bench build/ci/bench/firepost_bench] [--content DIR]
"""

import argparse
import csv
import json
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
# The designed levels by chapter: the world map follows the last level of each.
CHAPTERS = [range(1, 5), range(5, 8), range(8, 11), range(11, 14)]
PRIMARY = ["lv0", "lv1-1", "lv1-2", "lv1-3", "lv2-1", "lv2-2", "lv2-3", "lv3-1", "lv3-2", "lv3-3", "lv4-1",
           "lv4-2", "lv4-3"]
SECONDARY = ["lv5-%d" % i for i in range(1, 6)] + ["lv6-%d" % i for i in range(1, 6)] + ["lv7-%d" % i for i in range(1, 6)]
WEAPON = {1: "gatling", 2: "sniper", 3: "launcher", 4: "scoped gatling"}
# Ways a battle ends that count as won by its quotas: a daily mission is won when its clock runs out.
BY_QUOTA = ("quota", "tenth-kill", "time-up")
SHORTEST, LONGEST = 10.0, 180.0
# Health left may drop this much from one level to the next inside a chapter ("falls gently").
GENTLE_DROP = 0.2
# Frames one run may take: a level alone, a whole campaign.
LEVEL_FRAMES = 60 * 60 * 6
CAMPAIGN_FRAMES = 60 * 60 * 120
FRAME_GOAL_MS = 0.2

STATS = re.compile(r"^stats (.*)$")


def scene_of(level):
    return PRIMARY[level - 1] if level <= 13 else SECONDARY[(level - 14) % 15]


def weapon_of(level):
    return ARMS_LEVEL[level - 1] if level <= 13 else ARMS_LOOP[((level - 14) // 5) % 9]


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


# Content folder the game reads instead of its own (--content), for trying a designer's copy.
CONTENT = []


def run(game, args, frames, data=None):
    """One run of the game: its battles, exit code and what the bot said when it stopped."""
    with tempfile.TemporaryDirectory() as scratch:
        cmd = [game, "--headless", "--trace", "--data-dir", data or scratch, "--frames", str(frames)] + CONTENT + args
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=1800)
        said = [line for line in out.stderr.splitlines() if line.startswith("bot: ")]
        return parse(out.stdout), out.returncode, said


# The preference tool beside the game's build (set by main): it marks the missile button's first-sight gift as
# taken before a level is played alone, as it is for a player who reached that level.
PREFS = []


def job_single(game, level, seed, daily=None):
    args = ["--seed", str(seed), "--autoplay", "1"]
    if daily:
        args += ["--level", "2", "--daily", str(daily)]
    else:
        args += ["--level", str(level)]
    with tempfile.TemporaryDirectory() as data:
        if PREFS:
            subprocess.run(PREFS + ["--data-dir", data, "set", "fire_finger_local", "1"], capture_output=True,
                           check=True, timeout=60)
        battles, rc, said = run(game, args, LEVEL_FRAMES, data)
    key = ("daily", daily) if daily else ("level", level)
    if battles:
        return [(key, "base", seed, battles[0])], []
    why = said[-1] if said else "no result (exit %d)" % rc
    return [(key, "base", seed, {"result": "stalled", "cause": "bot-stopped"})], [(key, "base", seed, why)]


def job_campaign(game, seed, last):
    """One saving player from level 1 to `last` in one data folder. Defeats are played again as a player would
    (the bot presses restart). Should the bot stop (stuck in a battle), the stop is counted as a lost attempt
    and the game is started again on the same data, where the player left it."""
    rows, stops, level = [], [], 1
    with tempfile.TemporaryDirectory() as data:
        for _ in range(3 * last):
            battles, rc, said = run(game, ["--seed", str(seed), "--autoplay", str(last - level + 1), "--bot-upgrade"],
                                    CAMPAIGN_FRAMES, data)
            rows += [(("level", int(b["level"])), "saver", seed, b) for b in battles]
            if battles:
                final = battles[-1]
                level = int(final["level"]) + (1 if final.get("result") == "win" else 0)
            if level > last:
                break
            if rc != 0 or said:
                why = said[-1] if said else "exit %d" % rc
                rows.append((("level", level), "saver", seed, {"result": "stalled", "cause": "bot-stopped"}))
                stops.append((("level", level), "saver", seed, why))
            elif not battles:
                stops.append((("level", level), "saver", seed, "no result (exit %d)" % rc))
                break
    return rows, stops


def summarise(rows):
    table = {}
    for key, mode, seed, b in rows:
        table.setdefault((key, mode), []).append((seed, b))
    out = []
    for (key, mode), runs in sorted(table.items(), key=lambda kv: (kv[0][0][0] != "level", kv[0][0][1], kv[0][1])):
        bs = [b for _, b in runs]
        wins = [b for b in bs if b.get("result") == "win"]
        win_times = [float(b["time"]) for b in wins if "time" in b]
        times = [float(b["time"]) for b in bs if "time" in b]
        health = [float(b["health"]) for b in bs if "health" in b]
        shots = [int(b["shots"]) for b in bs if "shots" in b]
        damage = [int(b["damage"]) for b in bs if "damage" in b]
        allowance = max((int(b.get("allowance", 0)) for b in bs), default=0)
        seeds = sorted({s for s, _ in runs})
        seeds_won = sorted({s for s, b in runs if b.get("result") == "win"})
        kind, n = key
        out.append({
            "what": ("DAILY MISSION #%d" % n) if kind == "daily" else "level %d" % n,
            "kind": "daily" if kind == "daily" else ("designed" if n <= 13 else "loop"),
            "number": n,
            "scene": ("DAILY MISSION #%d" % n) if kind == "daily" else scene_of(n),
            "weapon": WEAPON[DAILY_WEAPONS[n - 1] if kind == "daily" else weapon_of(n)],
            "upgrades": mode, "runs": len(bs), "seeds": len(seeds), "seeds_won": len(seeds_won),
            "win_rate": len(wins) / len(bs) if bs else 0,
            "by_quota": all(b.get("cause") in BY_QUOTA for b in wins) if wins else False,
            "causes": ",".join(sorted({b.get("cause") or "?" for b in bs})),
            "median_time": statistics.median(times) if times else 0,
            "shortest_win": min(win_times) if win_times else 0,
            "longest": max(times) if times else 0,
            "shots": statistics.median(shots) if shots else 0, "allowance": allowance,
            "damage": statistics.median(damage) if damage else 0,
            "health_left": statistics.median(health) if health else 0,
        })
    return out


def svg(rows, path):
    base = [r for r in rows if r["upgrades"] == "base"]
    saver = {r["what"]: r for r in rows if r["upgrades"] == "saver"}
    w, h, pad = max(600, 14 * len(base) + 80), 340, 40
    bar = (w - 2 * pad) / max(1, len(base))
    y = lambda v: h - pad - v * (h - 2 * pad)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="10">' % (w, h),
             '<rect width="100%" height="100%" fill="white"/>',
             '<text x="%d" y="16" font-size="13">Win rate at base upgrades (bars); health left at base (red) and for '
             'the saving player (green) per level</text>' % pad]
    base_line, saver_line = [], []
    for i, r in enumerate(base):
        x = pad + i * bar
        parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#7aa6d8"/>' % (
            x + 1, y(r["win_rate"]), bar - 2, r["win_rate"] * (h - 2 * pad)))
        base_line.append("%.1f,%.1f" % (x + bar / 2, y(r["health_left"])))
        if r["what"] in saver:
            saver_line.append("%.1f,%.1f" % (x + bar / 2, y(saver[r["what"]]["health_left"])))
        if i % 5 == 0 or r["kind"] == "daily":
            parts.append('<text x="%.1f" y="%d">%s</text>' % (x, h - pad + 14 + (10 if r["kind"] == "daily" else 0),
                         r["what"].replace("level ", "").replace("DAILY MISSION #", "D")))
    for tick in (0, 0.5, 1):
        parts.append('<text x="4" y="%.1f">%g</text>' % (y(tick) + 3, tick))
    parts.append('<polyline points="%s" fill="none" stroke="#c0392b" stroke-width="2"/>' % " ".join(base_line))
    parts.append('<polyline points="%s" fill="none" stroke="#27ae60" stroke-width="2" stroke-dasharray="4 2"/>' % " ".join(saver_line))
    parts.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="black"/>' % (pad, h - pad, w - pad, h - pad))
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


# Why a level misses a goal on purpose.
NOTES = {"level 1": "lv0 is the first scene a new player sees and is kept as shipped: two kills in the open, "
                    "the approach included, take just under 10 s"}


def misses(r):
    """The goals row r misses, each as a short text."""
    out = []
    must_win = (r["kind"] in ("designed", "daily") and r["upgrades"] == "base") or \
               (r["kind"] == "loop" and r["upgrades"] == "saver")
    if must_win and r["seeds_won"] < r["seeds"]:
        out.append("not won in every seed (%d of %d)" % (r["seeds_won"], r["seeds"]))
    elif must_win and r["win_rate"] < 1:
        out.append("lost %d of %d attempts" % (round(r["runs"] * (1 - r["win_rate"])), r["runs"]))
    if r["win_rate"] > 0 and not r["by_quota"]:
        out.append("won by the time limit")
    if r["win_rate"] > 0 and r["shortest_win"] < SHORTEST:
        out.append("won in %.1f s (under %g s)" % (r["shortest_win"], SHORTEST))
    if r["longest"] > LONGEST:
        out.append("lasted %.0f s (over %g s)" % (r["longest"], LONGEST))
    return out


def health_goal(rows):
    """Health left on the designed levels at base upgrades, chapter by chapter, and where it does not fall
    gently across a chapter or does not rise again when the next chapter starts, with the damage behind it;
    each problem with the label of the level it is charged to."""
    base = {r["number"]: r for r in rows if r["kind"] == "designed" and r["upgrades"] == "base"}
    health = {n: r["health_left"] for n, r in base.items()}

    def label(n):
        return "level %d (%s, %s)" % (n, base[n]["scene"], base[n]["weapon"])

    lines, problems = [], []
    for i, chapter in enumerate(CHAPTERS):
        values = [health.get(n) for n in chapter]
        lines.append("chapter %d (levels %d-%d): %s" % (i + 1, chapter[0], chapter[-1],
                     ", ".join("%.2f" % v if v is not None else "?" for v in values)))
        for a, b in zip(chapter, chapter[1:]):
            if a in health and b in health and round(health[a] - health[b], 2) > GENTLE_DROP:
                problems.append((label(b), "%s leaves %.2f after %.2f on level %d, a drop of more than %g: the post "
                                 "takes %g damage there against %g" % (label(b), health[b], health[a], a, GENTLE_DROP,
                                                                       base[b]["damage"], base[a]["damage"])))
        previous = CHAPTERS[i - 1][-1] if i > 0 else None
        if previous in health and chapter[0] in health and round(health[chapter[0]] - health[previous], 2) < 0:
            problems.append((label(chapter[0]), "%s opens a chapter with %.2f, less than level %d's %.2f: the post "
                             "takes %g damage there against %g" % (label(chapter[0]), health[chapter[0]], previous,
                                                                   health[previous], base[chapter[0]]["damage"],
                                                                   base[previous]["damage"])))
        if all(n in health for n in chapter) and max(health[n] for n in chapter) - min(health[n] for n in chapter) < 0.02:
            problems.append(("chapter %d" % (i + 1), "chapter %d does not get harder: %.2f left on every level, the "
                             "post takes %s damage" % (i + 1, health[chapter[0]],
                                                       ", ".join("%g" % base[n]["damage"] for n in chapter))))
    return lines, problems


def bench(binary):
    """Battle frame times of the heaviest shipped scenes (microseconds), from the benchmark binary."""
    if not binary or not os.path.exists(binary):
        return None
    out = subprocess.run([binary, "--benchmark_filter=BM_ShippedBattleFrame", "--benchmark_format=json",
                          "--benchmark_min_time=0.2"], capture_output=True, text=True, timeout=900)
    if out.returncode != 0:
        return None
    results = []
    for b in json.loads(out.stdout).get("benchmarks", []):
        per = {"us": 1, "ms": 1000, "ns": 0.001}.get(b.get("time_unit", "us"), 1)
        results.append((b.get("label", b["name"]), b["real_time"] * per, int(b.get("units", 0))))
    return results


def markdown(rows, stops, seeds, frames, path):
    lines = ["# Balance report", "",
             "Generated by `python3 tools/balance/balance.py --seeds %d` (the level bot, headless, seeds 1 to %d). "
             "`base`: each level played alone by a new player (base upgrades, the starting money, the missile button's "
             "one-time gift of two strikes already taken). `saver`: one "
             "campaign per seed from level 1 to level %d in one data folder, the bot buying upgrades of the next "
             "level's weapon in the hall whenever its money allows, so money and upgrades carry from level to level; "
             "a lost level is played again, and counts as an attempt. Time is seconds from the scene's start to the "
             "result; shots are against the allowance (0: unlimited); damage is what the post took, health the "
             "fraction left at the end (medians over the attempts). The bot uses the assist strike whenever the "
             "HUD's missile button is ready and watches the rewarded video for a missile when none is left."
             % (seeds, seeds, max(LOOP)), ""]
    goals = ["## Goals", ""]
    must = [r for r in rows if r["upgrades"] == "base" and r["kind"] in ("designed", "daily")]
    bad = [r for r in must if r["seeds_won"] < r["seeds"] or r["win_rate"] < 1 or not r["by_quota"]]
    goals.append("- designed levels and daily missions won at base upgrades in every seed, by their quotas: %s" % (
        "met" if not bad else "missed by " + ", ".join(r["what"] for r in bad)))
    loop = [r for r in rows if r["upgrades"] == "saver" and r["kind"] == "loop"]
    goals.append("- loop levels won at the saving player's upgrades: %d of %d every time" % (
        sum(1 for r in loop if r["win_rate"] == 1), len(loop)))
    hlines, hproblems = health_goal(rows)
    goals.append("- health left on the designed levels at base upgrades falls gently across a chapter (at most %g "
                 "a level) and rises a little when the next chapter starts: %s" % (
                     GENTLE_DROP, "met" if not hproblems else "missed"))
    goals += ["  - " + l for l in hlines]
    goals += ["  - " + text for _, text in hproblems]
    short = [r for r in rows if r["win_rate"] > 0 and r["shortest_win"] < SHORTEST]
    long_ = [r for r in rows if r["longest"] > LONGEST]
    goals.append("- no level won in under %g s or lasting over %g s: %s" % (SHORTEST, LONGEST, "met" if not short and not long_ else
                 "missed by " + ", ".join(sorted({"%s (%s)" % (r["what"], r["upgrades"]) for r in short + long_}))))
    if frames is None:
        goals.append("- battle frame in the heaviest scenes under %g ms: not measured in this run (pass --bench)" % FRAME_GOAL_MS)
    else:
        worst = max(frames, key=lambda f: f[1]) if frames else None
        goals.append("- battle frame in the heaviest scenes under %g ms (`BM_ShippedBattleFrame`): %s; %s" % (
            FRAME_GOAL_MS, "met" if worst and worst[1] / 1000 < FRAME_GOAL_MS else "missed",
            ", ".join("%s %.3f ms (%d units)" % (label, us / 1000, units) for label, us, units in frames)))
    missed = [(r, misses(r)) for r in rows if misses(r)]
    # Every miss above, the per-level ones and the chapter-wide health ones, so that "none" means all goals met.
    summary = ["%s (%s): %s" % (r["what"], r["upgrades"], ", ".join(m)) for r, m in missed]
    summary += ["%s (base): health left does not fall gently" % who for who, _ in hproblems]
    goals.append("- levels missing a goal: " + ("; ".join(summary) or "none"))
    if stops:
        goals.append("- the bot stopped %d time(s):" % len(stops))
        goals += ["  - %s %s, seed %d: %s" % (key[0], key[1], seed, why) for key, mode, seed, why in stops]
    goals.append("")
    for what, why in NOTES.items():
        if any(r["what"] == what for r, _ in missed):
            goals += ["Note: %s: %s." % (what, why), ""]
    header = ("| level | scene | weapon | upgrades | attempts | seeds won | win rate | ended by | median time (s) | "
              "shortest win (s) | longest (s) | shots / allowance | damage | health left | goals |")
    table = [header, "|" + "---|" * (header.count("|") - 1)]
    for r in rows:
        table.append("| %s | %s | %s | %s | %d | %d / %d | %.0f%% | %s | %.1f | %.1f | %.1f | %g / %d | %g | %.2f | %s |" % (
            r["what"], r["scene"], r["weapon"], r["upgrades"], r["runs"], r["seeds_won"], r["seeds"],
            100 * r["win_rate"], r["causes"], r["median_time"], r["shortest_win"], r["longest"], r["shots"],
            r["allowance"], r["damage"], r["health_left"], "; ".join(misses(r)) or "met"))
    lines += goals + ["## Levels", ""] + table + ["", "![win rate and health left](balance.svg)", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default="build/ci/app/firepost")
    ap.add_argument("--bench", default=None, help="benchmark binary for the battle frame goal "
                    "(default: bench/firepost_bench beside the game's build)")
    ap.add_argument("--seeds", type=int, default=5)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--out", default="content")
    ap.add_argument("--no-campaign", action="store_true", help="skip the saving player's campaigns")
    ap.add_argument("--content", default=None, help="content folder to play instead of the game's own")
    a = ap.parse_args()
    if a.content:
        CONTENT[:] = ["--content-dir", a.content]
    prefs = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(a.game))), "tools", "prefs", "firepost-prefs")
    if os.path.exists(prefs):
        PREFS[:] = [prefs]
    else:
        print("note: %s not found: levels played alone get the missile button's first-sight gift" % prefs)
    bench_binary = a.bench or os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(a.game))), "bench",
                                           "firepost_bench")
    futures = []
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        # The campaigns are the longest jobs: start them first.
        if not a.no_campaign:
            for seed in range(1, a.seeds + 1):
                futures.append(pool.submit(job_campaign, a.game, seed, max(LOOP)))
        for seed in range(1, a.seeds + 1):
            for n in list(DESIGNED) + list(LOOP):
                futures.append(pool.submit(job_single, a.game, n, seed))
            for d in DAILY:
                futures.append(pool.submit(job_single, a.game, 0, seed, d))
        results = [f.result() for f in futures]
    rows = [r for rs, _ in results for r in rs]
    stops = [s for _, ss in results for s in ss]
    # Timed alone, after the games, so that the other jobs do not slow it.
    frames = bench(bench_binary)
    table = summarise(rows)
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "balance.csv"), "w", newline="") as f:
        fields = [k for k in table[0].keys() if k not in ("kind", "number")]
        w = csv.DictWriter(f, fieldnames=fields + ["goals"], extrasaction="ignore")
        w.writeheader()
        for r in table:
            w.writerow(dict(r, goals="; ".join(misses(r)) or "met"))
    svg(table, os.path.join(a.out, "balance.svg"))
    markdown(table, stops, a.seeds, frames, os.path.join(a.out, "BALANCE.md"))
    print("wrote %s/BALANCE.md, balance.csv, balance.svg (%d rows, %d bot stop(s))" % (a.out, len(table), len(stops)))


if __name__ == "__main__":
    sys.exit(main())
