#!/usr/bin/env bash
# A Debian source package, unpacked once (Debian's patches applied) into a cache outside the clone, keyed by its
# version: the libraries that both the desktop and the browser build compile themselves, so that the two get the
# same code with the same flags (cmake/portable_libm.cmake, cmake/bullet.cmake). Prints the tree's path on its
# last line. Exits 3, saying why, when the source cannot be had here.
# Usage: scripts/debian_source.sh PACKAGE
set -euo pipefail
cd "$(dirname "$0")/.."
package=$1
say() { echo "firepost-sources: $*" >&2; }
source scripts/apt_install.sh
apt_install firepost-sources dpkg-dev xz-utils || { say "cannot install dpkg-dev (apt-get failed)"; exit 3; }

version() { apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }
cache=${FIREPOST_SOURCE_CACHE:-$HOME/.cache/firepost-sources}
ver=$(version)
if [ -z "$ver" ]; then
  # A tree fetched before is used as it is, without asking the network.
  found=$(find "$cache" -maxdepth 1 -name "$package-*" -type d 2>/dev/null | sort -V | tail -1)
  if [ -n "$found" ] && [ -f "$found/.done" ]; then
    echo "$found"
    exit 0
  fi
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  say "adding deb-src entries for $codename"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/firepost-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
  ver=$(version)
  [ -n "$ver" ] || { say "no source package for $package (apt-cache showsrc found none)"; exit 3; }
fi
tree=$cache/$package-${ver//[:~+]/_}
if [ ! -f "$tree/.done" ]; then
  say "fetching $package $ver's sources into $tree (once)"
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/fetch.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  if ! (cd "$work" && apt-get source -qq "$package=$ver" >/dev/null 2>&1); then
    say "apt-get source $package=$ver failed"
    exit 3
  fi
  rm -rf "$tree"
  mv "$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "$package*" | head -1)" "$tree"
  touch "$tree/.done"
fi
echo "$tree"
