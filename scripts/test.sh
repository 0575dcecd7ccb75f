#!/usr/bin/env bash
# Runs every test: a release build, the WebAssembly module under node against that build, a
# build under AddressSanitizer and UndefinedBehaviorSanitizer, the Windows cross-build checked on
# this machine and under Wine, and a short fuzz run of the plug-in logic against a hostile host
# (clang, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

for preset in default wasm asan windows fuzz; do
  echo "== $preset =="
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
