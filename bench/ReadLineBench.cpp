// (a) The floor: every line of the track through QTextStream::readLine and nothing
// else, from a QString already in memory, as the paste's stream reads it.

#include "BenchTracks.h"

#include <QIODevice>
#include <QString>
#include <QTextStream>

namespace {

void BM_ReadLines(benchmark::State& state)
{
    const Bench::Track& track = Bench::track(state.range(0));
    int64_t lines = 0;
    for (auto _ : state) {
        QString text = track.text; // shared, never written: no copy
        QTextStream stream(&text, QIODevice::ReadWrite);
        lines = 0;
        while (!stream.atEnd()) {
            const QString line = stream.readLine(0);
            benchmark::DoNotOptimize(line.constData());
            ++lines;
        }
    }
    if (lines != track.lines)
        state.SkipWithError("line count differs from the generated text");
    Bench::setCounters(state, track);
}

} // namespace

BENCHMARK(BM_ReadLines)->Apply(Bench::applySizes);
