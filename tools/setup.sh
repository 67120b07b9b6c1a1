#!/usr/bin/env bash
# Installs what the build, the tests and the scripts need on a fresh Debian 12 machine (as root).
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail
packages=(
  # The build: compilers, CMake and Ninja, Qt's core module, Boost, and libelf (found through
  # pkg-config) for hostsim's reading of the plug-in's property list.
  build-essential cmake ninja-build pkg-config qt6-base-dev libboost-dev libelf-dev
  # Tests and benchmarks; MinGW's windres compiles the resource script in one test.
  libgtest-dev libbenchmark-dev binutils-mingw-w64-x86-64
  # Sanitizer and fuzz builds: clang with its sanitizer and libFuzzer run-times, and llvm-14 for
  # /usr/bin/llvm-symbolizer-14, which Debian's run-times call by that path (no PATH search,
  # no ASAN_SYMBOLIZER_PATH) to name the functions in their reports.
  clang libclang-rt-14-dev llvm-14
  # tools/memcheck.sh
  valgrind
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
