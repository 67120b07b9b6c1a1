/*
 * Builds each track size once per process and caches it. `track` generates the text, keeps it both
 * as bytes and as a `QString`, and counts its keyframes and lines for the benchmarks to check
 * against. `utf16` gives a view of that `QString` for the clipboard. `setCounters` publishes the
 * per-size figures that the summary reporter reads back by counter name.
 */
#include "BenchTracks.h"

#include "TrackGenerator.h"

#include <map>
#include <memory>

namespace Bench {

namespace {

int64_t countLines(const std::string& text)
{
    int64_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Adds one for a last line without a newline: "a\nb" gives 2, "a\n" gives 1, "" gives 0.
    return lines + (!text.empty() && text.back() != '\n');
}

// Every block line ("Transform", "Camera Options", "Effects") is followed by its
// column line and then one row per frame.
int64_t countBlocks(const std::string& text)
{
    int64_t blocks = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        const std::string_view line(text.data() + start, stop - start);
        if (line.rfind("Transform\t", 0) == 0 || line.rfind("Camera Options\t", 0) == 0
            || line.rfind("Effects\t", 0) == 0)
            ++blocks;
        // After a last line without a newline, `start` passes the end and the loop stops.
        start = stop + 1;
    }
    return blocks;
}

} // namespace

const Track& track(int64_t frames)
{
    // Entries are never removed. Each `Track` is held by its `unique_ptr`, so the references
    // handed out stay valid for the whole process.
    static std::map<int64_t, std::unique_ptr<Track>> cache;
    std::unique_ptr<Track>& entry = cache[frames];
    if (!entry) {
        TrackGen::Options options;
        options.frames = static_cast<std::uint32_t>(frames);
        options.nulls = kNulls;
        entry = std::make_unique<Track>();
        entry->utf8 = TrackGen::generate(options);
        entry->text = QString::fromUtf8(entry->utf8.data(), static_cast<qsizetype>(entry->utf8.size()));
        // Each block holds one row per frame, so 40 blocks at 1000 frames give 40000 keyframes.
        entry->keyframes = countBlocks(entry->utf8) * frames;
        entry->lines = countLines(entry->utf8);
    }
    return *entry;
}

std::u16string_view utf16(const Track& track)
{
    // Points into the cached `QString`, which lives as long as the cache.
    return std::u16string_view(reinterpret_cast<const char16_t*>(track.text.utf16()),
                               static_cast<std::size_t>(track.text.size()));
}

void setCounters(benchmark::State& state, const Track& track)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(track.utf8.size()));
    // `kIsIterationInvariantRate` multiplies the value by the iterations and divides by the time,
    // which gives keyframes per second.
    state.counters["keyframes/s"] =
        benchmark::Counter(static_cast<double>(track.keyframes), benchmark::Counter::kIsIterationInvariantRate);
    // Plain per-iteration figures under the names `SummaryReporter` looks up.
    state.counters["keyframes"] = static_cast<double>(track.keyframes);
    state.counters["bytes"] = static_cast<double>(track.utf8.size());
}

void applySizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("frames")->Arg(kSmallFrames)->Arg(kMediumFrames)->Arg(kLargeFrames);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace Bench
