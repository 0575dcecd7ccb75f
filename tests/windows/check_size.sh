#!/usr/bin/env bash
# Checks that each release plug-in, as shipped (stripped), stays within the size budget.
set -euo pipefail
limit=$1; shift
status=0
for file in "$@"; do
  size=$(stat -c %s "$file")
  if [ "$size" -gt "$limit" ]; then
    echo "FAIL $file is $size bytes, over $limit"; status=1
  else
    echo "ok $file: $size bytes (limit $limit)"
  fi
done
exit $status
