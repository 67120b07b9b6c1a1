#!/usr/bin/env bash
# Sets up what is missing, builds, and pastes a camera-track text into the simulated host,
# which prints what the plug-in built. Without arguments it pastes examples/orbit.txt.
# Runs from any directory: FILE and the path options (--json PATH, --plugin PATH) are
# taken from where you stand.
#
#   tools/run.sh [HOSTSIM OPTIONS] [FILE]   (build/hostsim --help lists the options)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$(nproc)" --target zelto3dimporter hostsim zelto-trackgen
if (($#)); then
  exec "$root/build/hostsim" "$@"
fi
exec "$root/build/hostsim" "$root/examples/orbit.txt"
