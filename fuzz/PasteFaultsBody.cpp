// The whole paste again, now with the host and the clipboard failing where the input says:
// a refused suite, a failing suite function, a clipboard held by another window, a fetch or
// a lock that fails, and host memory left over for the leak report. Whatever fails, nothing
// may be thrown into the host, every suite acquired must be released by the death hook, and
// the clipboard must be closed and unlocked as far as it was opened and locked. A command
// result of 0 still means a complete import, and any other result comes with one line on
// standard error that says what failed.
//
// The first four bytes choose the faults, the rest is the clipboard text (UTF-8, or UTF-16
// units as they stand, unpaired surrogates and null units included). The faults start
// after the entry point has run: a plug-in that could not register gets no further calls.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"
#include "fuzz/PasteHarness.h"

#include "hostsim/Host.h"
#include "hostsim/winclipboard/ClipboardControl.h"

#include <QString>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzBodies {
namespace {

struct SuiteName {
    const char* name;
    int32_t version;
};

// The suites the plug-in calls.
const SuiteName usedSuites[] = {
    {"AEGP Stream Suite", 8},   {"AEGP Comp Suite", 14},     {"AEGP Comp Suite", 15},
    {"AEGP Keyframe Suite", 3}, {"AEGP Camera Suite", 2},    {"AEGP Register Suite", 6},
    {"AEGP Memory Suite", 1},   {"AEGP Item Suite", 10},     {"AEGP Command Suite", 1},
    {"AEGP Utility Suite", 7},  {"PF ANSI Suite", 1},        {"AEGP Layer Suite", 11},
};

struct SuiteFunction {
    SuiteName suite;
    int function;
};

// The functions of those suites that the plug-in calls and the host implements.
const SuiteFunction usedFunctions[] = {
    {{"AEGP Stream Suite", 8}, 3},   {{"AEGP Stream Suite", 8}, 15},  {{"AEGP Comp Suite", 14}, 17},
    {{"AEGP Comp Suite", 14}, 31},   {{"AEGP Comp Suite", 15}, 25},   {{"AEGP Keyframe Suite", 3}, 2},
    {{"AEGP Keyframe Suite", 3}, 5}, {{"AEGP Camera Suite", 2}, 4},   {{"AEGP Memory Suite", 1}, 7},
    {{"AEGP Item Suite", 10}, 2},    {{"AEGP Item Suite", 10}, 5},    {{"AEGP Item Suite", 10}, 17},
    {{"AEGP Command Suite", 1}, 4},  {{"AEGP Command Suite", 1}, 5},  {{"AEGP Command Suite", 1}, 6},
    {{"AEGP Utility Suite", 7}, 0},  {{"PF ANSI Suite", 1}, 15},      {{"AEGP Layer Suite", 11}, 11},
    {{"AEGP Layer Suite", 11}, 14},
};

template <typename T, size_t n>
constexpr size_t countOf(const T (&)[n])
{
    return n;
}

struct Faults {
    const SuiteName* refused = nullptr;
    HostSim::Refusal refusal = HostSim::Refusal::ErrorCode;
    const SuiteFunction* failing = nullptr;
    HostErr failure = 1;
    bool failureThrows = false; // the host's own model throws inside the function
    bool clipboardHeld = false;
    bool fetchFails = false;
    bool lockFails = false;
    bool memoryLeft = false;
    bool noComposition = false;
    bool activeFolder = false;
    bool utf16 = false;
};

Faults readFaults(const uint8_t* selector)
{
    Faults faults;
    // One value past the end of each table means "none", so most inputs fail one thing.
    const size_t suite = selector[0] % (countOf(usedSuites) + 1);
    if (suite < countOf(usedSuites))
        faults.refused = &usedSuites[suite];
    faults.refusal = (selector[3] & 0x80) ? HostSim::Refusal::NullTable : HostSim::Refusal::ErrorCode;
    const size_t function = selector[1] % (countOf(usedFunctions) + 1);
    if (function < countOf(usedFunctions))
        faults.failing = &usedFunctions[function];
    faults.failure = static_cast<HostErr>(selector[2] % 4) + 1;
    faults.failureThrows = selector[2] & 0x80;
    faults.clipboardHeld = selector[3] & 0x01;
    faults.fetchFails = selector[3] & 0x02;
    faults.lockFails = selector[3] & 0x04;
    faults.memoryLeft = selector[3] & 0x08;
    faults.noComposition = selector[3] & 0x10;
    faults.activeFolder = selector[3] & 0x20;
    faults.utf16 = selector[3] & 0x40;
    return faults;
}

void apply(const Faults& faults, HostSim::Host& host)
{
    if (faults.refused)
        host.refuseSuite(faults.refused->name, faults.refused->version, faults.refusal);
    if (faults.failing && faults.failureThrows)
        host.throwInFunction(faults.failing->suite.name, faults.failing->suite.version, faults.failing->function);
    else if (faults.failing)
        host.failFunction(faults.failing->suite.name, faults.failing->suite.version, faults.failing->function,
                          faults.failure);
    if (faults.memoryLeft)
        host.setMemStats(3, 4096);
    WinClipboardSim::setHeldByAnotherWindow(faults.clipboardHeld);
    WinClipboardSim::setDataFetchFails(faults.fetchFails);
    WinClipboardSim::setLockFails(faults.lockFails);
}

std::string checkClipboardUnderFaults(const Faults& faults)
{
    const WinClipboardSim::Counters counters = WinClipboardSim::counters();
    if (WinClipboardSim::isOpen())
        return "clipboard left open";
    if (WinClipboardSim::isLocked())
        return "clipboard memory left locked";
    // Closing a clipboard that another window holds, or unlocking memory never locked,
    // would take from the other side what it owns.
    if (faults.clipboardHeld ? counters.closes != 0 : counters.opens != counters.closes)
        return "clipboard closed " + std::to_string(counters.closes) + " times after " + std::to_string(counters.opens)
               + " opens";
    if (faults.lockFails ? counters.unlocks != 0 : counters.locks != counters.unlocks)
        return "clipboard memory unlocked " + std::to_string(counters.unlocks) + " times after "
               + std::to_string(counters.locks) + " locks";
    return {};
}

} // namespace

std::string pasteWithFaults(const uint8_t* data, size_t size)
{
    if (size < 4)
        return {};
    const Faults faults = readFaults(data);
    PasteRun run(data + 4, size - 4, faults.utf16);
    if (faults.noComposition)
        run.host().setMostRecentComposition(nullptr);
    if (faults.activeFolder)
        run.host().setActiveItem(run.host().addFolder("Folder"));

    std::string problem = run.enter();
    if (!problem.empty())
        return problem;
    apply(faults, run.host());
    run.runHooks();

    problem = run.checkProtocol();
    if (!problem.empty())
        return problem;
    problem = checkClipboardUnderFaults(faults);
    if (!problem.empty())
        return problem;
    problem = run.checkStandardError(false);
    if (!problem.empty() || run.commandResult != HOST_ERR_NONE)
        return problem;

    // Whatever failed on the way, a result of 0 is a complete import, or, with no
    // composition to import into, nothing at all.
    const std::vector<const HostSim::Composition*> comps = run.host().compositions();
    if (faults.noComposition) {
        for (const HostSim::Composition* comp : comps)
            if (!comp->layers.empty())
                return "a paste with no composition made layers";
        return {};
    }
    return checkCompletePaste(data + 4, size - 4, faults.utf16, *comps.front());
}

} // namespace FuzzBodies
