// (c) The whole paste in-process: the track on the stand-in clipboard, the command
// made on a fresh simulated host's basic suite and executed. Only the execute is
// timed; making and tearing down the host and its project is not.

#include "BenchTracks.h"
#include "StubHost.h"

#include "hostsim/Host.h"
#include "hostsim/winclipboard/ClipboardControl.h"
#include "plugins/zelto3dImporter/PasteZeltoCameraCommand.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr HostPluginId kPluginId = 7;

int64_t keyframesIn(const HostSim::Host& host)
{
    int64_t keyframes = 0;
    for (const HostSim::Composition* composition : host.compositions())
        for (const auto& layer : composition->layers)
            for (const auto& [index, stream] : layer->streams)
                keyframes += static_cast<int64_t>(stream.keyframeCount());
    return keyframes;
}

using Clock = std::chrono::steady_clock;

// One paste on the stub host, in seconds; 0 when it did not run through.
double stubPaste(const Bench::Track& track)
{
    Bench::resetStub();
    auto command = std::make_unique<Importer::PasteZeltoCameraCommand>(Bench::stubBasicSuite());
    command->pluginId = kPluginId;
    const Clock::time_point start = Clock::now();
    const HostErr result = command->execute();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result == HOST_ERR_NONE && Bench::stubCalls() >= 2 * track.keyframes ? seconds : 0.0;
}

// Each timed paste is followed, untimed, by the same paste on the stub host, so that
// the host's share compares two runs made under the same load of the machine.
void BM_Paste(benchmark::State& state)
{
    const Bench::Track& track = Bench::track(state.range(0));
    WinClipboardSim::reset();
    WinClipboardSim::setUnicodeText(Bench::utf16(track));
    bool checked = false;
    double pasteSeconds = 0;
    double stubSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto host = std::make_unique<HostSim::Host>();
            // As the hostsim program runs it: nothing reads the call log.
            host->setCallLog(false);
            HostSim::CurrentHost current(*host);
            // As if the entry point had been given the id the command carries.
            host->setPluginId(kPluginId);
            const HostItemH comp = host->addComposition("Comp 1", {0, 24}, {1, 1});
            host->setActiveItem(comp);
            host->setMostRecentComposition(comp);
            auto command = std::make_unique<Importer::PasteZeltoCameraCommand>(host->basicSuite());
            command->pluginId = kPluginId;

            state.ResumeTiming();
            const Clock::time_point start = Clock::now();
            const HostErr result = command->execute();
            pasteSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            state.PauseTiming();

            command.reset();
            if (result != HOST_ERR_NONE) {
                state.SkipWithError(("the paste returned " + std::to_string(result)).c_str());
                break;
            }
            if (!checked) {
                checked = true;
                host->finish();
                if (!host->violations().empty()) {
                    state.SkipWithError(("host violation: " + host->violations().front()).c_str());
                    break;
                }
                if (keyframesIn(*host) != track.keyframes) {
                    state.SkipWithError("the project holds another number of keyframes than the text");
                    break;
                }
            }
        }
        const double stub = stubPaste(track);
        if (stub <= 0) {
            state.SkipWithError("the paste on the stub host did not run through");
            break;
        }
        stubSeconds += stub;
        state.ResumeTiming();
    }
    WinClipboardSim::reset();
    Bench::setCounters(state, track);
    if (pasteSeconds > 0)
        state.counters["host_share"] = 1.0 - stubSeconds / pasteSeconds;
}

// The same paste on a host that does nothing: the plug-in's own time. What the
// simulated host adds is the difference to BM_Paste.
void BM_PasteStubHost(benchmark::State& state)
{
    const Bench::Track& track = Bench::track(state.range(0));
    WinClipboardSim::reset();
    WinClipboardSim::setUnicodeText(Bench::utf16(track));
    for (auto _ : state) {
        state.PauseTiming();
        Bench::resetStub();
        auto command = std::make_unique<Importer::PasteZeltoCameraCommand>(Bench::stubBasicSuite());
        command->pluginId = kPluginId;
        state.ResumeTiming();
        const HostErr result = command->execute();
        state.PauseTiming();
        command.reset();
        if (result != HOST_ERR_NONE || Bench::stubCalls() < 2 * track.keyframes) {
            state.SkipWithError("the paste on the stub host did not run through");
            break;
        }
        state.ResumeTiming();
    }
    WinClipboardSim::reset();
    Bench::setCounters(state, track);
}

} // namespace

BENCHMARK(BM_Paste)->Apply(Bench::applySizes);
BENCHMARK(BM_PasteStubHost)->Apply(Bench::applySizes);
