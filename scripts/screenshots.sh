#!/usr/bin/env bash
# Regenerates the README's pictures of the game: the first level in battle, the hall, the sniper's scope, a
# missile's blast, and the screens the window tests check (the win view, the defeat view, the armory, the base,
# the bonus offer, the strike button), the kill camera and the settings panel.
# Runs the game in a window under a private Xvfb server (Mesa's software renderer) with the fixed frame time,
# so the pictures depend on nothing but the code and the content.
# Usage: scripts/screenshots.sh [OUT_DIR]   (default docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
mkdir -p "$out"
scripts/setup.sh release firepost firepost-prefs test_frontend >&2
game=build/release/app/firepost
prefs=build/release/tools/prefs/firepost-prefs

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$data"' EXIT
data=$(mktemp -d)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# The first level, some seconds into the battle as the level bot plays it.
"$game" --data-dir "$data/level" --fixed-step --autoplay 1 --frames 400 --screenshot "$out/level1.png"
# The hall, once the first level is won.
mkdir -p "$data/hall"
"$prefs" --data-dir "$data/hall" set CurLevel 2 >/dev/null
"$game" --data-dir "$data/hall" --fixed-step --frames 240 --screenshot "$out/hall.png"
# The sniper's scope zoomed in on level 8, and a launcher missile's fireball on level 11, as the bot plays them.
"$game" --data-dir "$data/zoom" --fixed-step --autoplay 1 --level 8 --frames 250 --screenshot "$out/sniper_zoom.png"
"$game" --data-dir "$data/blast" --fixed-step --autoplay 1 --level 11 --frames 331 --screenshot "$out/blast.png"
# The kill camera following a sniper shot at the gangster on level 10, and the settings panel opened in the hall.
"$game" --data-dir "$data/kill" --fixed-step --autoplay 1 --level 10 --frames 486 --screenshot "$out/kill_camera.png"
mkdir -p "$data/settings"
"$prefs" --data-dir "$data/settings" set CurLevel 2 >/dev/null
echo "3.5 click Canvas/Controls/SettingButton" >"$data/settings.txt"
"$game" --data-dir "$data/settings" --fixed-step --frames 260 --script "$data/settings.txt" --screenshot "$out/settings.png"
# The screens, as tests/frontend/screens_test.cpp reaches and checks them.
screens="$data/screens"
mkdir -p "$screens"
FIREPOST_SCREENS_DIR="$screens" build/release/tests/test_frontend --gtest_filter='Screens.*' >&2
for name in win defeat armory base bonus battle4; do cp "$screens/$name.png" "$out/$name.png"; done
echo "pictures in $out/: level1.png hall.png sniper_zoom.png blast.png kill_camera.png settings.png win.png defeat.png armory.png base.png bonus.png battle4.png"
