#!/usr/bin/env bash
# Checks the installer description a mod manager reads from the release archive (fomod/ at its
# root): both files parse; one install step holds one group of type SelectExactlyOne; each of its
# options installs exactly one plug-in of the archive, under its own name, into the game folder;
# no two options install the same plug-in, every plug-in is offered, and nothing else is installed;
# the default option (type Recommended; the others Optional) is the given variant's.
# Usage: check_fomod.sh <xmllint> <zip> <work dir> <default hours>
set -euo pipefail
xmllint=$1 zip=$2 work=$3 default=$4

rm -rf "$work"
mkdir -p "$work"
cd "$work"
cmake -E tar xf "$zip"
folder=$(basename "$zip" .zip)
version=${folder#campspawn-}; version=${version%-windows-x64}

status=0
fail() { echo "FAIL $*"; status=1; }

for file in fomod/info.xml fomod/ModuleConfig.xml; do
  if [ ! -f "$file" ]; then echo "FAIL $(basename "$zip") has no $file at its root"; exit 1; fi
  "$xmllint" --noout "$file" || { echo "FAIL $file is not well-formed XML"; exit 1; }
done
info() { "$xmllint" --xpath "$1" fomod/info.xml; }
config() { "$xmllint" --xpath "$1" fomod/ModuleConfig.xml; }

[ "$(info 'string(/fomod/Name)')" = campspawn ] || fail "info.xml names '$(info 'string(/fomod/Name)')'"
[ "$(info 'string(/fomod/Version)')" = "$version" ] || fail "info.xml gives version '$(info 'string(/fomod/Version)')', not $version"

[ "$(config 'count(/config/installSteps/installStep)')" = 1 ] || fail "ModuleConfig.xml has $(config 'count(//installStep)') install steps, not 1"
group=/config/installSteps/installStep/optionalFileGroups/group
[ "$(config "count($group)")" = 1 ] || fail "ModuleConfig.xml has $(config "count($group)") groups, not 1"
type=$(config "string($group/@type)")
[ "$type" = SelectExactlyOne ] || fail "the group is of type '$type', not SelectExactlyOne"
# Only the group's options install anything: no files installed whatever is chosen, no others.
installing=$(config 'count(//file | //folder)')
options=$(config "count($group/plugins/plugin)")
[ "$installing" = "$options" ] || fail "ModuleConfig.xml installs $installing files or folders for $options options"

plugins=$(ls "$folder" | grep '\.asi$' | sort)
sources=""
for ((i = 1; i <= options; i++)); do
  option="$group/plugins/plugin[$i]"
  name=$(config "string($option/@name)")
  [ -n "$(config "string($option/description)")" ] || fail "option '$name' has no description"
  files=$(config "count($option/files/*)")
  if [ "$files" != 1 ] || [ "$(config "count($option/files/file)")" != 1 ]; then
    fail "option '$name' installs $files files or folders, not one file"; continue
  fi
  source=$(config "string($option/files/file/@source)" | tr '\\' '/')
  destination=$(config "string($option/files/file/@destination)" | tr '\\' '/')
  if [ "$(dirname "$source")" != "$folder" ] || [[ "$source" != *.asi ]]; then
    fail "option '$name' installs '$source', not a plug-in of the archive's $folder/"
  elif [ ! -f "$source" ]; then
    fail "option '$name' installs $source, which the archive does not hold"
  fi
  [ "$destination" = "$(basename "$source")" ] || fail "option '$name' installs $source as '$destination', not into the game folder under its own name"
  want=Optional
  [ "$(basename "$source")" = "campspawn-${default}h.asi" ] && want=Recommended
  got=$(config "string($option/typeDescriptor/type/@name)")
  [ "$got" = "$want" ] || fail "option '$name' is of type '$got', not $want"
  sources+="$(basename "$source")"$'\n'
done
twice=$(echo -n "$sources" | sort | uniq -d)
[ -z "$twice" ] || fail "more than one option installs: $twice"
offered=$(echo -n "$sources" | sort -u)
[ "$offered" = "$plugins" ] || fail "the options install: $(echo $offered); the archive holds: $(echo $plugins)"

[ $status -eq 0 ] && echo "ok $(basename "$zip"): fomod/ offers $options plug-ins, exactly one each, campspawn-${default}h.asi recommended"
exit $status
