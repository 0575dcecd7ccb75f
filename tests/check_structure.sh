#!/usr/bin/env bash
# The source's layering, as its includes show it. A module is a header and the source files of
# the same name beside it. In the simulator (sim/) and the hook kit (hookkit/), no module includes,
# directly or through others, a module that includes it back; and the hook kit, which every host
# and both platforms share, includes nothing of the plug-in's (src/) or the simulator's (sim/).
# Usage: check_structure.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# Where a quoted include is found: beside the file, then from sim/, the top and src/.
resolve() {
  local from=$1 name=$2 dir
  for dir in "$(dirname "$from")" sim . src; do
    if [ -f "$dir/$name" ]; then
      realpath --relative-to=. "$dir/$name"
      return
    fi
  done
}

status=0
edges=$(mktemp)
loops=$(mktemp)
trap 'rm -f "$edges" "$loops"' EXIT
while IFS= read -r file; do
  module=${file%.*}
  while IFS= read -r name; do
    target=$(resolve "$file" "$name")
    [ -n "$target" ] || continue
    case "$file:$target" in
      hookkit/*:src/* | hookkit/*:sim/*)
        echo "FAIL $file includes $target: the hook kit includes nothing of the plug-in's or the simulator's"
        status=1 ;;
    esac
    [ "${target%.*}" = "$module" ] || echo "$module ${target%.*}" >> "$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find sim hookkit -name '*.h' -o -name '*.cpp' | sort)

# tsort names the modules of a loop on standard error.
if ! tsort "$edges" > /dev/null 2> "$loops"; then
  echo "FAIL modules that include one another, in a loop:"
  grep -v 'input contains a loop' "$loops" | sed 's/^tsort: /  /'
  status=1
fi
[ $status -ne 0 ] || echo "no include loop in sim/ and hookkit/; the hook kit includes nothing from src/ or sim/"
exit $status
