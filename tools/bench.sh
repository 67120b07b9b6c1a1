#!/usr/bin/env bash
# Builds the benchmarks in build-bench (Release) and runs them, closing with the
# figures table. Too slow for the default CI run; --smoke runs the smallest track
# with a few iterations only, to show that the benchmarks still build and pass.
#
#   tools/bench.sh            all three sizes, then the peak memory of a hostsim run
#   tools/bench.sh --smoke    the 1,000-frame track only, no memory run
#   tools/bench.sh -- ARGS    further arguments for the benchmark program
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
extra=()
while (($#)); do
  case "$1" in
    --smoke) smoke=1 ;;
    --) shift; extra+=("$@"); break ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) extra+=("$1") ;;
  esac
  shift
done

bash tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELTO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target zelto_bench

if ((smoke)); then
  exec build-bench/zelto_bench --benchmark_filter='frames:1000/' --benchmark_min_time=0.01 \
    --benchmark_color=false "${extra[@]}"
fi
build-bench/zelto_bench --benchmark_color=false --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "${extra[@]}"

# Peak memory of a whole hostsim run on the largest track, against its budget.
cmake --build build-bench -j "$(nproc)" --target hostsim zelto3dimporter zelto-trackgen zelto_peakmem
track=build-bench/track-100000.txt
[ -s "$track" ] || build-bench/zelto-trackgen --frames 100000 --nulls 10 -o "$track"
if [ -x /usr/bin/time ]; then
  measure=(/usr/bin/time -v)
else
  measure=(build-bench/zelto_peakmem run)
fi
"${measure[@]}" build-bench/hostsim "$track" >/dev/null 2>build-bench/peakmem.txt || {
  cat build-bench/peakmem.txt >&2
  exit 1
}
peak=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' build-bench/peakmem.txt)
budget=$(build-bench/zelto_peakmem budget "$track" | tee build-bench/budget.txt | sed -n 's/^budget kbytes: //p')
echo
echo "Peak memory of hostsim on $track"
sed 's/^/  /' build-bench/budget.txt
echo "  peak kbytes: $peak ($(awk -v p="$peak" -v b="$budget" 'BEGIN { printf "%.0f%%", 100 * p / b }') of the budget)"
