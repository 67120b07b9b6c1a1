#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine (as root).
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libboost-dev libelf-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev valgrind
          binutils-mingw-w64-x86-64 python3)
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
