#!/usr/bin/env bash
# Prints a Windows PE file's imports, one "DLL function" line each, as llvm-readobj reads the
# import tables: a reader made for the format, whose "Name:" and "Symbol:" fields do not move with
# a tool's column layout (binutils' objdump -p added an Ordinal column in 2.44). An import by
# ordinal alone prints as "#<ordinal>". Prints nothing for a file without imports.
# Usage: list_imports.sh <llvm-readobj> <PE file>
set -euo pipefail
readobj=$1 file=$2
"$readobj" --coff-imports "$file" | awk '
  /^Import \{/ { inImport = 1; dll = ""; next }
  /^[^ ]/ { inImport = 0; next }
  !inImport { next }
  $1 == "Name:" { dll = $2; next }
  $1 == "Symbol:" && dll != "" {
    if (NF >= 3) print dll, $2
    else { ordinal = $2; gsub(/[()]/, "", ordinal); print dll, "#" ordinal }
  }'
