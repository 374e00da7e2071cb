#!/usr/bin/env bash
# Installs what the build needs (Debian packages, only those missing) and configures + builds a preset.
# Usage: scripts/setup.sh PRESET [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config ccache dpkg-dev xz-utils libsqlite3-dev nlohmann-json3-dev
  libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libsdl2-ttf-dev fonts-dejavu-core libstb-dev xvfb xauth libgl1-mesa-dri
  python3 librsvg2-bin)
[ "${1:-}" = clang ] && packages+=(clang)
source scripts/apt_install.sh
apt_install firepost "${packages[@]}"

# The icon set the committed pictures are made from, for the test that regenerates them (which skips, saying
# so, where it could not be installed).
scripts/art_deps.sh || echo "firepost: the icon set is not installed; the pictures' regeneration test will skip" >&2

preset="$1"
shift
cmake --preset "$preset" >/dev/null
jobs=$(nproc)
if (($#)); then
  cmake --build --preset "$preset" --parallel "$jobs" --target "$@"
else
  cmake --build --preset "$preset" --parallel "$jobs"
fi
