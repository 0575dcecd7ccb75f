#!/usr/bin/env bash
# Instructions per idle tick of the loaded plug-in and of its floor, counted by callgrind: figures
# that, unlike timings, do not move with code layout or with other work on the machine. Each is
# run for TICKS and for twice as many ticks; the difference over TICKS leaves out loading and
# setup. Besides the whole tick it prints the share executed in the library itself (the plug-in's
# or the floor's code) and in the benchmark program (the hook and the host's answers).
# Uses the default preset's build, made here if need be, or the build in DIR (configured already).
# Usage: scripts/bench-instructions.sh [--build-dir DIR] [TICKS]   (default 2000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=
if [ "${1:-}" = --build-dir ]; then
  build=${2:?bench-instructions: --build-dir needs a directory}; shift 2
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "bench-instructions: $build is not a configured build directory" >&2; exit 2
  fi
fi
ticks=${1:-2000}
case "$ticks" in
  '' | *[!0-9]* | 0) echo "bench-instructions: TICKS must be a positive whole number, not '$ticks'" >&2; exit 2 ;;
esac
if ! command -v valgrind > /dev/null; then
  echo "bench-instructions: needs valgrind (apt-get install valgrind)" >&2; exit 2
fi
source scripts/quietly.sh

if [ -z "$build" ]; then
  quietly cmake --preset default
  build=build/default
fi
quietly cmake --build "$build" --target campspawn_bench
bench=$build/bench/campspawn_bench

# Runs N ticks of the plug-in or the floor (count WHICH N) and prints three numbers: the
# instructions of the whole run, of those in the library (a file named LIBRARY) and of those in
# the benchmark program.
count() {
  local out log status=0
  out=$(mktemp) log=$(mktemp)
  valgrind --tool=callgrind --compress-pos=no --callgrind-out-file="$out" \
    "$bench" --count-ticks="$1:$2" 2> "$log" || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2; rm -f "$out" "$log"; return 1
  fi
  # Self cost per object file: each cost line counts for the current ob=, except the line after
  # calls=, which is the callee's inclusive cost. Names are given once, then by (id).
  awk -v library="$3" -v program="$(realpath "$bench")" '
    function object(text,   id, name) {
      if (text !~ /^\(/) return text
      id = text; sub(/\).*/, "", id)
      name = text; sub(/^\([0-9]+\) ?/, "", name)
      if (name != "") names[id] = name
      return names[id]
    }
    /^ob=/ { current = object(substr($0, 4)); next }
    /^cob=/ { object(substr($0, 5)); next }
    /^calls=/ { skipNext = 1; next }
    /^[0-9+*-]/ { if (skipNext) skipNext = 0; else self[current] += $2; next }
    END {
      for (o in self) { all += self[o]; if (o ~ "/" library "$") lib += self[o]; if (o == program) prog += self[o] }
      print all, lib, prog
    }' "$out"
  rm -f "$out" "$log"
}

# Per tick: WHICH LIBRARY -> whole, in the library, in the program.
per_tick() {
  local short long
  read -r -a short <<< "$(count "$1" "$ticks" "$2")"
  read -r -a long <<< "$(count "$1" $((ticks * 2)) "$2")"
  echo $(( (long[0] - short[0]) / ticks )) $(( (long[1] - short[1]) / ticks )) $(( (long[2] - short[2]) / ticks ))
}

read -r tick_all tick_lib tick_prog <<< "$(per_tick tick campspawn-8h.so)"
read -r floor_all floor_lib floor_prog <<< "$(per_tick floor campspawn-floor.so)"
awk -v ta="$tick_all" -v tl="$tick_lib" -v tp="$tick_prog" -v fa="$floor_all" -v fl="$floor_lib" -v fp="$floor_prog" 'BEGIN {
  printf "instructions per idle tick      plug-in     floor   plug-in / floor\n"
  printf "  all                          %8d  %8d   %.4f\n", ta, fa, ta / fa
  printf "  in the library itself        %8d  %8d   %.4f\n", tl, fl, tl / fl
  printf "  in the hook and host answers %8d  %8d\n", tp, fp
}'
