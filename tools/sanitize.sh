#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# test suite in that build. Any sanitizer report, leak or failing test fails the run.
# Quiet on success; on failure prints the tail of the log kept in the build folder.
#
# Usage: tools/sanitize.sh [build dir]   (default: build-asan in the repository; a folder given
# is taken from where you stand)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-asan}")
cd "$root"
mkdir -p "$dir"
log="$dir/sanitize.log"
: >"$log"

# Qt and dlclose need no suppressions so far; LeakSanitizer's file is fuzz/lsan.supp, kept
# empty of entries unless a report is proven to come from outside our code.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0

fail() {
  echo "sanitize: $1 (log: $log)" >&2
  tail -n 80 "$log" >&2
  exit 1
}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZELTO_SANITIZE=ON -DZELTO_BUILD_TESTS=ON -DZELTO_BUILD_FUZZERS=OFF >>"$log" 2>&1 \
  || fail "configure failed"
cmake --build "$dir" -j "$(nproc)" >>"$log" 2>&1 || fail "build failed"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" >>"$log" 2>&1 || fail "tests failed"
# A report inside a test that still exits 0 (a child process, a swallowed status) must fail too.
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then
  fail "sanitizer report"
fi
echo "sanitize: $(grep -E 'tests passed' "$log" | tail -n 1) (AddressSanitizer, UndefinedBehaviorSanitizer)"
