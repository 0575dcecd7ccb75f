#!/usr/bin/env bash
# The idle tick against its floor under several code layouts of the same source. Timings of a
# tick this short move with where the compiler happens to place the hot code, so one build's
# ratio is one sample; this prints a ratio per layout. Each layout is a release build of the
# benchmark that differs only in code-alignment flags, in build/layouts/<n>.
# Usage: scripts/bench-layouts.sh [REPETITIONS]   (default 10 per layout)
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-10}
case "$repetitions" in
  '' | *[!0-9]* | 0) echo "bench-layouts: REPETITIONS must be a positive whole number, not '$repetitions'" >&2; exit 2 ;;
esac

source scripts/quietly.sh

layouts=(
  ""
  "-falign-functions=16"
  "-falign-functions=32"
  "-falign-functions=64"
  "-falign-loops=64"
  "-fno-align-functions"
)

for i in "${!layouts[@]}"; do
  flags=${layouts[$i]}
  dir=build/layouts/$i
  quietly cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCAMPSPAWN_BENCHMARKS=ON -DCAMPSPAWN_SIM=OFF \
    -DCAMPSPAWN_DIST_DIR="$PWD/$dir/dist" -DCMAKE_CXX_FLAGS="$flags"
  quietly cmake --build "$dir" --target campspawn_bench -j2
  # The library prints its context on stderr: shown only if the run fails.
  err=$(mktemp)
  if ! output=$("$dir/bench/campspawn_bench" --benchmark_filter='^BM_(IdleTick|Floor)$' \
      --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true --benchmark_color=false 2> "$err"); then
    cat "$err" >&2; rm -f "$err"; exit 1
  fi
  rm -f "$err"
  ratio=$(sed -n 's/^idle tick \/ floor: //p' <<< "$output")
  printf '%-24s idle tick / floor: %s\n' "${flags:-(default)}" "$ratio"
done
