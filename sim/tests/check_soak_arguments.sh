#!/usr/bin/env bash
# Bad arguments to a soak program: one line naming the argument, status 2, and no run.
set -uo pipefail
program=$1
status=0
check() {  # expected fragment, then the arguments
  local fragment=$1; shift
  local err out code
  err=$(mktemp)
  out=$("$program" "$@" 2> "$err"); code=$?
  if [ $code -ne 2 ] || [ "$(wc -l < "$err")" -ne 1 ] || ! grep -qF -- "$fragment" "$err" || [ -n "$out" ]; then
    echo "FAIL $*: status $code, stdout '$out', stderr: $(cat "$err")"; status=1
  fi
  rm -f "$err"
}
check "--frames abc: must be a whole number" --frames abc
check "--frames 0: must be a whole number" --frames 0
check "--seed -1: must be a whole number" --seed -1
check "--frames: needs a number" --frames
check "--json: needs a file name" --json
check "--seed: given twice" --seed 1 --seed 2
check "--frob: unknown argument" --frob
exit $status
