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
  emscripten nodejs                       # the simulator as a WebAssembly module, the playground page
)
test_packages=(
  ccache                                  # faster rebuilds of the five test builds
  libgtest-dev                            # the test suites
  libbenchmark-dev                        # the benchmarks, run once briefly
  clang llvm                              # the hook's decorated names, derived for the Windows check
  # and libclang-rt-N-dev, libFuzzer and the sanitizer runtimes for the fuzz build: N is the
  # version of that clang, so the name is found below, on the running release
  libxml2-utils                           # xmllint, which reads the mod managers' installer files
  chromium chromium-driver python3-selenium  # the replay page's and the playground's tests in a headless browser
)
# Wine runs the Windows tests. Installed with its recommended packages, the set checked to work.
wine_packages=(wine wine64)

export DEBIAN_FRONTEND=noninteractive
lists_updated=no
update_lists() {
  if [ "$lists_updated" = no ]; then
    apt-get update -qq
    lists_updated=yes
  fi
}

# Stops the script: apt has no package of that name here.
not_found() {
  local release
  release=$(. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-$VERSION_CODENAME}") || true
  echo "install-deps: apt finds no package $1 on ${release:-this release}" >&2
  exit 1
}

# The sanitizer and fuzzer runtime that matches the clang in use: Debian names it after clang's
# major version (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on 13). That version is the
# installed clang's, or else that of the clang-N which apt's clang depends on.
clang_runtime() {
  local version
  if command -v clang > /dev/null; then
    version=$(clang -dumpversion)
  else
    update_lists
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
    [ -n "$version" ] || not_found clang
  fi
  runtime_package="libclang-rt-${version%%.*}-dev"
}

case "${1:-}" in
  build) packages=("${build_packages[@]}"); recommended=() ;;
  test)
    clang_runtime
    packages=("${build_packages[@]}" "${test_packages[@]}" "$runtime_package")
    recommended=("${wine_packages[@]}")
    ;;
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
  update_lists
  # Every name first, so that one apt cannot find stops the script before anything is installed.
  for package in "${missing_packages[@]}" "${missing_recommended[@]}"; do
    candidate=$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] || not_found "$package"
  done
  if [ ${#missing_packages[@]} -gt 0 ]; then
    apt_install --no-install-recommends "${missing_packages[@]}"
  fi
  if [ ${#missing_recommended[@]} -gt 0 ]; then
    apt_install "${missing_recommended[@]}"
  fi
fi
