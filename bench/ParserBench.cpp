// (b) The header reader and one keyframe section parser per section, on one
// stream as the paste reads them, with callbacks that do nothing.

#include "BenchTracks.h"

#include "plugins/zelto3dImporter/HeaderParser.h"
#include "pluginutil/AEEffectParser.h"

#include <QIODevice>
#include <QString>
#include <QTextStream>

namespace {

using namespace PluginUtil;

void BM_ParseSections(benchmark::State& state)
{
    const Bench::Track& track = Bench::track(state.range(0));
    for (auto _ : state) {
        QString text = track.text;
        QTextStream stream(&text, QIODevice::ReadWrite);
        Importer::HeaderParser header(stream);
        const int32_t sections = 1 + header.numberOfNulls;
        for (int32_t i = 0; i < sections; ++i) {
            AEEffectParser parser(
                stream, [](const KeyframeHeader& h) { benchmark::DoNotOptimize(&h); },
                [](const KeyframeBlock& b) { benchmark::DoNotOptimize(&b); },
                [](bool atEnd) { benchmark::DoNotOptimize(atEnd); });
            parser.parse();
        }
        if (!stream.atEnd())
            state.SkipWithError("text left after the last section");
    }
    Bench::setCounters(state, track);
}

} // namespace

BENCHMARK(BM_ParseSections)->Apply(Bench::applySizes);
