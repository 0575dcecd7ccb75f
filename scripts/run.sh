#!/usr/bin/env bash
# The main job: builds every plug-in variant into dist/, for Linux and for Windows, the playground
# (dist/campspawn-playground.html: the plug-in and the simulator in one offline web page) and the
# Windows release archive, which carries it; then plays the default scenario on the 8 h variant
# in the simulated game host, draws its map to dist/campspawn-map.svg and writes its replay page
# to dist/campspawn-replay.html. Arguments go to the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quietly.sh
scripts/install-deps.sh build

for preset in release wasm-release windows-release; do
  quietly cmake --preset "$preset"
  quietly cmake --build --preset "$preset"
done
echo "Built:"
ls -l dist/linux/ dist/windows/ dist/*.zip dist/campspawn-playground.html
echo
dist/linux/campspawn-sim --map dist/campspawn-map.svg --replay dist/campspawn-replay.html "$@"
