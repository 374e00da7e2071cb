#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments and checks that the player's store survives every time.
# Usage: scripts/kill_loop.sh [KILLS] [MODE]    MODE: first-start, bot, both, results or purchases
#                                              (default: 200 kills, both)
#   first-start: a fresh data folder each time, killed within its first 40 ms (while the store is made);
#                the next start must open the store and play.
#   bot:         one data folder; the bot plays levels and is killed after 0 to 1.5 s; the store must open,
#                and the stored level and count of starts must never go backwards (money may: the bot spends
#                it in the hall).
#   results:     one data folder; the bot plays (buying upgrades, no bonus cards) and each run is killed 0 to
#                20 or 400 ms after its first level ended (the trace's "state Ending" or "state Death" line: the result
#                is decided, its view opens after a wait) or, every other run, after its first result view opened
#                (the "result" line), or (every fifth run) stopped right after one of its first 12 commits:
#                every won level must be stored whole, its level with its money, and nothing
#                may go backwards, counting the money spent on the stored upgrade levels as the player's.
#   purchases:   each run starts from a store at level 6 with 100000 money; the bot buys upgrades in the hall and
#                is stopped right after one of its first 14 commits (every other run) or killed 0 to 5 or 60 ms
#                after its first purchase (the trace's "upgrade" line): the money left plus
#                the price of every upgrade level stored must be the money it started with.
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

