/*
 * Tests the suite cache against a simulated host. Each accessor acquires its suite through the
 * basic suite on its first call and keeps the table. The cache's destructor releases each acquired
 * suite once. The fixture makes the host current for each test and reads its call log as
 * "NAME:VERSION" labels of acquires and releases. At teardown it finishes the host and turns each
 * recorded violation into a test failure. The cases cover a null basic suite, repeated calls,
 * copies, refused acquires, unwinding, and a sweep over every accessor built from the suite list
 * macro.
 */
#include "pluginutil/HostSuites.h"

#include "hostsim/Host.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using HostSim::CurrentHost;
using HostSim::Host;
using HostSim::Refusal;
using PluginUtil::HostSuites;

namespace {

using Labels = std::vector<std::string>;

// Takes the list by value, so the caller's list keeps its call order. It is used wherever the test
// does not pin the order in which the destructor releases suites.
Labels sorted(Labels labels)
{
    std::sort(labels.begin(), labels.end());
    return labels;
}

// Returns the runtime_error text, or a marker when nothing is thrown, so a missing throw shows up
// as a mismatched message. Exceptions of other types are not caught here.
template <class Operation>
std::string missingSuiteMessage(Operation operation)
{
    try {
        operation();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

class HostSuitesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Violations are read only after finish, so anything finish records is reported as well.
        host.finish();
        for (const std::string& violation : host.violations())
            ADD_FAILURE() << violation;
    }

    // "NAME:VERSION" of each acquire (function 0) or release (function 1), in call order.
    Labels basicCalls(int function) const
    {
        Labels labels;
        for (const HostSim::CallRecord& call : host.calls()) {
            if (call.suite == "basic" && call.function == function)
                labels.push_back(call.detail);
        }
        return labels;
    }
    Labels acquires() const { return basicCalls(0); }
    Labels releases() const { return basicCalls(1); }

    // Declared before current so the host exists when CurrentHost is built from it. Members are
    // destroyed in reverse order, so current goes before host.
    Host host;
    CurrentHost current{host};
};

TEST_F(HostSuitesTest, NullBasicSuiteThrowsMissingSuiteAndCallsNothing)
{
    // The constructor itself throws, so there is no cache to destroy and the call log must stay
    // empty.
    EXPECT_EQ(missingSuiteMessage([] { HostSuites suites(nullptr); }), "Missing suite error.");
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(HostSuitesTest, FirstAccessorCallAcquiresAndSecondReturnsTheSameTableWithoutAHostCall)
{
    HostSuites suites(host.basicSuite());
    const HostCompSuite14* first = suites.compSuite14();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(acquires(), Labels{"AEGP Comp Suite:14"});

    // Clearing the log isolates the second call: any host call it made would show up here.
    host.clearCalls();
    EXPECT_EQ(suites.compSuite14(), first);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(HostSuitesTest, TwoVersionsOfOneSuiteAreTwoAcquisitionsAndTwoReleases)
{
    {
        HostSuites suites(host.basicSuite());
        suites.compSuite14();
        suites.compSuite15();
        EXPECT_EQ(acquires(), (Labels{"AEGP Comp Suite:14", "AEGP Comp Suite:15"}));
        EXPECT_TRUE(releases().empty());
    }
    // Releases come from the destructor at the end of the inner scope. The two expectations above
    // run while the cache is still alive.
    EXPECT_EQ(sorted(releases()), (Labels{"AEGP Comp Suite:14", "AEGP Comp Suite:15"}));
}

TEST_F(HostSuitesTest, CacheThatCalledNothingMakesNoHostCallWhenDestroyed)
{
    { HostSuites suites(host.basicSuite()); }
    EXPECT_TRUE(host.calls().empty());
}

// First, middle and last slots, the middle one between empty slots: a release loop that
// stops at the first empty slot, or releases empty ones, shows here.
TEST_F(HostSuitesTest, ReleasesExactlyTheSuitesUsedOnceEach)
{
    {
        HostSuites suites(host.basicSuite());
        for (int round = 0; round < 2; ++round) {
            suites.drawbotPathSuite1();
            suites.keyframeSuite4();
            suites.commandSuite1();
        }
    }
    // Each label appears once, although each accessor ran twice, because the second round is
    // answered from the slots already filled.
    const Labels used{"AEGP Command Suite:1", "AEGP Keyframe Suite:4", "DRAWBOT Path Suite:1"};
    EXPECT_EQ(sorted(acquires()), used);
    EXPECT_EQ(sorted(releases()), used);
}

TEST_F(HostSuitesTest, CopyHoldsNoSuitesAndEachCacheReleasesOnlyItsOwn)
{
    // Held in a unique_ptr so the test chooses when the source is destroyed, which is after the
    // copy.
    auto source = std::make_unique<HostSuites>(host.basicSuite());
    source->compSuite14();
    source->itemSuite10();
    host.clearCalls();
    {
        // The copy makes no host call. Its later compSuite14 call acquires again instead of
        // reusing the source's table, so the copy starts with empty slots.
        HostSuites copy(*source);
        EXPECT_TRUE(host.calls().empty());
        copy.compSuite14();
        EXPECT_EQ(acquires(), Labels{"AEGP Comp Suite:14"});
    }
    EXPECT_EQ(releases(), Labels{"AEGP Comp Suite:14"});

    host.clearCalls();
    // The source still holds its own two tables. Resetting it releases both, apart from the copy's
    // earlier release.
    source.reset();
    EXPECT_EQ(sorted(releases()), (Labels{"AEGP Comp Suite:14", "AEGP Item Suite:10"}));
}

TEST_F(HostSuitesTest, UnwindingFromAFailingAccessorReleasesWhatTheStackCacheAcquired)
{
    host.refuseSuite("AEGP Utility Suite", 7);
    const auto operation = [this] {
        HostSuites suites(host.basicSuite());
        suites.memorySuite1();
        suites.ansiSuite1();
        // Throws inside the lambda, so suites is destroyed during unwinding. It must release the
        // two suites acquired before, but not the refused one.
        suites.utilitySuite7();
        ADD_FAILURE() << "the refused accessor returned";
    };
    EXPECT_EQ(missingSuiteMessage(operation), "Missing suite error.");
    EXPECT_EQ(sorted(releases()), (Labels{"AEGP Memory Suite:1", "PF ANSI Suite:1"}));
}

struct RefusalCase {
    const char* name;
    Refusal how;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedAcquireTest : public HostSuitesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedAcquireTest, ThrowsAndReleasesNothing)
{
    // Both ways of refusing: an error code, or success with a null table. The cache must treat
    // each as a failure.
    host.refuseSuite("AEGP Camera Suite", 2, GetParam().how);
    {
        HostSuites suites(host.basicSuite());
        EXPECT_EQ(missingSuiteMessage([&] { suites.cameraSuite2(); }), "Missing suite error.");
    }
    // The refused acquire is still logged, but a suite that was never handed out is never
    // released.
    EXPECT_EQ(acquires(), Labels{"AEGP Camera Suite:2"});
    EXPECT_TRUE(releases().empty());
}

TEST_P(RefusedAcquireTest, LeavesTheSlotEmptySoALaterCallAsksAgain)
{
    host.refuseSuite("AEGP Camera Suite", 2, GetParam().how);
    {
        HostSuites suites(host.basicSuite());
        EXPECT_THROW(suites.cameraSuite2(), std::runtime_error);
        // With faults cleared the second call succeeds. It reaches the host again because the
        // failed call left the slot empty.
        host.clearFaults();
        EXPECT_NE(suites.cameraSuite2(), nullptr);
        EXPECT_EQ(acquires(), (Labels{"AEGP Camera Suite:2", "AEGP Camera Suite:2"}));
    }
    EXPECT_EQ(releases(), Labels{"AEGP Camera Suite:2"});
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedAcquireTest,
                         ::testing::Values(RefusalCase{"ErrorCode", Refusal::ErrorCode},
                                           RefusalCase{"SuccessWithNullTable", Refusal::NullTable}),
                         TestSupport::caseName);

struct SuiteSlot {
    const char* accessor;
    std::string label;
    // Type-erased so accessors that return different table types fit in one vector.
    std::function<const void*(HostSuites&)> get;
};

// Every accessor of the one list, including the first and the last slot.
const std::vector<SuiteSlot>& allSlots()
{
    // Built once from HOST_SUITE_LIST. Each entry calls the accessor of that name and labels it
    // with the stringized name and version, so the list and the accessors must match or this does
    // not compile.
    static const std::vector<SuiteSlot> entries = {
#define SUITE_SLOT(accessor, name, version, Table) \
    {#accessor, std::string(name) + ":" + #version, [](HostSuites& suites) -> const void* { return suites.accessor(); }},
        HOST_SUITE_LIST(SUITE_SLOT)
#undef SUITE_SLOT
    };
    return entries;
}

TEST_F(HostSuitesTest, EveryAccessorAsksForItsOwnNameAndVersionAndIsReleasedOnce)
{
    Labels all;
    {
        HostSuites suites(host.basicSuite());
        for (const SuiteSlot& entry : allSlots()) {
            SCOPED_TRACE(entry.accessor);
            // Cleared for each entry so acquires() shows only this accessor's call.
            host.clearCalls();
            EXPECT_NE(entry.get(suites), nullptr);
            EXPECT_EQ(acquires(), Labels{entry.label});
            EXPECT_TRUE(releases().empty());
            all.push_back(entry.label);
        }
        // Cleared so the releases read below come only from the destructor.
        host.clearCalls();
    }
    // Pins the length of the list, so adding or removing a suite means changing this count too.
    EXPECT_EQ(all.size(), 103u);
    EXPECT_EQ(sorted(releases()), sorted(all));
}

} // namespace
