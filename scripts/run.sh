#!/usr/bin/env bash
# The main job: builds every plug-in variant into dist/, for Linux and for Windows, and the
# Windows release archive.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

for preset in default windows; do
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset"
done
echo "Built:"
ls -l dist/linux/ dist/windows/ dist/*.zip
