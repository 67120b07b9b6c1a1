#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite: the sanitizer build of
# the tests, a bounded fuzz run of every fuzz target, a valgrind memcheck of one hostsim
# run, and last the tests of the normal build. Runs from any directory; the build folders
# are made in the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
bash tools/sanitize.sh build-asan
bash tools/fuzz.sh build-fuzz
bash tools/memcheck.sh build
ctest --test-dir build --output-on-failure -j "$jobs"
