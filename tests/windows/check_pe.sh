#!/usr/bin/env bash
# Checks a Windows plug-in's headers as a loader sees them: it exports nothing, keeps address-space
# randomisation and no-execute protection on, and has the fixed preferred base that makes its bytes
# independent of where it was built. What it imports is check_imports.sh's to check.
# Usage: check_pe.sh <objdump> <plug-in>
set -euo pipefail
objdump=$1 plugin=$2
name=$(basename "$plugin")
headers=$("$objdump" -p "$plugin")
status=0

for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  if ! echo "$headers" | sed -n '/^DllCharacteristics/,/^[A-Z]/p' | grep -qw "$flag"; then
    echo "FAIL $name lacks DllCharacteristics $flag"; status=1
  fi
done

base=$(echo "$headers" | awk '/^ImageBase/ {print $2}')
if [ "$base" != "0000000180000000" ]; then
  echo "FAIL $name has ImageBase $base, not the fixed 0000000180000000"; status=1
fi

exported=$(echo "$headers" | awk '/\[Name Pointer\/Ordinal\] Table[ \t]+[0-9a-f]+$/ {print $NF}')
if [ -n "$exported" ] && [ "$((16#$exported))" -ne 0 ]; then
  echo "FAIL $name exports $((16#$exported)) names"; status=1
fi

[ $status -eq 0 ] && echo "ok $name: DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; ImageBase $base; no exports"
exit $status
