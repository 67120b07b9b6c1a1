#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer, coverage
# in every library), writes their seed corpus, and runs each target for a bounded time, all
# targets side by side. Any crash, sanitizer report, failed property, timeout (2 s per input)
# or memory exhaustion (2 GB) fails the run; the input is left in <build dir>/fuzz/artifacts.
# Quiet on success; on failure prints the tail of the failing target's log.
#
# Usage: tools/fuzz.sh [build dir]   (default: build-fuzz in the repository; a folder given is
# taken from where you stand)
#   ZELTO_FUZZ_SECONDS   seconds per target (default 60)
#   ZELTO_FUZZ_TARGETS   which targets (default: all five)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-fuzz}")
cd "$root"
seconds=${ZELTO_FUZZ_SECONDS:-60}
targets=(${ZELTO_FUZZ_TARGETS:-fuzz_keyframe_parser fuzz_header_parser fuzz_text_conversions fuzz_paste fuzz_paste_faults})
work="$dir/fuzz"
mkdir -p "$work"
log="$work/fuzz.log"
: >"$log"

fail() {
  echo "fuzz: $1 (log: $2)" >&2
  tail -n 80 "$2" >&2
  exit 1
}

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DZELTO_SANITIZE=ON -DZELTO_BUILD_FUZZERS=ON -DZELTO_BUILD_TESTS=OFF >>"$log" 2>&1 \
  || fail "configure failed" "$log"
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}" zelto-trackgen >>"$log" 2>&1 \
  || fail "build failed" "$log"

# --- Seeds, written afresh on every run: small valid tracks, their parts, and fixtures.
seeds="$work/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/track" "$seeds/section" "$seeds/header"
gen="$dir/zelto-trackgen"
n=0
for frames in 1 3; do
  for nulls in 0 1 2; do
    for crlf in "" --crlf; do
      n=$((n + 1))
      # One named null where there is one, so that both kinds of name are seeded.
      "$gen" --frames "$frames" --nulls "$nulls" --named $((nulls < 1 ? nulls : 1)) --seed "$n" $crlf \
        -o "$seeds/track/t$n.txt" >>"$log" 2>&1 || fail "zelto-trackgen failed" "$log"
    done
  done
done
"$gen" --frames 2 --nulls 1 --fps 29.97 --width 1 --film-size 0.5 --focal-length 1e3 -o "$seeds/track/odd.txt" \
  >>"$log" 2>&1 || fail "zelto-trackgen failed" "$log"
for f in "$seeds"/track/*.txt; do
  b=$(basename "$f" .txt)
  # The header alone, and the keyframe sections alone.
  sed -n '1,/^\*EndHeader/p' "$f" >"$seeds/header/$b.txt"
  sed '1,/^\*EndHeader/d' "$f" >"$seeds/section/$b.txt"
done
# Real keyframe texts kept beside the repository, as the parser tests read them; a clone
# without them seeds without.
for f in ../shared/testdata/keyframe-samples/*.txt; do
  [ -f "$f" ] || continue
  b=$(basename "$f" .txt)
  cp "$f" "$seeds/section/$b.txt"
  # The samples come from later versions of the host; give the parser its own first line too.
  sed 's/^Adobe After Effects [0-9.]* Keyframe Data/Adobe After Effects 6.0 Keyframe Data/' "$f" \
    >"$seeds/section/$b-v6.txt"
done
# Fault seeds: four selector bytes (refused suite, failing function, error code or 0x80 for
# the host's model throwing, flags; see fuzz/PasteFaultsBody.cpp), each fault on its own, in
# front of two small tracks.
mkdir -p "$seeds/faults"
byte() { printf "\\x$(printf %02x "$1")"; }
selectors=()
for s in $(seq 0 11); do selectors+=("$s 19 0 0"); done
for f in $(seq 0 18); do selectors+=("12 $f 1 0" "12 $f 128 0"); done
for flag in 1 2 4 8 16 32 128; do selectors+=("12 19 0 $flag"); done
# t1 has no nulls, so a fault after the camera's section is the last one met.
for track in t1 t3 t5; do
  for sel in "${selectors[@]}"; do
    read -r a b c d <<<"$sel"
    { byte "$a"; byte "$b"; byte "$c"; byte "$d"; cat "$seeds/track/$track.txt"; } \
      >"$seeds/faults/$track-$a-$b-$c-$d.txt"
  done
done
# The same tracks as UTF-16 units (flag 0x40).
for track in t3 t5; do
  { byte 12; byte 19; byte 0; byte 64; iconv -f UTF-8 -t UTF-16LE "$seeds/track/$track.txt"; } \
    >"$seeds/faults/$track-utf16.txt" || fail "iconv failed" "$log"
done
chmod -R u+w "$seeds"

# One folder a line: the build folder's path may hold blanks.
seed_dirs() {
  case $1 in
    fuzz_keyframe_parser) echo "$seeds/section" ;;
    fuzz_header_parser) printf '%s\n' "$seeds/header" "$seeds/track" ;;
    fuzz_text_conversions) echo "$seeds/section" ;;
    fuzz_paste) echo "$seeds/track" ;;
    fuzz_paste_faults) echo "$seeds/faults" ;;
  esac
}
# What earlier runs found stays in the regression folder and seeds every run.
regress_dir() {
  case $1 in
    fuzz_keyframe_parser) echo tests/fuzzregress/keyframeparser ;;
    fuzz_header_parser) echo tests/fuzzregress/headerparser ;;
    fuzz_text_conversions) echo tests/fuzzregress/textconversions ;;
    fuzz_paste) echo tests/fuzzregress/paste ;;
    fuzz_paste_faults) echo tests/fuzzregress/pastefaults ;;
  esac
}

# --- Runs, side by side.
pids=()
for t in "${targets[@]}"; do
  corpus="$work/corpus/$t"
  artifacts="$work/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  mapfile -t inputs < <(seed_dirs "$t")
  found=$(regress_dir "$t")
  [ ! -d "$found" ] || inputs+=("$found")
  "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -max_len=8192 \
    -dict=fuzz/zelto.dict -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$corpus" "${inputs[@]}" >"$work/$t.log" 2>&1 &
  pids+=($!)
done
status=0
failed=()
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    failed+=("${targets[$i]}")
  fi
done
for t in "${failed[@]}"; do
  echo "fuzz: $t found a problem; input in $work/artifacts/$t" >&2
  tail -n 60 "$work/$t.log" >&2
done
if [ $status -eq 0 ]; then
  for t in "${targets[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -n 1)
    echo "fuzz: $t: ${runs:-?} inputs in ${seconds} s, no finding"
  done
fi
exit $status
