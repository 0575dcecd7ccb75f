#!/usr/bin/env bash
# Instructions per idle tick of the loaded plug-in and of its floor, counted by callgrind: a
# figure that, unlike a timing, does not move with code layout or with other work on the machine.
# Each is run for TICKS and for twice as many ticks; the difference over TICKS leaves out loading
# and setup. Uses the default preset's build, made here if need be.
# Usage: scripts/bench-instructions.sh [TICKS]   (default 2000)
set -euo pipefail
cd "$(dirname "$0")/.."
ticks=${1:-2000}
case "$ticks" in
  '' | *[!0-9]* | 0) echo "bench-instructions: TICKS must be a positive whole number, not '$ticks'" >&2; exit 2 ;;
esac
if ! command -v valgrind > /dev/null; then
  echo "bench-instructions: needs valgrind (apt-get install valgrind)" >&2; exit 2
fi
source scripts/quietly.sh

quietly cmake --preset default
quietly cmake --build --preset default --target campspawn_bench
bench=build/default/bench/campspawn_bench

# Instructions of a whole run of N ticks of the plug-in or the floor: count WHICH N.
count() {
  local log
  log=$(mktemp)
  if ! valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --count-ticks="$1:$2" 2> "$log"; then
    cat "$log" >&2; rm -f "$log"; return 1
  fi
  sed -n 's/.*Collected : //p' "$log"
  rm -f "$log"
}

per_tick() {
  local short long
  short=$(count "$1" "$ticks")
  long=$(count "$1" $((ticks * 2)))
  echo $(( (long - short) / ticks ))
}

tick=$(per_tick tick)
floor=$(per_tick floor)
awk -v tick="$tick" -v floor="$floor" \
  'BEGIN { printf "instructions per idle tick: plug-in %d, floor %d, plug-in / floor %.4f\n", tick, floor, tick / floor }'
