#!/usr/bin/env bash
# Builds the benchmarks in build-bench (Release) and runs them, closing with the
# figures table. Too slow for the default CI run; --smoke runs the smallest track
# with a few iterations only, to show that the benchmarks still build and pass.
#
#   tools/bench.sh                     all three sizes, then the peak memory of a hostsim run
#   tools/bench.sh --smoke             the 1,000-frame track only, no memory run
#   tools/bench.sh --memory FRAMES...  only the peak memory of hostsim runs on tracks of these
#                                      sizes (10 nulls), one run at a time, against the budget
#   tools/bench.sh -- ARGS             further arguments for the benchmark program
#
# Runs from any directory; a path among ARGS is taken from where you stand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench

smoke=0
memory_only=0
sizes=()
extra=()
while (($#)); do
  case "$1" in
    --smoke) smoke=1 ;;
    --memory)
      memory_only=1
      while (($# > 1)) && [[ $2 =~ ^[1-9][0-9]*$ ]]; do
        sizes+=("$2")
        shift
      done
      ;;
    --) shift; extra+=("$@"); break ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) extra+=("$1") ;;
  esac
  shift
done
if ((memory_only)) && ((${#sizes[@]} == 0)); then
  echo "bench: --memory needs at least one frame count" >&2
  exit 2
fi

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELTO_BUILD_BENCHMARKS=ON >/dev/null

# Peak memory of whole hostsim runs, one after another so that they don't share the
# machine, each against the budget of its own track.
peak_memory() {
  cmake --build "$build" -j "$(nproc)" --target hostsim zelto3dimporter zelto-trackgen zelto_peakmem
  local measure
  if [ -x /usr/bin/time ]; then
    measure=(/usr/bin/time -v)
  else
    measure=("$build/zelto_peakmem" run)
  fi
  local rows=() frames track peak budget text
  for frames in "$@"; do
    track=$build/track-$frames.txt
    [ -s "$track" ] || "$build/zelto-trackgen" --frames "$frames" --nulls 10 -o "$track"
    "${measure[@]}" "$build/hostsim" "$track" >/dev/null 2>"$build/peakmem-$frames.txt" || {
      cat "$build/peakmem-$frames.txt" >&2
      exit 1
    }
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$build/peakmem-$frames.txt")
    "$build/zelto_peakmem" budget "$track" >"$build/budget-$frames.txt"
    budget=$(sed -n 's/^budget kbytes: //p' "$build/budget-$frames.txt")
    text=$(stat -c %s "$track")
    echo
    echo "Peak memory of hostsim on $track"
    sed 's/^/  /' "$build/budget-$frames.txt"
    echo "  peak kbytes: $peak ($(awk -v p="$peak" -v b="$budget" 'BEGIN { printf "%.0f%%", 100 * p / b }') of the budget)"
    rows+=("$(awk -v f="$frames" -v t="$text" -v p="$peak" -v b="$budget" \
      'BEGIN { printf "| %d | %.1f | %.0f | %.0f | %.1f%% |", f, t / 1e6, p * 1.024e-3, b * 1.024e-3, 100 * p / b }')")
  done
  echo
  echo "MB: 10^6 bytes; text: the track file in UTF-8"
  echo "| frames | text MB | peak MB | budget MB | peak/budget |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
}

if ((memory_only)); then
  peak_memory "${sizes[@]}"
  exit 0
fi

cmake --build "$build" -j "$(nproc)" --target zelto_bench
if ((smoke)); then
  exec "$build/zelto_bench" --benchmark_filter='frames:1000/' --benchmark_min_time=0.01 \
    --benchmark_color=false "${extra[@]}"
fi
"$build/zelto_bench" --benchmark_color=false --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "${extra[@]}"
peak_memory 100000
