#!/usr/bin/env bash
# Checks a plug-in library as a loader sees it: DllMain is its only export, the six script hook
# functions are its only undefined symbols outside the system libraries, and it needs no
# library of the project.
set -euo pipefail
so=$1

exports=$(nm -D --defined-only "$so" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exports" != "DllMain " ]; then
  echo "FAIL $so exports: $exports"; exit 1
fi

# Versioned names (memcpy@GLIBC_2.14) come from the system libraries.
undefined=$(nm -D --undefined-only "$so" | awk '$1 == "U" {print $2}' | grep -v '@' | sort | tr '\n' ' ' || true)
expected="_Z10nativeCallv _Z10nativeInity _Z10scriptWaitm _Z12nativePush64y _Z14scriptRegisterP11HINSTANCE__PFvvE _Z16scriptUnregisterP11HINSTANCE__ "
if [ "$undefined" != "$expected" ]; then
  echo "FAIL $so leaves undefined: $undefined"; echo "expected: $expected"; exit 1
fi

needed=$(readelf -d "$so" | awk '/NEEDED/ {gsub(/[][]/, "", $5); print $5}' | sort | tr '\n' ' ')
for lib in $needed; do
  case "$lib" in
    libstdc++.so.*|libm.so.*|libgcc_s.so.*|libc.so.*) ;;
    *) echo "FAIL $so needs $lib"; exit 1 ;;
  esac
done
echo "ok $so: exports DllMain; undefined: $undefined; needs: $needed"