stored() {  # stored DIR KEY DEFAULT: the stored integer, the default when absent; fails when the store is refused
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

# Starts the game with --trace, reads its trace lines as they come (copied to $work/trace) until one matches the
# extended regular expression $1, then sleeps a random 0 to $2 ms and kills it. Headless play runs many times
# faster than real time, so the kill follows the line within milliseconds. Returns 1 when no line matched.
kill_after_line() {
  local pattern="$1" delay="$2" dir="$3" line found=1; shift 3
  rm -f "$work/fifo"
  mkfifo "$work/fifo"
  "$game" --headless --trace --data-dir "$dir" --frames 10000000 "$@" >"$work/fifo" 2>/dev/null &
  local pid=$!
  exec 3<"$work/fifo"
  : >"$work/trace"
  while IFS= read -r -u 3 line; do
    echo "$line" >>"$work/trace"
    if [[ "$line" =~ $pattern ]]; then
      found=0
      ((delay > 0)) && sleep_ms_long "$(random_ms "$delay")"
      break
    fi
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # What it printed before it died.
  cat <&3 >>"$work/trace"
  exec 3<&-
  return $found
}

# Runs the game with --trace into $work/trace until the store stops it right after its commit number $1 (the
# test hook of the store: the exact moment between two writes that a kill can only hit by luck).
stop_at_commit() {
  local commit="$1" dir="$2"; shift 2
  FIREPOST_STORE_CRASH_AT_COMMIT="$commit" timeout 60 "$game" --headless --trace --data-dir "$dir" \
    --frames 10000000 "$@" >"$work/trace" 2>/dev/null || true
}

result_runs() {
  local n="$1" i dir="$work/results" level=1 wealth=2000 sessions=0 shown=0 in_flight=0
  mkdir -p "$dir"
  for ((i = 1; i <= n; i++)); do
    # Alternately at the level's end (the view opens after a wait) and at the view, soon or later after it;
    # every fifth run stops right after one of its first commits instead.
    local aim="^state (Ending|Death)" delay=$((i % 4 < 2 ? 20 : 400))
    ((i % 2 == 0)) && aim="^result "
    if ((i % 5 == 0)); then
      stop_at_commit $((1 + RANDOM % 12)) "$dir" --autoplay 1000 --bot-upgrade
    else
      kill_after_line "$aim" "$delay" "$dir" --autoplay 1000 --bot-upgrade || {
        echo "kill loop: run $i ended no level" >&2; return 1; }
    fi
    local wins now_level now_wealth now_sessions
    # A win is decided (and stored) when the battle state becomes Ending.
    wins=$(grep -c "^state Ending" "$work/trace" || true)
    shown=$((shown + $(grep -c "^result " "$work/trace" || true)))
    now_level="$(stored "$dir" CurLevel 1)" || return 1
    now_wealth=$(($(stored "$dir" MoneyNumTotal 2000) + $(upgrade_cost "$dir"))) || return 1
    now_sessions="$(stored "$dir" SESSION_NUMBER 0)" || return 1
    # Every win decided raised the level and paid its money, but for the one the store's thread may not have
    # written yet when the kill came (its last moment); a purchase turns money into upgrades.
    local gained=$((now_level - level))
    ((gained < wins)) && in_flight=$((in_flight + wins - gained))
    if ((gained < wins - 1 || now_wealth < wealth + gained || now_sessions < sessions)); then
      echo "kill loop: kill $i lost value: level $level -> $now_level and money with upgrades $wealth ->" \
        "$now_wealth after $wins win(s); starts $sessions -> $now_sessions" >&2
      return 1
    fi
    if ((now_level > level && now_wealth <= wealth)); then
      echo "kill loop: kill $i kept a won level without its money: level $level -> $now_level, money with" \
        "upgrades $wealth" >&2
      return 1
    fi
    level=$now_level wealth=$now_wealth sessions=$now_sessions
  done
  echo "kill loop: $n kills aimed at level ends and result views ($shown result views shown), every action" \
    "whole; $in_flight won level(s) decided in the kill's last moment not yet written; reached level $level," \
    "money with upgrades $wealth" >&2
}

# Money spent on upgrades to the stored levels, from the armory's prices in the hall scene.
upgrade_cost() {  # upgrade_cost DIR
  local levels="" k
  for k in 1 2 3 4 5 6 7 8; do levels+="$(stored "$1" "Lv_ArmsAndPlane$k" 1) " || return 1; done
  python3 - "$levels" <<'PY'
import json, sys
levels = [int(v) for v in sys.argv[1].split()]
def find(node):
    for c in node.get("components", []):
        if c.get("type") == "IntensifyView":
            return c["fields"]["objs"]
    for child in node.get("children", []):
        found = find(child)
        if found:
            return found
scene = json.load(open("content/scenes/Hall.json"))
objs = next(o for o in (find(r) for r in scene.get("objects", [])) if o)
print(sum(o["firstPrice"] + o["addPrice"] * (n - 1) for o, top in zip(objs, levels) for n in range(1, top)))
PY
}

purchase_runs() {
  local n="$1" i seed="$work/seed" aimed=0 bought=0 in_flight=0
  command -v python3 >/dev/null || { echo "kill loop: the purchases mode needs python3" >&2; return 2; }
  mkdir -p "$seed"
  "$prefs" --data-dir "$seed" set CurLevel 6 >/dev/null
  "$prefs" --data-dir "$seed" set MoneyNumTotal 100000 >/dev/null
  for ((i = 1; i <= n; i++)); do
    local dir="$work/buy-$i"
    cp -r "$seed" "$dir"
    # Every other run stops right after one of the hall visit's first commits (the purchases among them).
    if ((i % 2 == 0)); then
      stop_at_commit $((1 + RANDOM % 14)) "$dir" --autoplay 1000 --bot-upgrade
    else
      kill_after_line "^upgrade " $((i % 4 == 1 ? 5 : 60)) "$dir" --autoplay 1000 --bot-upgrade || {
        echo "kill loop: run $i bought nothing" >&2; return 1; }
    fi
    local money cost
    money="$(stored "$dir" MoneyNumTotal 2000)" || return 1
    cost="$(upgrade_cost "$dir")" || return 1
    # Each upgrade line is printed once its purchase went to the store's thread; the last may not be written yet
    # when the process dies (a stop at a chosen commit leaves the game running ahead of its file).
    while read -r _ index level; do
      (($(stored "$dir" "Lv_ArmsAndPlane$index" 1) < level)) && in_flight=$((in_flight + 1))
      bought=$((bought + 1))
    done < <(grep "^upgrade " "$work/trace")
    # Stopped before a level was won (a win's money is stored as the battle state becomes Ending): the money is
    # exactly what the stored upgrades left.
    if ! grep -q "^state Ending" "$work/trace"; then
      aimed=$((aimed + 1))
      if ((money + cost != 100000)); then
        echo "kill loop: kill $i: $money money left and upgrades worth $cost stored, from 100000" >&2; return 1
      fi
    fi
    rm -rf "$dir"
  done
  echo "kill loop: $n kills aimed at hall purchases ($aimed during the hall visit, $bought purchases seen, $in_flight" \
    "not yet written when the process died), every purchase whole" >&2
}

case "$mode" in
  first-start) first_starts "$kills" ;;
  bot) bot_runs "$kills" ;;
  both) first_starts "$kills" && bot_runs "$kills" ;;
  results) result_runs "$kills" ;;
  purchases) purchase_runs "$kills" ;;
  *) echo "kill loop: unknown mode '$mode' (first-start, bot, both, results or purchases)" >&2; exit 2 ;;
esac
