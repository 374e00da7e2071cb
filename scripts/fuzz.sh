#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs each for a while.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 30; ./test runs it briefly when clang is installed)
# FUZZ_JOBS=N runs N fuzzing processes per target side by side (default 1); FUZZ_BUILD_JOBS caps the build.
# Findings (crashes, leaks, timeouts) are written to build/fuzz/findings/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build=build/fuzz
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"
workers="${FUZZ_JOBS:-1}"

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DFIREPOST_FUZZ=ON -DFIREPOST_BUILD_TESTS=OFF -DFIREPOST_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target fuzz_content fuzz_catalogue fuzz_script

# Seeds: every shipped content file (catalogues for the catalogue reader), and a few scripts of each event kind.
corpus="$build/corpus"
mkdir -p "$corpus/content" "$corpus/catalogue" "$corpus/script" "$build/findings"
cp content/scenes/*.json content/templates/*.json content/assets/*.json "$corpus/content/"
cp content/assets/*.json "$corpus/catalogue/"
# And inputs just past the readers' limits, so that mutations start there: values and object trees nested deeper
# than allowed, a key given twice, a long name.
repeat() { local out="" i; for ((i = 0; i < $2; ++i)); do out+="$1"; done; printf '%s' "$out"; }
printf '{"objects": [{"components": [{"type": "Camera", "fields": {"fieldOfView": %s1%s}}]}]}' "$(repeat '[' 300)" \
  "$(repeat ']' 300)" >"$corpus/content/seed-deep-value.json"
printf '{"objects": [%s{"name": "leaf"}%s]}' "$(repeat '{"name": "n", "children": [' 300)" "$(repeat ']}' 300)" \
  >"$corpus/content/seed-deep-tree.json"
printf '{"objects": [%s{"name": "leaf"}%s]}' "$(repeat '{"name": "n", "children": [' 110)" "$(repeat ']}' 110)" \
  >"$corpus/content/seed-tall-tree.json"
printf '{"objects": [{"name": "a", "name": "b", "components": [{"type": "SphereCollider", "fields": {"radius": "fast", "radius": 0.3}}]}]}' \
  >"$corpus/content/seed-twice.json"
printf '{"objects": [{"name": "%s"}]}' "$(repeat x 65536)" >"$corpus/content/seed-long-name.json"
printf '[{"kind": "Sound", "name": "s", "layers": [{"wave": %s"noise"%s}]}, {"kind": "AudioClip", "name": "c", "name": "d"}]' \
  "$(repeat '[' 300)" "$(repeat ']' 300)" >"$corpus/catalogue/seed-deep.json"
printf '0.5 down 375 600\n0.6 move 400 620\n0.9 up\n' >"$corpus/script/drag.txt"
printf '# menu\n1.2 click Canvas/Panel/StartButton\n2.0 type 25\n2.1 key return\n3 up 10 10\n' >"$corpus/script/menu.txt"

status=0
for target in content catalogue script; do
  log="$build/findings/$target.log"
  echo "fuzz: $target for ${seconds}s" >&2
  # -max_len 1 MiB so that depth limits are within reach; leaks are findings too.
  dict="$PWD/fuzz/$target.dict"
  [ "$target" = catalogue ] && dict="$PWD/fuzz/content.dict"
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
  if ! (cd "$build/findings" && "../fuzz/fuzz_$target" "../corpus/$target" -dict="$dict" -max_len=1048576 \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$target-" \
      -print_final_stats=1 "${parallel[@]}" >"$target.log" 2>&1); then
    echo "fuzz: $target found a problem; see $log and $build/findings/" >&2
    status=1
  fi
  # With several jobs each one writes its own fuzz-N.log beside the findings; kept under the target's name.
  for job in "$build"/findings/fuzz-*.log; do
    if [ -e "$job" ]; then mv "$job" "$build/findings/$target-${job##*/}"; fi
  done
  # (The parent's own log repeats its jobs' last lines.)
  stats="$log"
  [ "$workers" -gt 1 ] && stats="$build/findings/$target-fuzz-*.log"
  # shellcheck disable=SC2086
  cat $stats 2>/dev/null |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+.*DONE' | sed "s/^/fuzz: $target: /" >&2 || true
done
exit $status
