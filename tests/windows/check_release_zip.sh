#!/usr/bin/env bash
# Checks the Windows release archive: one folder holding the six plug-ins, INSTALL.txt, the
# playground page and SHA256SUMS.txt, whose sums match the files, and beside it the mod managers'
# fomod/.
# Usage: check_release_zip.sh <zip> <work dir> <hours>...
set -euo pipefail
zip=$1 work=$2
shift 2

rm -rf "$work"
mkdir -p "$work"
cd "$work"
cmake -E tar xf "$zip"
folder=$(basename "$zip" .zip)

expected=$(for hours in "$@"; do echo "$folder/campspawn-${hours}h.asi"; done
           echo "$folder/INSTALL.txt"; echo "$folder/campspawn-playground.html"; echo "$folder/SHA256SUMS.txt"
           echo fomod/info.xml; echo fomod/ModuleConfig.xml)
listed=$(cmake -E tar tf "$zip" | grep -v '/$')
if [ "$(echo "$listed" | sort)" != "$(echo "$expected" | sort)" ]; then
  echo "FAIL $zip holds:"; echo "$listed"; echo "expected:"; echo "$expected"; exit 1
fi

cd "$folder"
summed=$(awk '{print $2}' SHA256SUMS.txt | sort)
if [ "$summed" != "$(ls | grep -v '^SHA256SUMS.txt$' | sort)" ]; then
  echo "FAIL SHA256SUMS.txt lists:"; echo "$summed"; exit 1
fi
sha256sum --check --quiet SHA256SUMS.txt
echo "ok $(basename "$zip"): $# plug-ins, INSTALL.txt, the playground and matching SHA256SUMS.txt; fomod/"
