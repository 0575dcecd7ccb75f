#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache binutils   # the build
  libgtest-dev                            # tests
  libboost-context-dev                    # the script fibers of the test hook and the simulator
  nlohmann-json3-dev                      # the simulator's scenario files and event log
  libbenchmark-dev                        # benchmarks
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # the Windows build
  clang llvm                              # the hook's decorated names, derived for the Windows check
  libclang-rt-14-dev                      # libFuzzer and the sanitizer runtimes for the fuzz build
  zip                                     # the Windows release archive
)
# Wine runs the Windows tests. Installed with its recommended packages, the set checked to work.
wine_packages=(wine wine64)

missing() {
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_wine < <(missing "${wine_packages[@]}")
if [ ${#missing_packages[@]} -gt 0 ] || [ ${#missing_wine[@]} -gt 0 ]; then
  echo "Installing: ${missing_packages[*]} ${missing_wine[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#missing_packages[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${missing_packages[@]}" > /dev/null
  fi
  if [ ${#missing_wine[@]} -gt 0 ]; then
    apt-get install -y -qq "${missing_wine[@]}" > /dev/null
  fi
fi
