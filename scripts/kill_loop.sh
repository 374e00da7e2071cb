#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments and checks that the player's store survives every time.
# Usage: scripts/kill_loop.sh [KILLS] [MODE]    MODE: first-start, bot or both (default: 200 kills, both)
#   first-start: a fresh data folder each time, killed within its first 40 ms (while the store is made);
#                the next start must open the store and play.
#   bot:         one data folder; the bot plays levels and is killed after 0 to 1.5 s; the store must open,
#                and the stored level and count of starts must never go backwards (money may: the bot spends
#                it in the hall).
# Uses the release build (./test or scripts/setup.sh release builds it). Exit 1 on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-200}"
mode="${2:-both}"
game=build/release/app/firepost
prefs=build/release/tools/prefs/firepost-prefs
[ -x "$game" ] && [ -x "$prefs" ] || { echo "kill loop: build the release preset first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Random milliseconds from 0 to $1.
random_ms() { echo $((RANDOM % ($1 + 1))); }

sleep_ms() { sleep "$(printf '0.%03d' "$1")"; }
sleep_ms_long() { sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }')"; }

stored() {  # stored KEY DEFAULT: the stored integer, the default when absent; fails when the store is refused
  local out status=0
  out="$("$prefs" --data-dir "$1" get "$2" 2>"$work/prefs.err")" || status=$?
  if ((status == 0)); then echo "$out"; return 0; fi
  if grep -q "no key" "$work/prefs.err" || grep -qi "no preference" "$work/prefs.err" || grep -qi "no preferences yet" "$work/prefs.err"; then
    echo "$3"; return 0
  fi
  echo "kill loop: firepost-prefs refused the store in $1: $(cat "$work/prefs.err")" >&2
  return 1
}

first_starts() {
  local n="$1" i
  for ((i = 1; i <= n; i++)); do
    local dir="$work/first-$i"
    mkdir -p "$dir"
    "$game" --headless --data-dir "$dir" --frames 100000 >/dev/null 2>&1 &
    local pid=$!
    sleep_ms "$(random_ms 40)"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! "$game" --headless --data-dir "$dir" --frames 5 >"$work/out" 2>&1; then
      echo "kill loop: start $i after a kill during the first start failed:" >&2
      cat "$work/out" >&2
      return 1
    fi
    stored "$dir" SESSION_NUMBER 0 >/dev/null || return 1
    rm -rf "$dir"
  done
  echo "kill loop: $n kills during first starts, every next start opened the store" >&2
}

bot_runs() {
  local n="$1" i dir="$work/bot" level=1 sessions=0
  mkdir -p "$dir"
  for ((i = 1; i <= n; i++)); do
    "$game" --headless --data-dir "$dir" --autoplay 1000 --frames 10000000 >/dev/null 2>&1 &
    local pid=$!
    sleep_ms_long "$(random_ms 1500)"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local now_level now_sessions
    now_level="$(stored "$dir" CurLevel 1)" || return 1
    now_sessions="$(stored "$dir" SESSION_NUMBER 0)" || return 1
    if ((now_level < level || now_sessions < sessions)); then
      echo "kill loop: kill $i went backwards: level $level -> $now_level, starts $sessions -> $now_sessions" >&2
      return 1
    fi
    level=$now_level
    sessions=$now_sessions
  done
  echo "kill loop: $n kills during bot runs, the store always opened; reached level $level after $sessions starts" >&2
}

case "$mode" in
  first-start) first_starts "$kills" ;;
  bot) bot_runs "$kills" ;;
  both) first_starts "$kills" && bot_runs "$kills" ;;
  *) echo "kill loop: unknown mode '$mode' (first-start, bot or both)" >&2; exit 2 ;;
esac
