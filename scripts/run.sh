#!/usr/bin/env bash
# The main job: builds every plug-in variant into dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset default > /dev/null
cmake --build --preset default
echo "Built:"
ls -l dist/linux/
