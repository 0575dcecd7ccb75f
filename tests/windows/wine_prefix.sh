#!/usr/bin/env bash
# Starts a fresh Wine prefix for one test run (the first start of a prefix takes several
# seconds, so it happens once, here), or stops the prefix's server afterwards.
# Usage: wine_prefix.sh start|stop <wine> <wineserver> <prefix>
set -euo pipefail
action=$1 wine=$2 wineserver=$3 prefix=$4
export WINEPREFIX=$prefix

case "$action" in
  start)
    if [ -d "$prefix" ]; then
      "$wineserver" -k 2>/dev/null || true
      rm -rf "$prefix"
    fi
    start=$(date +%s%N)
    "$wine" wineboot --init
    echo "Wine prefix $prefix started in $(( ($(date +%s%N) - start) / 1000000 )) ms"
    ;;
  stop)
    # The server may have gone already after its idle timeout.
    "$wineserver" -k 2>/dev/null || true
    ;;
  *) echo "usage: $0 start|stop <wine> <wineserver> <prefix>"; exit 2 ;;
esac
