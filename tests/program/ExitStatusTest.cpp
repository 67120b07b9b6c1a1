// The program's exit status read from a finished run: what the checker found wins over
// every result of the plug-in's calls. The findings are planted through the host itself.

#include "hostsim/Host.h"
#include "hostsim/program/RunReport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace {

using namespace HostSim;

// Set on the host and passed when registering a death hook, so both refer to the same plug-in.
constexpr HostPluginId pluginId = 7;

HostErr deathHookFailing(HostGlobalRefcon, HostHookRefcon)
{
    // A non-zero error, so the run has a failed death hook to judge.
    return 1000;
}

HostErr deathHookSucceeding(HostGlobalRefcon, HostHookRefcon)
{
    return HOST_ERR_NONE;
}

void registerDeathHook(Host& host, HostDeathHook hook)
{
    // Borrows the register suite through the basic suite and releases it again, so this helper
    // itself leaves no suite held. If the ASSERT fails, it returns from this helper, not from the
    // calling test.
    const void* table = nullptr;
    ASSERT_EQ(host.basicSuite()->acquireSuite("AEGP Register Suite", 6, &table), HOST_ERR_NONE);
    static_cast<const HostRegisterSuite6*>(table)->registerDeathHook(pluginId, hook, nullptr);
    host.basicSuite()->releaseSuite("AEGP Register Suite", 6);
}

// A way to plant a problem on the host before the run ends. plant may also fill in the outcome, as
// the death-hook findings do.
struct Finding {
    const char* name;
    std::function<void(Host&, RunOutcome&)> plant;
    bool found; // the checker's status, or the plug-in's own
};

const Finding findings[] = {
    {"nothing", [](Host&, RunOutcome&) {}, false},
    {"a violation", [](Host& host, RunOutcome&) { host.recordViolation("planted: a slip"); }, true},
    {"a suite still held",
     [](Host& host, RunOutcome&) {
         const void* table = nullptr;
         // Acquired and never released, so heldSuites still lists it when the run ends.
         host.basicSuite()->acquireSuite("AEGP Memory Suite", 1, &table);
     },
     true},
    {"a death hook that returned non-zero",
     [](Host& host, RunOutcome& outcome) {
         registerDeathHook(host, &deathHookFailing);
         // The hook's result goes into the outcome, where the exit status judges it.
         outcome.death = host.runDeathHook();
     },
     true},
    {"a death hook that returned 0",
     [](Host& host, RunOutcome& outcome) {
         registerDeathHook(host, &deathHookSucceeding);
         outcome.death = host.runDeathHook();
     },
     false},
    // An entry that failed before registering anything leaves no death result to judge.
    {"no death hook registered", [](Host& host, RunOutcome& outcome) { outcome.death = host.runDeathHook(); }, false},
};

void PrintTo(const Finding& finding, std::ostream* out)
{
    *out << finding.name;
}

struct Base {
    const char* name;
    RunOutcome outcome;
    int status;
};

// An empty result marks a command that never returned, as in the not-enabled, entry-failed and
// update-menu-failed bases.
RunOutcome outcome(HostErr entry, HostErr updateMenu, std::optional<HostErr> result)
{
    RunOutcome made;
    made.entry = entry;
    made.updateMenu = updateMenu;
    made.result = result;
    return made;
}

// Each finding is tried against every base. A finding must replace each of these five statuses,
// and a harmless planting must leave each one unchanged.
const Base bases[] = {
    {"command returned 0", outcome(0, 0, HOST_ERR_NONE), exitCommandSucceeded},
    {"command returned non-zero", outcome(0, 0, 1000), exitCommandFailed},
    {"command not enabled", outcome(0, 0, std::nullopt), exitCommandNotEnabled},
    {"entry failed", outcome(1000, 0, std::nullopt), exitEntryFailed},
    {"update-menu failed", outcome(0, 1000, std::nullopt), exitUpdateMenuFailed},
};

class ExitStatus : public testing::TestWithParam<Finding> {};

TEST_P(ExitStatus, isTheCheckersWhenItFoundSomething)
{
    for (const Base& base : bases) {
        // A fresh host for each base, so nothing planted for one base carries over to the next.
        Host host;
        CurrentHost current(host);
        host.setPluginId(pluginId);
        RunOutcome run = base.outcome;
        GetParam().plant(host, run);
        // As the program ends a run.
        run.unreleasedSuites = host.heldSuites();
        // The held suites are read before finish and the status after it, the order in which a run
        // ends.
        host.finish();
        EXPECT_EQ(exitStatus(run, host), GetParam().found ? exitCheckerFound : base.status) << base.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ExitStatus, testing::ValuesIn(findings), TestSupport::caseName);

} // namespace
