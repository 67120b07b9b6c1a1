// Runs the benchmarks and closes with a summary that sets the stages side by side:
// throughput per size, each stage's time over the floor's (a) of the same run, and
// how each stage's time grows from one size to the next (10x rows).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One stage at one size, as `ReportRuns` gathers it: per-repetition times, or the library's median
// when only aggregates arrive. Also the per-iteration counters, and whether any of its runs
// errored.
struct Figures {
    std::vector<double> seconds; // per iteration, one entry per repetition
    double reportedMedian = -1;  // the library's median aggregate, when only aggregates are shown
    double bytes = 0;            // per iteration
    double keyframes = 0;
    // BM_Paste: 1 - the stub host's time / the simulated host's time, per repetition
    std::vector<double> hostShares;
    std::optional<double> reportedHostShare;
    bool failed = false;

    // Takes a copy, sorts it and returns the element at size/2, so an even count gives the upper
    // middle: {1, 2, 3, 4} gives 3. It needs at least one value, which `hostShare` checks before
    // calling it.
    static double middle(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    // A reported median share wins over the per-repetition shares. With neither, the paste set no
    // `host_share` counter and the size gets no share line.
    std::optional<double> hostShare() const
    {
        if (reportedHostShare)
            return reportedHostShare;
        if (hostShares.empty())
            return std::nullopt;
        return middle(hostShares);
    }

    // A reported median counts only when it is not negative, since -1 means none was seen.
    // Otherwise the times are sorted and index size/2 is taken: {0.3, 0.1, 0.2} gives 0.2. With no
    // times at all it returns 0.
    double median() const
    {
        if (reportedMedian >= 0)
            return reportedMedian;
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
};

// Stages appear in this order within each size and in the growth lines. A benchmark whose name is
// not listed here gets no summary row.
const std::vector<std::pair<std::string, std::string>> kStages = {
    {"BM_ReadLines", "(a) readLine floor"},
    {"BM_ParseSections", "(b) header + sections"},
    {"BM_Paste", "(c) whole paste"},
    {"BM_PasteStubHost", "(c0) paste on stub host"},
};

// Hands every run to the console output unchanged. Meanwhile it files the runs in `table` by
// benchmark name and then by frame count, and prints the summary from `Finalize` once all runs are
// in.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only plain iterations and the median aggregate are used; mean, stddev and other
            // aggregates are skipped.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            long frames = 0;
            // Runs whose argument does not read `frames:N` are ignored; "frames:10000" files under
            // 10000.
            if (std::sscanf(run.run_name.args.c_str(), "frames:%ld", &frames) != 1)
                continue;
            // `operator[]` creates the entry, so even an errored run gets a row that prints as
            // failed.
            Figures& figures = table[run.run_name.function_name][frames];
            if (run.error_occurred) {
                figures.failed = true;
                anyFailed = true;
                continue;
            }
            // Guards the division below.
            if (run.iterations <= 0)
                continue;
            // Real time per iteration: for example 2.5 s accumulated over 500 iterations gives 5
            // ms.
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (median)
                figures.reportedMedian = seconds;
            else
                figures.seconds.push_back(seconds);
            // These counters hold the same value for every run of one size, so overwriting keeps
            // the right figure.
            const auto keyframes = run.counters.find("keyframes");
            if (keyframes != run.counters.end())
                figures.keyframes = keyframes->second.value;
            const auto share = run.counters.find("host_share");
            if (share != run.counters.end()) {
                if (median)
                    figures.reportedHostShare = share->second.value;
                else
                    figures.hostShares.push_back(share->second.value);
            }
            const auto bytes = run.counters.find("bytes");
            if (bytes != run.counters.end())
                figures.bytes = bytes->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Without any run carrying a frames argument there is nothing to compare, so only the
        // console output stays.
        if (table.empty())
            return;
        std::ostream& out = GetOutputStream();
        char line[256];
        out << "\nSummary (median of repetitions; MB = 10^6 characters of text)\n";
        std::snprintf(line, sizeof line, "%-8s %-24s %12s %10s %14s %10s\n", "frames", "stage", "ms/paste",
                      "MB/s", "Mkeyframes/s", "x floor");
        out << line;
        // Each stage is compared with `BM_ReadLines` at the same size in this same run. A size
        // without a floor, or with a zero floor, prints "-" as its ratio.
        std::map<long, double> floor;
        if (table.count("BM_ReadLines"))
            for (const auto& [frames, figures] : table["BM_ReadLines"])
                floor[frames] = figures.median();
        // Collects every size from every stage; the map keeps them ascending, so the rows come
        // grouped by size, smallest first.
        std::map<long, bool> seen;
        for (const auto& [name, rows] : table)
            for (const auto& entry : rows)
                seen[entry.first] = true;
        for (const auto& size : seen) {
            const long frames = size.first;
            for (const auto& [name, label] : kStages) {
                const auto stage = table.find(name);
                if (stage == table.end() || !stage->second.count(frames))
                    continue;
                const Figures& figures = stage->second.at(frames);
                if (figures.failed || (figures.seconds.empty() && figures.reportedMedian < 0)) {
                    std::snprintf(line, sizeof line, "%-8ld %-24s %12s\n", frames, label.c_str(), "failed");
                    out << line;
                    continue;
                }
                const double seconds = figures.median();
                char ratio[32] = "-";
                if (floor.count(frames) && floor[frames] > 0)
                    std::snprintf(ratio, sizeof ratio, "%.2f", seconds / floor[frames]);
                // For example, a 10e6-byte text pasted in 0.05 s prints 50.000 ms/paste and 200.0
                // MB/s.
                std::snprintf(line, sizeof line, "%-8ld %-24s %12.3f %10.1f %14.2f %10s\n", frames, label.c_str(),
                              seconds * 1e3, figures.bytes / seconds / 1e6, figures.keyframes / seconds / 1e6, ratio);
                out << line;
            }
        }
        if (table.count("BM_Paste")) {
            out << "\nSimulated host's share of (c): 1 - stub host's time / simulated host's time, paste by paste\n";
            for (const auto& [frames, paste] : table["BM_Paste"]) {
                const std::optional<double> share = paste.hostShare();
                if (!share)
                    continue;
                // A share of 0.42 prints as 42%.
                std::snprintf(line, sizeof line, "  %ld frames: %.0f%%\n", frames, 100.0 * *share);
                out << line;
            }
        }
        // Sizes come in ascending map order, so each entry is paired with the one before it. For
        // example, 12 ms at 1000 frames and 130 ms at 10000 frames prints 1000->10000 10.83x. A
        // pair with a zero median is skipped, but `previous` still moves on.
        out << "\nGrowth of time per 10x rows (linear: 10.0)\n";
        for (const auto& [name, label] : kStages) {
            const auto stage = table.find(name);
            if (stage == table.end())
                continue;
            std::string text = "  " + label + ":";
            const Figures* previous = nullptr;
            long previousFrames = 0;
            for (const auto& [frames, figures] : stage->second) {
                if (previous && previous->median() > 0 && figures.median() > 0) {
                    std::snprintf(line, sizeof line, "  %ld->%ld %.2fx", previousFrames, frames,
                                  figures.median() / previous->median());
                    text += line;
                }
                previous = &figures;
                previousFrames = frames;
            }
            out << text << "\n";
        }
        out.flush();
    }

    // Reports whether any run was skipped with an error, for `main`'s exit code.
    bool failed() const { return anyFailed; }

private:
    // Benchmark name, then frame count, then its figures.
    std::map<std::string, std::map<long, Figures>> table;
    bool anyFailed = false;
};

// The library's own colour choice is not public; a terminal gets colour unless it
// was turned off.
benchmark::ConsoleReporter::OutputOptions outputOptions(int argc, char** argv)
{
    // Colour starts on only when standard output is a terminal.
    bool colour = isatty(STDOUT_FILENO) != 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--benchmark_color=false" || arg == "--benchmark_color=no")
            colour = false;
    }
    // `OO_Defaults` is the library's coloured tabular output; `OO_Tabular` is the same without
    // colour.
    return colour ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular;
}

} // namespace

int main(int argc, char** argv)
{
    // This is read before `Initialize`, which removes the flags it recognises from argv.
    const auto options = outputOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments the library did not take end the run with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that could not check its result fails the run, for CI's smoke run.
    return reporter.failed() ? 1 : 0;
}
