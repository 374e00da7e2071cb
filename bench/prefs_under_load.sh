#!/usr/bin/env bash
# The store's benchmarks while another program loads the same disk: a loop of `dd conv=fsync` writing SIZE_MB
# (default 2048) to a file beside the stores runs for the whole benchmark. The main thread never waits for the
# file nor for the store's thread, so the worst single set (BM_PrefsSetInt/SetString max_us), the worst level-end
# burst (BM_PrefsLevelEndBurst max_us) and the worst result and purchase commits stay under 200 us (0.2 ms) even
# then.
#
# On a shared machine other programs take the processor from the benchmark now and then, and so do the kernel's
# disk workers on the processor that takes the disk's interrupts; `--cpus LIST` runs the benchmark (not the load)
# on those processors only (taskset), to see the store's own figure. The load average is printed before and after,
# with the processor time the machine's host took from this one meanwhile (steal, when it is a virtual machine).
# Usage: bench/prefs_under_load.sh [--cpus LIST] [SIZE_MB] [BENCHMARK OPTIONS...]
#        (release build first: cmake --preset release && cmake --build --preset release --target firepost_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
pin=()
if [ "${1:-}" = --cpus ]; then
  command -v taskset >/dev/null || { echo "prefs under load: --cpus needs taskset (util-linux)" >&2; exit 2; }
  pin=(taskset -c "$2")
  shift 2
fi
size=2048
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then size="$1"; shift; fi
bench=build/release/bench/firepost_bench
[ -x "$bench" ] || { echo "prefs under load: build the release preset first" >&2; exit 2; }
load="$(mktemp -d "${TMPDIR:-/tmp}/firepost-load-XXXXXX")"
loader=""
stop() {
  if [ -n "$loader" ]; then
    kill "$loader" 2>/dev/null || true
    wait "$loader" 2>/dev/null || true
  fi
  rm -rf "$load"
}
trap stop EXIT
# The benchmark's stores live in the same temporary folder's file system. The loop ends its running dd too.
(
  dd=""
  trap '[ -n "$dd" ] && kill "$dd" 2>/dev/null; exit 0' TERM
  while :; do
    dd if=/dev/zero of="$load/fill" bs=1M count="$size" conv=fsync status=none &
    dd=$!
    wait "$dd" || true
  done
) &
loader=$!
sleep 2
# Stolen time in ms over all processors (/proc/stat counts it in hundredths of a second).
steal_ms() { awk '/^cpu /{ print $9 * 10 }' /proc/stat; }
echo "prefs under load: load average before: $(cut -d' ' -f1-3 /proc/loadavg)${pin:+ (benchmark on processors ${pin[2]})}"
stolen=$(steal_ms)
"${pin[@]}" "$bench" --benchmark_filter='BM_Prefs(SetInt|SetString|LevelEndBurst|LevelResultCommit|PurchaseCommit)' \
  --benchmark_counters_tabular=true "$@"
echo "prefs under load: load average after: $(cut -d' ' -f1-3 /proc/loadavg); $(($(steal_ms) - stolen)) ms stolen by" \
  "the host meanwhile (all processors)"
