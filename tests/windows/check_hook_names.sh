#!/usr/bin/env bash
# Derives the script hook's decorated names from our own declarations, compiled for the
# hook's compiler's name decoration, and compares them with what every plug-in imports from the
# hook. A changed parameter type changes the derived names and fails here before a game does.
# Usage: check_hook_names.sh <clang++> <llvm-nm> <llvm-readobj> <source dir> <work dir> <plug-in>...
set -euo pipefail
clang=$1 nm=$2 readobj=$3 src=$4 work=$5
shift 5

mkdir -p "$work"
"$clang" --target=x86_64-pc-windows-msvc -std=c++20 -DCAMPSPAWN_NO_WINDOWS_H -I"$src/src" \
  -c "$src/tests/windows/hook_names.cpp" -o "$work/hook_names.obj"
undefined=$("$nm" --undefined-only "$work/hook_names.obj" | awk '{print $NF}')
derived=$(echo "$undefined" | sed -n 's/^__imp_//p' | sort)
if [ "$(echo "$derived" | grep -c .)" -ne 6 ] || echo "$undefined" | grep -q '^?'; then
  echo "FAIL the declarations do not give six dllimport names:"; echo "$undefined"; exit 1
fi

status=0
for plugin in "$@"; do
  imported=$("$(dirname "$0")/list_imports.sh" "$readobj" "$plugin" |
    awk '$1 == "ScriptHookRDR2.dll" { print $2 }' | sort)
  if [ "$imported" != "$derived" ]; then
    echo "FAIL $(basename "$plugin") imports from ScriptHookRDR2.dll:"; echo "$imported"
    echo "declarations give:"; echo "$derived"
    status=1
  else
    echo "ok $(basename "$plugin") imports the six names the declarations give"
  fi
done
exit $status
