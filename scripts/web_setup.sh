#!/usr/bin/env bash
# The browser build's toolchain and libraries: Debian's emscripten, and SQLite and GoogleTest compiled with it
# from Debian's own sources (Bullet and the maths functions are compiled by the build itself, the same way as
# on the desktop: cmake/bullet.cmake) into a prefix cached outside the clone (keyed by the versions, so a second
# run and CI's later runs reuse it). Prints the prefix on its last line.
# Usage: scripts/web_setup.sh [--browser]   (--browser also installs Chromium and puppeteer-core for the page's tests)
# Exits 3, saying why, when something cannot be installed here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

say() { echo "firepost-web: $*" >&2; }
source scripts/apt_install.sh

packages=(emscripten binaryen dpkg-dev tcl libstb-dev libglm-dev nlohmann-json3-dev libgtest-dev fonts-dejavu-core
  ninja-build cmake ccache)
[ "${1:-}" = --browser ] && packages+=(chromium)
if ! apt_install firepost-web "${packages[@]}"; then
  say "cannot install what the browser build needs (apt-get install failed)"
  exit 3
fi

version_of() { dpkg-query -W -f='${Version}' "$1"; }
emver=$(version_of emscripten)
cache=${FIREPOST_WEB_CACHE:-$HOME/.cache/firepost-web}
# Debian's SQLite sources, fetched once the same way as the libraries the build compiles itself.
if ! sqlite_src=$(scripts/debian_source.sh sqlite3); then
  say "no SQLite sources (scripts/debian_source.sh says why above)"
  exit 3
fi
sqlitever=${sqlite_src##*/sqlite3-}
gtestver=$(version_of libgtest-dev)
# The recipe below is part of the key: changing how a library is built rebuilds it.
recipe=$(sed -n '/^# recipe:/,$p' "$0" | sha1sum | cut -c1-8)
prefix=$cache/prefix-em$emver-sqlite$sqlitever-gtest$gtestver-$recipe
prefix=${prefix//[:~+]/_}
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

# recipe: everything below builds the prefix.
say "building the web libraries into $prefix (once; a few minutes)"
work=$(mktemp -d "$cache/build.XXXXXX" 2>/dev/null || { mkdir -p "$cache"; mktemp -d "$cache/build.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
export EM_CACHE_LOCKED=1
jobs=${FIREPOST_WEB_JOBS:-$(nproc)}
((jobs > 4)) && jobs=4
cflags="-O2"

# SQLite: the amalgamation made from Debian's source tree (it needs tclsh), compiled for one thread; the browser
# has no shared memory for WAL's index, so the store picks its journal mode at run time.
src=$sqlite_src
mkdir -p "$work/sqlite-build"
(cd "$work/sqlite-build" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null 2>&1) ||
  { say "cannot make the SQLite amalgamation"; exit 3; }
emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
  -c "$work/sqlite-build/sqlite3.c" -o "$work/sqlite-build/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite-build/sqlite3.o"
cp "$work/sqlite-build/sqlite3.h" "$work/sqlite-build/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
  cp "$work/sqlite-build/sqlite3.h" "$prefix/include/"

# GoogleTest from the sources libgtest-dev ships, for the test suites that run in node.
emcmake cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$cflags -sDISABLE_EXCEPTION_CATCHING=0" -DBUILD_GMOCK=ON \
  -Dgtest_disable_pthreads=ON >/dev/null
cmake --build "$work/gtest-build" --parallel "$jobs" >/dev/null
cmake --install "$work/gtest-build" >/dev/null

touch "$prefix/.done"
say "web libraries ready"
echo "$prefix"
