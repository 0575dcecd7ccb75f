#!/usr/bin/env bash
# The long soak: every cooldown variant, several seeds, a million frames each, against the
# release build (built here if need be). Prints each run's figures; fails if any check failed.
# Usage: scripts/soak.sh [FRAMES] [SEED...]   (defaults: 1000000 frames, seeds 1 2 3)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1000000}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)

cmake --preset default > /dev/null
cmake --build --preset default > /dev/null

status=0
start=$(date +%s)
for program in build/default/sim/campspawn-soak-{6,8,12,24,48,72}h; do
  for seed in "${seeds[@]}"; do
    "$program" --seed "$seed" --frames "$frames" || status=1
  done
done
echo "soak: ${#seeds[@]} seed(s) x 6 variants x $frames frames in $(( $(date +%s) - start )) s: $([ $status -eq 0 ] && echo ok || echo FAILED)"
exit $status
