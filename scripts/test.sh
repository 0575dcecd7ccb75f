#!/usr/bin/env bash
# Runs every test: a release build, a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows cross-build checked on this machine and under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

for preset in default asan windows; do
  echo "== $preset =="
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
