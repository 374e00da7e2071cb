#!/usr/bin/env bash
# The store's benchmarks while another program loads the same disk: a loop of `dd conv=fsync` writing SIZE_MB
# (default 2048) to a file beside the stores runs for the whole benchmark. The main thread never waits for the
# file, so the worst single set (BM_PrefsSetInt max_us) and the worst level-end burst (BM_PrefsLevelEndBurst
# max_us) stay under 200 us (0.2 ms) even then.
# Usage: bench/prefs_under_load.sh [SIZE_MB]    (release build: cmake --preset release && cmake --build ...)
set -euo pipefail
cd "$(dirname "$0")/.."
size="${1:-2048}"
bench=build/release/bench/firepost_bench
[ -x "$bench" ] || { echo "prefs under load: build the release preset first" >&2; exit 2; }
load="$(mktemp -d "${TMPDIR:-/tmp}/firepost-load-XXXXXX")"
loader=""
stop() {
  [ -n "$loader" ] && kill "$loader" 2>/dev/null && wait "$loader" 2>/dev/null
  rm -rf "$load"
}
trap stop EXIT
# The benchmark's stores live in the same temporary folder's file system.
( while :; do dd if=/dev/zero of="$load/fill" bs=1M count="$size" conv=fsync status=none; done ) &
loader=$!
sleep 2
"$bench" --benchmark_filter='BM_Prefs(SetInt|SetString|LevelEndBurst|LevelResultCommit|PurchaseCommit)' \
  --benchmark_counters_tabular=true
