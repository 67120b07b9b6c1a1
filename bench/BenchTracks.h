#ifndef BENCH_BENCHTRACKS_H
#define BENCH_BENCHTRACKS_H

// Generated camera tracks shared by every benchmark of one run: each size is made
// once, on first use, outside any timed region.

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace Bench {

// Rows per property block of the three sizes; every track has this many nulls.
constexpr int64_t kSmallFrames = 1000;
constexpr int64_t kMediumFrames = 10000;
constexpr int64_t kLargeFrames = 100000;
constexpr uint32_t kNulls = 10;

struct Track {
    std::string utf8;     // as the generator wrote it (plain ASCII)
    QString text;         // the same text as the paste holds it
    int64_t keyframes = 0;// rows of all blocks: one keyframe each
    int64_t lines = 0;
};

const Track& track(int64_t frames);

// The track's UTF-16 units, as another application puts them on the clipboard.
std::u16string_view utf16(const Track& track);

// Bytes (the text's size in characters) and keyframes per second, and the figures
// the summary needs to tell the sizes apart.
void setCounters(benchmark::State& state, const Track& track);

// The three sizes, smallest first.
void applySizes(benchmark::internal::Benchmark* benchmark);

} // namespace Bench

#endif
