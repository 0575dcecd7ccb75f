#!/usr/bin/env bash
# The replay page in headless Chromium, outside the tests:
#   scripts/replay-browser.sh screenshot   regenerates docs/replay.png from the default scenario
#   scripts/replay-browser.sh bench        times the largest shipped scenario's page to become usable
# Builds the simulator with the default preset first. Needs the test packages
# (scripts/install-deps.sh test): chromium, chromium-driver and python3-selenium.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  screenshot) mode=(--screenshot docs/replay.png) ;;
  bench) mode=(--bench) ;;
  *) echo "replay-browser: say screenshot or bench, not '${1:-}'" >&2; exit 2 ;;
esac
if ! command -v chromium chromedriver > /dev/null || ! /usr/bin/python3 -c "import selenium" 2> /dev/null; then
  echo "replay-browser: needs chromium, chromium-driver and python3-selenium (scripts/install-deps.sh test)" >&2
  exit 2
fi
cmake --preset default > /dev/null
cmake --build --preset default --target campspawn-sim > /dev/null
/usr/bin/python3 sim/tests/replay_browser_test.py --sim build/default/dist/linux/campspawn-sim \
  --scenarios scenarios --work build/default/replay-browser-script "${mode[@]}"
