#!/usr/bin/env bash
# The main job: builds every plug-in variant into dist/, then plays the default scenario on the
# 8 h variant in the simulated game host and draws its map to dist/campspawn-map.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset default > /dev/null
cmake --build --preset default > /dev/null
echo "Built:"
ls -l dist/linux/
echo
dist/linux/campspawn-sim --map dist/campspawn-map.svg "$@"
