#!/usr/bin/env bash
# Installs the Debian packages that one of the two jobs needs, those missing, and no others.
# Usage: scripts/install-deps.sh build|test
#   build: what the main job (scripts/run.sh) needs: the plug-ins, the release archive and the
#          simulated game host;
#   test:  that and what every test needs (scripts/test.sh).
set -euo pipefail

build_packages=(
  cmake ninja-build g++                   # the build (CMake presets, C++20)
  g++-mingw-w64-x86-64-win32              # the Windows plug-ins (brings binutils-mingw-w64-x86-64)
  zip                                     # the Windows release archive
  libboost-context-dev                    # the script fibers of the simulated game host
  nlohmann-json3-dev                      # the simulator's scenario files and event log
)
test_packages=(
  ccache                                  # faster rebuilds of the four test builds
  libgtest-dev                            # the test suites
  libbenchmark-dev                        # the benchmarks, run once briefly
  clang llvm                              # the hook's decorated names, derived for the Windows check
  libclang-rt-14-dev                      # libFuzzer and the sanitizer runtimes for the fuzz build
  libxml2-utils                           # xmllint, which reads the mod managers' installer files
  chromium chromium-driver python3-selenium  # the replay page's tests in a headless browser
)
# Wine runs the Windows tests. Installed with its recommended packages, the set checked to work.
wine_packages=(wine wine64)

case "${1:-}" in
  build) packages=("${build_packages[@]}"); recommended=() ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}"); recommended=("${wine_packages[@]}") ;;
  *) echo "install-deps: say which job to install for, build or test, not '${1:-}'" >&2; exit 2 ;;
esac

missing() {
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

# apt-get install, showing only apt's summary: how many packages, how much to download and store.
apt_install() {
  apt-get install -y -q "$@" | sed -n '/newly installed/p; /^Need to get/p; /^After this operation/p'
}

mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_recommended < <(missing "${recommended[@]}")
if [ ${#missing_packages[@]} -gt 0 ] || [ ${#missing_recommended[@]} -gt 0 ]; then
  echo "Installing: ${missing_packages[*]} ${missing_recommended[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#missing_packages[@]} -gt 0 ]; then
    apt_install --no-install-recommends "${missing_packages[@]}"
  fi
  if [ ${#missing_recommended[@]} -gt 0 ]; then
    apt_install "${missing_recommended[@]}"
  fi
fi
