#!/usr/bin/env bash
# Checks a Windows plug-in's import table against the allow-list, DLL by DLL: every imported
# function must be listed, and every listed function imported. Each difference is one line naming
# the DLL and the function.
# Usage: check_imports.sh <objdump> <allow-list> <plug-in>
set -euo pipefail
objdump=$1 allowed=$2 plugin=$3
name=$(basename "$plugin")
list=$(basename "$allowed")

# One "DLL function" line per import, as objdump lists the import tables.
imported=$("$objdump" -p "$plugin" | awk '
  /^\tDLL Name:/ { dll = $3; next }
  dll != "" && NF == 0 { dll = "" }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && NF == 3 { print dll, $3 }' | LC_ALL=C sort)
if [ -z "$imported" ]; then
  echo "FAIL $name: objdump shows no import table"; exit 1
fi
# The same from the list: comments and blank lines dropped, functions under their DLL.
listed=$(awk '
  /^[ \t]*(#|$)/ { next }
  /^[^ \t]/ { dll = $1; next }
  { print dll, $1 }' "$allowed" | LC_ALL=C sort)

status=0
while read -r dll function; do
  echo "FAIL $name imports $function from $dll, which $list does not allow"; status=1
done < <(LC_ALL=C comm -23 <(echo "$imported") <(echo "$listed"))
while read -r dll function; do
  echo "FAIL $name no longer imports $function from $dll: strike it from $list"; status=1
done < <(LC_ALL=C comm -13 <(echo "$imported") <(echo "$listed"))

[ $status -eq 0 ] && echo "ok $name: its $(echo "$imported" | wc -l) imports are the ones $list allows"
exit $status
