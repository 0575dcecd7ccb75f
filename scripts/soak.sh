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
for number in "$frames" "${seeds[@]}"; do
  case "$number" in
    '' | *[!0-9]* | 0) echo "soak: FRAMES and SEEDs must be positive whole numbers, not '$number'" >&2; exit 2 ;;
  esac
done
source scripts/quietly.sh

quietly cmake --preset default
quietly cmake --build --preset default

# The variants as the build lists them (CAMPSPAWN_VARIANT_HOURS, kept in the cache).
read -r -a variants <<< "$(sed -n 's/^CAMPSPAWN_VARIANT_HOURS:INTERNAL=//p' build/default/CMakeCache.txt | tr ';' ' ')"
[ ${#variants[@]} -gt 0 ] || { echo "soak: no variant list in build/default/CMakeCache.txt" >&2; exit 2; }

status=0
start=$(date +%s)
for hours in "${variants[@]}"; do
  program=build/default/sim/campspawn-soak-${hours}h
  for seed in "${seeds[@]}"; do
    "$program" --seed "$seed" --frames "$frames" || status=1
  done
done
echo "soak: ${#seeds[@]} seed(s) x ${#variants[@]} variants x $frames frames in $(( $(date +%s) - start )) s: $([ $status -eq 0 ] && echo ok || echo FAILED)"
exit $status
