#!/usr/bin/env bash
# The simulator natively and as the WebAssembly module under node, side by side, in CPU time:
# the month-long scenario (bench/month.json: 30 days of game time, 77.76 million frames, the
# player riding to Duster camp 3, winning, walking 120 units off and waiting), and a short one
# (the default scenario, played RUNS times each way). Prints each and the module's time over the
# native. Builds the default and wasm presets' simulators first. The month takes some minutes
# natively and more in the module; --short leaves it out.
# Usage: scripts/bench-wasm.sh [--short] [RUNS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
month=yes
if [ "${1:-}" = --short ]; then
  month=no; shift
fi
runs=${1:-20}
case "$runs" in
  '' | *[!0-9]* | 0) echo "bench-wasm: RUNS must be a positive whole number, not '$runs'" >&2; exit 2 ;;
esac
source scripts/quietly.sh

quietly cmake --preset default
quietly cmake --build --preset default --target campspawn-sim
quietly cmake --preset wasm
quietly cmake --build --preset wasm --target campspawn-sim
native=build/default/dist/linux/campspawn-sim
module=build/wasm/dist/wasm

# CPU seconds (user and system) of a command, its output discarded.
cpu() {
  local TIMEFORMAT='%U %S' times
  times=$( { time "$@" > /dev/null 2>&1; } 2>&1 ) || { echo "bench-wasm: failed: $*" >&2; exit 1; }
  awk '{ printf "%.3f", $1 + $2 }' <<< "$times"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "node $(node --version), emscripten $(em++ --version | head -n 1 | grep -o '[0-9][0-9.]*[0-9]' | tail -n 1)"
if [ "$month" = yes ]; then
  native_month=$(cpu "$native" bench/month.json)
  module_month=$(cpu node "$module/campspawn-sim.js" bench/month.json)
  echo "month-long scenario, 77.76 million frames (bench/month.json):"
  echo "  native  ${native_month} s"
  echo "  module  ${module_month} s (node campspawn-sim.js)"
  echo "  module / native  $(ratio "$module_month" "$native_month")"
fi

native_short=$(cpu bash -c "for i in \$(seq $runs); do '$native' scenarios/default.json > /dev/null; done")
native_run=$(awk -v t="$native_short" -v n="$runs" 'BEGIN { printf "%.4f", t / n }')
read -r compile module_run < <(node bench/wasm_runs.js "$module" scenarios/default.json "$runs")
command_run=$(cpu node "$module/campspawn-sim.js" scenarios/default.json)
echo "short scenario, a run of ${runs} (scenarios/default.json):"
echo "  native  ${native_run} s, the process included"
echo "  module  ${module_run} s, on instances of the module compiled once (compiling it: ${compile} s);"
echo "          ${command_run} s for the whole node command"
echo "  module / native  $(ratio "$module_run" "$native_run"), $(ratio "$command_run" "$native_run") for the node command"
