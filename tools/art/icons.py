#!/usr/bin/env python3
"""Makes the icon pictures under content/Image/ from the Game Icons set (CC BY 3.0) and writes CREDITS.md there.

Each icon is one glyph of the set, filled with its colour over a dark outline (so it reads on sky and on panels
alike), optionally on a disc or a tile, written as SVG and rasterised by librsvg's rsvg-convert. The set comes
from npm at the version pinned below, installed under build/art-deps/ by scripts/art_deps.sh; rsvg-convert
comes from Debian (librsvg2-bin). Same inputs, same bytes: tests/tools/generated_content_test.py checks it.

Run from the repository root: tools/art/icons.py [--out DIR]
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile

ICON_SET = "@iconify-json/game-icons"
ICON_SET_VERSION = "1.2.4"
# The set's icons.json at that version: a package that differs (a republished version, a damaged download) is
# refused rather than drawn from.
ICON_SET_SHA256 = "b948029964d549d0ae3b17afead9c9d6f019ddcbdc34f52cb915dc460575c4cd"
# The librsvg the committed icons were rasterised with (Debian bookworm's librsvg2-bin); another version may
# place an edge pixel differently.
RSVG_VERSION = "2.54.7"
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGE = os.path.join(ROOT, "build", "art-deps", "node_modules", "@iconify-json", "game-icons")

OUTLINE = "#15181e"

# name: (glyph, width, height, colour, backing). The backing is None, ("disc", colour) or ("tile", colour).
ICONS = {
    # Battle display
    "hud_missile": ("rocket", 128, 128, "#ff8a24", None),
    # The strike button itself: a dim rocket on its disc, seen through the cooldown's shade until it is ready.
    "hud_strike_idle": ("rocket", 128, 128, "#5c6470", ("disc", "#1f242e")),
    "hud_finger": ("pointing", 128, 128, "#ffffff", None),
    "hud_ammo": ("bullets", 96, 96, "#ffd24a", None),
    "hud_video": ("film-strip", 64, 64, "#ffffff", ("disc", "#2f8ee8")),
    "hud_fail": ("skull-crossed-bones", 192, 192, "#ff5a4a", ("disc", "#3a1e22")),
    "hud_coin": ("two-coins", 96, 96, "#ffd24a", None),
    "hud_points": ("cog", 96, 96, "#6cc8ff", None),
    # Bonus cards and the tournament's chest
    "buff_power": ("biceps", 160, 160, "#ff6a4a", ("disc", "#3b2430")),
    "buff_ammo": ("ammo-box", 160, 160, "#ffd24a", ("disc", "#3a3424")),
    "buff_ice": ("snowflake-1", 160, 160, "#8fe4ff", ("disc", "#1e3448")),
    "buff_thunder": ("power-lightning", 160, 160, "#ffe04a", ("disc", "#2c2a48")),
    "chest1": ("open-treasure-chest", 280, 220, "#ffc830", None),
    "chest2": ("open-treasure-chest", 280, 220, "#d8dde6", None),
    "chest3": ("open-treasure-chest", 280, 220, "#d98a4a", None),
    "chest4": ("locked-chest", 280, 220, "#a8835a", None),
    "RacePlane": ("jet-fighter", 96, 96, "#e8eef6", None),
    # Hall
    "hall_skull": ("skull-crossed-bones", 96, 96, "#ff5a4a", None),
    "hall_finger": ("pointing", 128, 128, "#ffffff", None),
    "hall_coin": ("two-coins", 96, 96, "#ffd24a", None),
    "hall_equipped": ("check-mark", 64, 64, "#6ee887", ("disc", "#1d3a26")),
    "hall_settings": ("cog", 64, 64, "#ffffff", None),
    "race_trophy": ("laurels-trophy", 160, 160, "#ffc830", None),
    # The tournament's rank badges (first, second, third)
    "btn7_xz1": ("medal", 64, 64, "#ffc830", None),
    "btn7_xz2": ("medal", 64, 64, "#d8dde6", None),
    "btn7_xz3": ("medal", 64, 64, "#d98a4a", None),
}

# The win view's needle over the multiplier bar: a pointer above a thin bar, both outlined.
NEEDLE = ("hud_needle", 40, 96)

# The weapon choice's frame around the chosen weapon.
FRAME = ("hall_selected_frame", 216, 216)

# A locked hall tab: the tab's own grey with a padlock in its corner, clear of its centred caption.
TAB_LOCKED = ("hall_tab_locked", 240, 110)

LICENCE = "CC BY 3.0 (https://creativecommons.org/licenses/by/3.0/)"


def rsvg_version():
    """The installed rsvg-convert's version, or None when there is none."""
    try:
        out = subprocess.run(["rsvg-convert", "--version"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return out.split()[-1] if out.split() else ""


def load_set():
    meta = os.path.join(PACKAGE, "package.json")
    try:
        with open(meta) as f:
            version = json.load(f)["version"]
        with open(os.path.join(PACKAGE, "icons.json"), "rb") as f:
            data = f.read()
    except OSError as e:
        sys.exit(f"icons.py: {ICON_SET} is not installed ({e}); run scripts/art_deps.sh")
    if version != ICON_SET_VERSION:
        sys.exit(f"icons.py: {ICON_SET} is {version}, the pictures are made with {ICON_SET_VERSION}; "
                 "run scripts/art_deps.sh")
    if hashlib.sha256(data).hexdigest() != ICON_SET_SHA256:
        sys.exit(f"icons.py: {ICON_SET} {version} under {PACKAGE} is not the one the pictures are made with "
                 "(its icons.json differs); remove build/art-deps and run scripts/art_deps.sh")
    return json.loads(data)


def glyph(icons, name, x, y, size, colour):
    body = icons["icons"][name]["body"]
    box = icons.get("width", 512)
    outline = body.replace("currentColor", OUTLINE)
    stroke = box * 0.055
    return (f'<svg x="{x}" y="{y}" width="{size}" height="{size}" viewBox="0 0 {box} {box}" overflow="visible">'
            f'<g stroke="{OUTLINE}" stroke-width="{stroke:.1f}" stroke-linejoin="round">{outline}</g>'
            f'<g color="{colour}">{body}</g></svg>')


def icon_svg(icons, entry):
    name, w, h, colour, backing = entry
    parts = []
    size = min(w, h)
    if backing:
        kind, fill = backing
        if kind == "disc":
            parts.append(f'<circle cx="{w / 2}" cy="{h / 2}" r="{size / 2 - 1}" fill="{fill}"/>')
        else:
            parts.append(f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="{size * 0.14}" fill="{fill}"/>')
        size *= 0.68
    else:
        size *= 0.9
    parts.append(glyph(icons, name, (w - size) / 2, (h - size) / 2, size, colour))
    return w, h, parts


def tab_svg(icons):
    _, w, h = TAB_LOCKED
    # Above the caption's line, in the tab's top left corner.
    lock = 34
    return w, h, [f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="16" fill="#9a9aa0"/>',
                  f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="16" fill="none" stroke="#7c7c84" '
                  'stroke-width="3"/>', glyph(icons, "padlock", 10, 5, lock, "#f2f2f4")]


def needle_svg():
    _, w, h = NEEDLE
    shape = (f'<path d="M4 4 H{w - 4} L{w / 2} 30 Z"/><rect x="{w / 2 - 4}" y="24" width="8" height="{h - 28}" '
             'rx="3"/>')
    return w, h, [f'<g fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round">{shape}</g>',
                  f'<g fill="#ffffff">{shape}</g>']


def frame_svg():
    _, w, h = FRAME
    return w, h, [f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="22" fill="none" stroke="{OUTLINE}" '
                  'stroke-width="12"/>', f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="22" fill="none" '
                  'stroke="#ffc830" stroke-width="7"/>']


def rasterise(w, h, parts, path, scratch):
    svg = os.path.join(scratch, os.path.basename(path) + ".svg")
    with open(svg, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
                + "".join(parts) + "</svg>")
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", path, svg], check=True)


def credits(out):
    lines = ["# Pictures: where each comes from", "",
             "Generated files: `tools/art/icons.py` writes this list and the icons, `tools/art/ui_pictures.py` "
             "the drawn pictures. Do not edit them by hand; change the tools and run them.", "",
             f"Icons from the Game Icons set (https://game-icons.net, {ICON_SET} {ICON_SET_VERSION} on npm), "
             f"licence {LICENCE}; recoloured, outlined and rasterised by `tools/art/icons.py`:", "",
             "| picture | icon | authors |", "|---|---|---|"]
    icons = dict((n, s[0]) for n, s in ICONS.items())
    icons[TAB_LOCKED[0]] = "padlock"
    for name in sorted(icons):
        lines.append(f"| `{name}.png` | {icons[name]} | Lorc, Delapouite and contributors (game-icons.net) |")
    lines += ["", f"Drawn for this game by `tools/art/icons.py` from its own shapes: `{NEEDLE[0]}.png`, `{FRAME[0]}.png`.",
              "", "Drawn for this game by `tools/art/ui_pictures.py` from its own shapes (weapons, aircraft, the "
              "switch, the rivals' heads, the hall's map): no outside source; they ship under the game's own terms.",
              ""]
    with open(os.path.join(out, "CREDITS.md"), "w") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "content", "Image"))
    out = parser.parse_args().out
    icons = load_set()
    version = rsvg_version()
    if version is None:
        sys.exit("icons.py: rsvg-convert is not installed; run scripts/art_deps.sh")
    if version != RSVG_VERSION:
        print(f"icons.py: warning: rsvg-convert {version}, the committed icons are made with {RSVG_VERSION}; "
              "some pixels may differ", file=sys.stderr)
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, entry in sorted(ICONS.items()):
            rasterise(*icon_svg(icons, entry), os.path.join(out, name + ".png"), scratch)
        rasterise(*tab_svg(icons), os.path.join(out, TAB_LOCKED[0] + ".png"), scratch)
        rasterise(*needle_svg(), os.path.join(out, NEEDLE[0] + ".png"), scratch)
        rasterise(*frame_svg(), os.path.join(out, FRAME[0] + ".png"), scratch)
    credits(out)
    print(f"icons: {len(ICONS) + 3} pictures and CREDITS.md in {out}")


if __name__ == "__main__":
    main()
