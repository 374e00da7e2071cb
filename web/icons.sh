#!/usr/bin/env bash
# The page's home-screen icons: web/page/icon.svg rasterised by librsvg's rsvg-convert (Debian's librsvg2-bin) at
# the sizes the manifest names. Same SVG and same librsvg, same bytes.
# Usage: web/icons.sh            writes web/page/icon-192.png and icon-512.png
#        web/icons.sh --check    exits 1 when the committed PNGs differ from the SVG's rasterisation (skips, saying
#                                why, without rsvg-convert or with another version of it than the one they came from)
set -euo pipefail
cd "$(dirname "$0")/page"
# The librsvg the committed icons were made with; another version may place an edge pixel differently.
made_with=2.54.7
sizes=(192 512)
if [ "${1:-}" = --check ]; then
  have=$(rsvg-convert --version 2>/dev/null | awk '{print $NF}') || true
  if [ "$have" != "$made_with" ]; then
    echo "web icons: not checked: rsvg-convert ${have:-is missing} (the icons were made with $made_with)"
    exit 0
  fi
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" -f png -o "$scratch/icon-$size.png" icon.svg
    cmp -s "$scratch/icon-$size.png" "icon-$size.png" || { echo "web icons: icon-$size.png is not icon.svg's picture (run web/icons.sh)"; exit 1; }
  done
  exit 0
fi
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" -f png -o "icon-$size.png" icon.svg
done
