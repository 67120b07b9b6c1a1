#!/usr/bin/env bash
# Sets up what is missing, builds, and pastes the example camera track into the
# simulated host, which prints what the plug-in built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zelto3dimporter hostsim
build/hostsim "${@:-examples/orbit.txt}"
