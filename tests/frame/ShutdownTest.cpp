/*
 * Tests PluginRegistry's death hook on the simulated host: the leak report it builds from the
 * host's memory statistics, the code it returns, and that registered items, together with the
 * suites their commands hold, are released before memory is counted. Each test initialises the
 * registry, sets statistics, faults or refusals on the host, then runs the death hook; two tables
 * drive the leak-report and refused-suite cases.
 */
#include "FrameFixture.h"
#include "tests/support/CaseName.h"

#include <boost/weak_ptr.hpp>

#include <climits>
#include <optional>

namespace FrameTests {
namespace {

using PluginUtil::AECommand;
using PluginUtil::PluginRegistry;

// One leak-report row: the two numbers go to the host through setMemStats, and report is the
// single expected report line, or nullopt when nothing may be shown.
struct LeakCase {
    const char* name;
    int32_t allocationCount;
    int32_t totalSize;
    std::optional<std::string> report;
};

void PrintTo(const LeakCase& row, std::ostream* out)
{
    *out << row.name;
}

class LeakReportTest : public FrameTest, public ::testing::WithParamInterface<LeakCase> {};

TEST_P(LeakReportTest, ReportsOnlyWhatTheHostStillCounts)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    host.setMemStats(GetParam().allocationCount, GetParam().totalSize);

    EXPECT_EQ(host.runDeathHook(), HOST_ERR_NONE);

    // A report needs the ANSI and utility suites, so each is acquired exactly once when a report
    // is expected and never otherwise; the memory suite is acquired in every case.
    const int reported = GetParam().report ? 1 : 0;
    if (GetParam().report)
        EXPECT_EQ(host.reports(), std::vector<std::string>{*GetParam().report});
    else
        EXPECT_TRUE(host.reports().empty());
    EXPECT_EQ(host.acquireCount("AEGP Memory Suite", 1), 1);
    EXPECT_EQ(host.acquireCount("PF ANSI Suite", 1), reported);
    EXPECT_EQ(host.acquireCount("AEGP Utility Suite", 7), reported);
}

// A report appears whenever either number is non-zero, negatives included; both numbers are
// printed as given, with "k" after the size, and INT32_MIN for both gives the longest line.
INSTANTIATE_TEST_SUITE_P(
    Frame, LeakReportTest,
    ::testing::Values(
        LeakCase{"NothingHeldNothingShown", 0, 0, std::nullopt},
        LeakCase{"SizeIsPrintedUnscaled", 3, 4096, "Vendrakel leaked 3 allocations, for a total of 4096k."},
        LeakCase{"CountAloneIsReported", 2, 0, "Vendrakel leaked 2 allocations, for a total of 0k."},
        LeakCase{"SizeAloneIsReported", 0, 17, "Vendrakel leaked 0 allocations, for a total of 17k."},
        LeakCase{"NegativeNumbersKeepTheirSign", -1, -2048, "Vendrakel leaked -1 allocations, for a total of -2048k."},
        LeakCase{"LongestTextFitsTheBuffer", INT32_MIN, INT32_MIN,
                 "Vendrakel leaked -2147483648 allocations, for a total of -2147483648k."}),
    TestSupport::caseName);

TEST_F(FrameTest, DeathHookReturnsTheReportCallsCode)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    host.setMemStats(3, 4096);
    // Utility-suite function 0 fails with 37; the death hook hands that code back.
    host.failFunction("AEGP Utility Suite", 7, 0, 37);

    EXPECT_EQ(host.runDeathHook(), 37);
}

// Where a suite was acquired (function 0) or released (function 1) in the call log.
std::size_t positionOf(const std::vector<HostSim::CallRecord>& calls, int function, const std::string& suite)
{
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].suite == "basic" && calls[i].function == function && calls[i].detail == suite)
            return i;
    }
    ADD_FAILURE() << "no basic suite call " << function << " for " << suite;
    // Returning the log's size when nothing matches keeps a comparison on the result well defined
    // after the failure is added.
    return calls.size();
}

TEST_F(FrameTest, CommandsGiveBackTheirSuitesBeforeMemoryIsCounted)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    boost::shared_ptr<AECommand> command = boost::make_shared<SuiteHoldingCommand>(host.basicSuite());
    const boost::weak_ptr<AECommand> watch = command;
    add(command);
    host.clearCalls();
    // The test drops its own reference, so the registry's item holds the last one.
    command.reset();

    EXPECT_EQ(host.runDeathHook(), HOST_ERR_NONE);

    // An expired weak pointer shows the death hook destroyed the command.
    EXPECT_TRUE(watch.expired());
    // The comp suite the command held is released before the memory suite is acquired to count.
    EXPECT_LT(positionOf(host.calls(), 1, "AEGP Comp Suite:14"), positionOf(host.calls(), 0, "AEGP Memory Suite:1"));
}

// Which suite the host refuses, by name and version, during the death hook.
struct DeathFailureCase {
    const char* name;
    const char* refusedSuite;
    int32_t version;
};

void PrintTo(const DeathFailureCase& row, std::ostream* out)
{
    *out << row.name;
}

class DeathFailureTest : public FrameTest, public ::testing::WithParamInterface<DeathFailureCase> {};

TEST_P(DeathFailureTest, ReleasesItemsShowsNothingAndReturnsError)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    boost::shared_ptr<AECommand> command = boost::make_shared<SuiteHoldingCommand>(host.basicSuite());
    const boost::weak_ptr<AECommand> watch = command;
    add(command);
    command.reset();
    host.setMemStats(3, 4096);
    host.refuseSuite(GetParam().refusedSuite, GetParam().version);

    // With any one of these suites refused, the death hook returns hostErrorFromException.
    EXPECT_EQ(host.runDeathHook(), PluginUtil::hostErrorFromException);

    // Items are released all the same, and no report is shown.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(host.reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Frame, DeathFailureTest,
                         ::testing::Values(DeathFailureCase{"NoMemorySuite", "AEGP Memory Suite", 1},
                                           DeathFailureCase{"NoAnsiSuite", "PF ANSI Suite", 1},
                                           DeathFailureCase{"NoUtilitySuite", "AEGP Utility Suite", 7}),
                         TestSupport::caseName);

} // namespace
} // namespace FrameTests
