#!/usr/bin/env bash
# Checks a Windows plug-in as a loader sees it: it needs no DLL but the system's and the hook's,
# exports nothing, keeps address-space randomisation and no-execute protection on, and has the
# fixed preferred base that makes its bytes independent of where it was built.
# Usage: check_pe.sh <objdump> <plug-in>
set -euo pipefail
objdump=$1 plugin=$2
name=$(basename "$plugin")
headers=$("$objdump" -p "$plugin")
status=0

dlls=$(echo "$headers" | awk '/DLL Name:/ {print $3}' | sort -f | tr '\n' ' ')
if [ "$dlls" != "KERNEL32.dll msvcrt.dll ScriptHookRDR2.dll " ]; then
  echo "FAIL $name imports from: $dlls"; status=1
fi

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

[ $status -eq 0 ] && echo "ok $name: imports $dlls; DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; no exports"
exit $status
