#!/usr/bin/env bash
# Checks a Windows plug-in's import table against the allow-list, DLL by DLL: every imported
# function must be listed, and every listed function imported. Each difference is one line naming
# the DLL and the function. A function the list marks with a compiler version (<14, >=14) counts
# only for a MinGW g++ of such a major version: the runtimes linked in differ between versions.
# Usage: check_imports.sh <llvm-readobj> <allow-list> <MinGW g++ version> <plug-in>
set -euo pipefail
readobj=$1 allowed=$2 version=$3 plugin=$4
name=$(basename "$plugin")
list=$(basename "$allowed")

# One "DLL function" line per import, read from the import tables.
imported=$("$(dirname "$0")/list_imports.sh" "$readobj" "$plugin" | LC_ALL=C sort)
if [ -z "$imported" ]; then
  echo "FAIL $name: $(basename "$readobj") shows no import table"; exit 1
fi
# The same from the list: comments and blank lines dropped, functions under their DLL, those
# marked for another compiler version left out.
listed=$(awk -v version="$version" '
  function holds(condition,   bound) {
    if (condition == "") return 1
    bound = condition; sub(/^[<>=]+/, "", bound)
    if (condition ~ /^>=/) return major >= bound + 0
    if (condition ~ /^</) return major < bound + 0
    print "check_imports: cannot read the condition " condition > "/dev/stderr"; exit 2
  }
  BEGIN { major = int(version) }
  /^[ \t]*(#|$)/ { next }
  /^[^ \t]/ { dll = $1; next }
  holds($2) { print dll, $1 }' "$allowed" | LC_ALL=C sort)

status=0
while read -r dll function; do
  echo "FAIL $name imports $function from $dll, which $list does not allow"; status=1
done < <(LC_ALL=C comm -23 <(echo "$imported") <(echo "$listed"))
while read -r dll function; do
  echo "FAIL $name no longer imports $function from $dll: strike it from $list"; status=1
done < <(LC_ALL=C comm -13 <(echo "$imported") <(echo "$listed"))

[ $status -eq 0 ] && echo "ok $name: its $(echo "$imported" | wc -l) imports are the ones $list allows"
exit $status
