#!/usr/bin/env bash
# Runs one end-to-end paste of examples/orbit.txt through the hostsim program under
# valgrind memcheck. Any memory error, any definitely or indirectly lost byte, or a
# non-zero result of hostsim fails the run. Quiet on success; on failure prints the log.
#
# Usage: tools/memcheck.sh [build dir]   (default: build in the repository; a folder given is
# taken from where you stand; configured like tools/test.sh when it has never been configured)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build}")
cd "$root"
mkdir -p "$dir"
log="$dir/memcheck.log"
: >"$log"

fail() {
  echo "memcheck: $1 (log: $log)" >&2
  tail -n 120 "$log" >&2
  exit 1
}

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 || fail "configure failed"
fi
cmake --build "$dir" -j "$(nproc)" --target zelto3dimporter hostsim >>"$log" 2>&1 || fail "build failed"

# 99 marks valgrind's own findings apart from a failing hostsim. --keep-debuginfo keeps
# the plug-in's symbols in the stacks after hostsim has unloaded it.
status=0
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
  --track-origins=yes --keep-debuginfo=yes --num-callers=40 \
  "$dir/hostsim" examples/orbit.txt >>"$log" 2>&1 || status=$?
case $status in
  0) ;;
  99) fail "valgrind reported errors or leaks" ;;
  *) fail "hostsim failed under valgrind (exit $status)" ;;
esac
echo "memcheck: hostsim examples/orbit.txt: no errors, no leaks"
