/*
 * Tests PluginRegistry's start-up, menu-item registration and its three hooks against the
 * simulated host set up by FrameTest. Most tests call initialise(), register items through add()
 * or addMenuItem, clear the call log, then run a hook and compare what the host logged, either by
 * suite and function number or through the call-text helpers below. The parameterised command-hook
 * cases vary what execute does (return a code, throw several kinds of value, or have no command)
 * and check the handled flag, the returned code and the text written to std::cerr. TearDown then
 * expects the host to have recorded no protocol violations.
 */
#include "FrameFixture.h"
#include "tests/support/CaseName.h"

#include "tests/support/CerrCapture.h"

#include <functional>
#include <iostream>
#include <new>
#include <streambuf>

namespace FrameTests {
namespace {

using PluginUtil::AECommand;
using PluginUtil::AEMenuItem;
using PluginUtil::PluginRegistry;

// The host names a suite as "NAME:VERSION"; this form matches both the detail of basic-suite
// acquire and release records and the suite field of calls into the suite itself.
const std::string registerSuite = "AEGP Register Suite:6";
const std::string commandSuite = "AEGP Command Suite:1";

// The command suite's calls as the simulated host logs them.
std::string enableCall(HostCommand number)
{
    // Log text for command-suite function 4 on one number: command 3 gives "4(3)". The tests
    // expect it for items whose command is enabled.
    return "4(" + std::to_string(number) + ")";
}
std::string disableCall(HostCommand number)
{
    // Log text for function 5, expected for disabled items and items without a command: command 3
    // gives "5(3)".
    return "5(" + std::to_string(number) + ")";
}
std::string clearTickCall(HostCommand number)
{
    // Log text for function 6 with a second argument of 0: command 3 gives "6(3, 0)". The update
    // hook sends it after each item's state call.
    return "6(" + std::to_string(number) + ", 0)";
}

// --- initialisation

TEST_F(FrameTest, FirstInitialiseRegistersDeathThenCommandThenUpdateMenuHook)
{
    EXPECT_EQ(initialise(), HOST_ERR_NONE);

    // The host keeps one registration per hook kind; each must point at PluginRegistry's static
    // function and carry the id handed to initialise.
    const HostSim::RegisteredHooks& hooks = host.hooks();
    EXPECT_EQ(hooks.pluginId, testPluginId);
    EXPECT_EQ(hooks.deathHook, &PluginRegistry::deathHook);
    EXPECT_EQ(hooks.commandHook, &PluginRegistry::commandHook);
    EXPECT_EQ(hooks.commandPriority, HOST_HOOK_PRIORITY_BEFORE_HOST);
    // The command hook is registered for every command, not just the plug-in's own, so the hook
    // itself must tell its numbers from the host's.
    EXPECT_EQ(hooks.command, HOST_COMMAND_ALL);
    EXPECT_EQ(hooks.updateMenuHook, &PluginRegistry::updateMenuHook);

    // Register-suite function numbers in call order; an extra or repeated registration would
    // lengthen the list, and a different order would reorder it.
    std::vector<int> order;
    for (const HostSim::CallRecord& call : host.calls()) {
        if (call.suite == registerSuite)
            order.push_back(call.function);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
    // The set-up and the menu-hook registration each hold an acquisition of their own.
    EXPECT_EQ(host.acquireCount("AEGP Register Suite", 6), 2);
    EXPECT_EQ(host.releaseCount("AEGP Register Suite", 6), 2);

    // The singleton keeps the basic suite and plug-in id from the successful call, and the later
    // hooks and addMenuItem work through them.
    EXPECT_EQ(PluginRegistry::instance().basicSuite, host.basicSuite());
    EXPECT_EQ(PluginRegistry::instance().pluginId, testPluginId);
}

// A basic suite whose functions fail the test if they are reached at all, so a second initialise
// that went to the host fails loudly instead of only changing the log.
HostErr neverAcquire(const char*, int32_t, const void**)
{
    ADD_FAILURE() << "a second initialise reached the host";
    return 1;
}
HostErr neverRelease(const char*, int32_t)
{
    ADD_FAILURE() << "a second initialise reached the host";
    return 1;
}

TEST_F(FrameTest, SecondInitialiseReturnsOneAndKeepsTheFirstHost)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    host.clearCalls();

    const HostBasicSuite otherBasicSuite = {&neverAcquire, &neverRelease};
    // The suite, both version numbers and the id all differ from the first call; the return of 1,
    // the empty log and the unchanged registry show that every one of them is ignored.
    EXPECT_EQ(PluginRegistry::initialise(&otherBasicSuite, 1, 0, testPluginId + 1, nullptr), 1);

    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(PluginRegistry::instance().basicSuite, host.basicSuite());
    EXPECT_EQ(PluginRegistry::instance().pluginId, testPluginId);
}

TEST_F(FrameTest, InitialiseOnNullBasicSuiteThrowsAndLeavesRegistryToTryAgain)
{
    // A null basic suite throws the missing-suite error before any host call is made.
    try {
        PluginRegistry::initialise(nullptr, 13, 28, testPluginId, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing suite error.");
    }
    EXPECT_TRUE(host.calls().empty());

    // That failure does not mark the registry as set up, so a later call with a real suite
    // registers its hooks as normal.
    EXPECT_EQ(initialise(), HOST_ERR_NONE);
    EXPECT_EQ(host.hooks().updateMenuHook, &PluginRegistry::updateMenuHook);
}

TEST_F(FrameTest, InitialiseWithoutRegisterSuiteThrowsEveryTime)
{
    // Every acquisition of the register suite is refused, so each initialise throws.
    host.refuseSuite("AEGP Register Suite", 6);

    // Still not initialised after the first failure, so the second runs the set-up again instead of returning 1.
    EXPECT_THROW(initialise(), std::runtime_error);
    EXPECT_THROW(initialise(), std::runtime_error);
    // One refused acquisition per attempt; basicCalls counts refused acquisitions too.
    EXPECT_EQ(basicCalls(0, registerSuite), 2);
}

// --- menu items

TEST_F(FrameTest, NewItemHasNumberZeroAndHandsOutCopiesOfItsText)
{
    const boost::shared_ptr<AEMenuItem> item = makeItem(boost::make_shared<FixedCommand>(), "Paste zelto camera");
    // Items start at 0 and get a real number only from addMenuItem.
    EXPECT_EQ(item->commandNumber(), 0);

    // menuText returns a copy, so editing it leaves the item's text unchanged.
    std::string text = item->menuText();
    text[0] = 'X';
    EXPECT_EQ(item->menuText(), "Paste zelto camera");
}

TEST_F(FrameTest, AddMenuItemNumbersItemsAndInsertsTheirCommands)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    const boost::shared_ptr<AEMenuItem> first = makeItem(boost::make_shared<FixedCommand>(), "First");
    const boost::shared_ptr<AEMenuItem> second = makeItem(boost::make_shared<FixedCommand>(), "Second");

    EXPECT_EQ(PluginRegistry::instance().addMenuItem(first), HOST_ERR_NONE);
    EXPECT_EQ(PluginRegistry::instance().addMenuItem(second), HOST_ERR_NONE);

    // Each addMenuItem inserts exactly one command; makeItem places it at the bottom of the edit
    // menu.
    ASSERT_EQ(host.menuCommands().size(), 2u);
    const HostSim::MenuCommand& inserted = host.menuCommands()[0];
    EXPECT_NE(first->commandNumber(), 0);
    EXPECT_NE(first->commandNumber(), second->commandNumber());
    EXPECT_EQ(inserted.number, first->commandNumber());
    EXPECT_TRUE(inserted.inserted);
    EXPECT_EQ(inserted.text, "First");
    EXPECT_EQ(inserted.menuId, HOST_MENU_EDIT);
    EXPECT_EQ(inserted.position, HOST_MENU_INSERT_AT_BOTTOM);
    EXPECT_EQ(host.menuCommands()[1].number, second->commandNumber());
    // Each addMenuItem takes and gives back its own acquisition of the command suite, so two items
    // give two of each.
    EXPECT_EQ(host.acquireCount("AEGP Command Suite", 1), 2);
    EXPECT_EQ(host.releaseCount("AEGP Command Suite", 1), 2);
}

TEST_F(FrameTest, AddMenuItemBeforeSetUpFailsAndAppendsNothing)
{
    const boost::shared_ptr<AEMenuItem> item = makeItem(boost::make_shared<FixedCommand>());
    // Without initialise there is no basic suite, so addMenuItem throws the missing-suite error.
    try {
        PluginRegistry::instance().addMenuItem(item);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing suite error.");
    }
    // A use count of 1 means the registry kept no reference to the item after the failure.
    EXPECT_EQ(item.use_count(), 1);

    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    host.clearCalls();
    // Once set up, the update hook finds an empty list and makes no host calls at all, confirming
    // the failed add appended nothing.
    EXPECT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(FrameTest, AddMenuItemWithoutCommandSuiteAppendsNothing)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    host.refuseSuite("AEGP Command Suite", 1, HostSim::Refusal::NullTable);
    const boost::shared_ptr<AEMenuItem> item = makeItem(boost::make_shared<FixedCommand>());

    // With the command suite refused in the NullTable way, addMenuItem throws after initialise
    // too.
    EXPECT_THROW(PluginRegistry::instance().addMenuItem(item), std::runtime_error);

    EXPECT_EQ(item.use_count(), 1);
    bool handled = true;
    // The item was never appended, so the hook clears the flag and leaves the command to the host.
    EXPECT_EQ(host.runCommandHook(item->commandNumber(), &handled), HOST_ERR_NONE);
    EXPECT_FALSE(handled);
}

// --- update-menu hook

TEST_F(FrameTest, UpdateMenuWithNoItemsCallsNothing)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    host.clearCalls();

    // With no items the hook does not even acquire the command suite, so the log stays empty.
    EXPECT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);

    EXPECT_TRUE(host.calls().empty());
}

TEST_F(FrameTest, UpdateMenuSetsStateThenClearsTickForEachItemInListOrder)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    const HostCommand disabled = add(boost::make_shared<DisabledCommand>(), "Disabled");
    const HostCommand enabled = add(boost::make_shared<FixedCommand>(), "Enabled by default");
    // An item with a null command is treated as disabled.
    const HostCommand withoutCommand = add(boost::shared_ptr<AECommand>(), "No command");
    host.clearCalls();

    EXPECT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);

    // Items are visited in the order they were added, and for each the state call comes before the
    // tick-clearing call.
    EXPECT_EQ(callsInto(commandSuite), (std::vector<std::string>{
                                           disableCall(disabled), clearTickCall(disabled),
                                           enableCall(enabled), clearTickCall(enabled),
                                           disableCall(withoutCommand), clearTickCall(withoutCommand),
                                       }));
    // The whole pass runs under one acquisition of the command suite, released once.
    EXPECT_EQ(basicCalls(0, commandSuite), 1);
    EXPECT_EQ(basicCalls(1, commandSuite), 1);
}

TEST_F(FrameTest, UpdateMenuStopsAtCommandWhoseEnabledTestThrows)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    const HostCommand before = add(boost::make_shared<FixedCommand>(), "Before");
    // Its isEnabled acquires the camera suite, refused below, so the enabled test throws.
    add(boost::make_shared<SuiteHungryCommand>(host.basicSuite()), "Throws");
    add(boost::make_shared<DisabledCommand>(), "After");
    host.refuseSuite("AEGP Camera Suite", 2);
    host.clearCalls();

    // The hook turns the exception into hostErrorFromException instead of letting it reach the
    // host.
    EXPECT_EQ(host.runUpdateMenuHook(), PluginUtil::hostErrorFromException);

    // The pass stops at the throwing item: neither it nor the item after it gets any call.
    EXPECT_EQ(callsInto(commandSuite), (std::vector<std::string>{enableCall(before), clearTickCall(before)}));
    // The command suite is still released once after the throw.
    EXPECT_EQ(basicCalls(1, commandSuite), 1);
}

// --- command hook

struct CommandCase {
    const char* name;
    // Called once per test, so each run registers a fresh command.
    std::function<boost::shared_ptr<AECommand>()> command; // the one registered item's
    // When set, the hook runs on the registered number plus 1000, which the registry never handed
    // out.
    bool chooseOtherCommand;
    // Expected flag afterwards; the test starts the flag at the opposite value, so a hook that
    // left it untouched fails.
    bool handled;
    HostErr result;
    // Exact text expected on std::cerr; empty when no report should be written.
    std::string standardError;
};

void PrintTo(const CommandCase& row, std::ostream* out)
{
    *out << row.name;
}

class CommandHookTest : public FrameTest, public ::testing::WithParamInterface<CommandCase> {};

// Throws what the factory makes, from execute.
template <typename Make>
class ThrowingCommand : public AECommand {
public:
    // make is copied in, and execute throws a new value from it on every call, so one command type
    // covers std::exception subclasses, std::bad_alloc and a plain int.
    explicit ThrowingCommand(Make make) : make(make) {}
    HostErr execute() override { throw make(); }

private:
    Make make;
};

template <typename Make>
std::function<boost::shared_ptr<AECommand>()> throwing(Make make)
{
    // Returns a factory of the type CommandCase::command wants; each call builds a new command
    // around the same make.
    return [make] { return boost::make_shared<ThrowingCommand<Make>>(make); };
}

TEST_P(CommandHookTest, SetsHandledFlagReturnsResultAndReportsAFailure)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    const HostCommand ours = add(GetParam().command());
    // Only one item is registered, so adding 1000 gives a number the registry does not know.
    const HostCommand chosen = GetParam().chooseOtherCommand ? ours + 1000 : ours;

    bool handled = !GetParam().handled;
    // Collects everything the hook writes to std::cerr while it runs.
    TestSupport::CerrCapture cerr;
    EXPECT_EQ(host.runCommandHook(chosen, &handled), GetParam().result);
    EXPECT_EQ(handled, GetParam().handled);
    EXPECT_EQ(cerr.text(), GetParam().standardError);
}

// The report is 'Command "<menu text>" failed: <what()>': "first\r\nsecond\nthird" becomes "first
// second third" because each \r and \n turns into one space, and a thrown int gives "unknown
// exception". An item with a null command still counts as handled and returns HOST_ERR_NONE.
INSTANTIATE_TEST_SUITE_P(
    Frame, CommandHookTest,
    ::testing::Values(
        CommandCase{"ForeignCommandIsLeftToTheHost", [] { return boost::make_shared<FixedCommand>(5); }, true, false,
                    HOST_ERR_NONE, ""},
        CommandCase{"ExecuteResultGoesBackToTheHost", [] { return boost::make_shared<FixedCommand>(5); }, false,
                    true, 5, ""},
        CommandCase{"ExecuteThrowingAMissingSuiteFailsWithItsMessage",
                    throwing([] { return std::runtime_error("Missing suite error."); }), false, true,
                    PluginUtil::hostErrorFromException,
                    "Command \"Paste zelto camera\" failed: Missing suite error.\n"},
        CommandCase{"ReasonWithLineBreaksStaysOnOneLine",
                    throwing([] { return std::runtime_error("first\r\nsecond\nthird"); }), false, true,
                    PluginUtil::hostErrorFromException,
                    "Command \"Paste zelto camera\" failed: first  second third\n"},
        CommandCase{"ExecuteRunningOutOfMemoryFails", throwing([] { return std::bad_alloc(); }), false, true,
                    PluginUtil::hostErrorFromException, "Command \"Paste zelto camera\" failed: std::bad_alloc\n"},
        CommandCase{"ExecuteThrowingANonExceptionFailsAsUnknown", throwing([] { return 7; }), false, true,
                    PluginUtil::hostErrorFromException,
                    "Command \"Paste zelto camera\" failed: unknown exception\n"},
        CommandCase{"ItemWithoutCommandIsHandledWithZero", [] { return boost::shared_ptr<AECommand>(); }, false,
                    true, HOST_ERR_NONE, ""}),
    TestSupport::caseName);

// Fails every write, so a std::cerr set to throw on a bad write does throw.
class RefusingBuffer : public std::streambuf {
protected:
    // Every character overflows to eof, which marks the stream bad.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(FrameTest, CommandFailureReportThatCannotBeWrittenStaysInsideTheHook)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    const HostCommand number = add(throwing([] { return std::runtime_error("Missing suite error."); })());

    RefusingBuffer refusing;
    // The buffer swap plus a badbit exception mask make writing the failure report throw from
    // inside commandHook.
    std::streambuf* const previous = std::cerr.rdbuf(&refusing);
    std::cerr.exceptions(std::ios_base::badbit);
    HostBool handled = 0;
    HostErr result = HOST_ERR_NONE;
    // Called directly, as the host would call it; the write failure must not escape.
    EXPECT_NO_THROW(
        result = PluginRegistry::commandHook(nullptr, nullptr, number, HOST_HOOK_PRIORITY_BEFORE_HOST, 0, &handled));
    // The mask is dropped before clear() and the buffer is restored last, leaving std::cerr usable
    // by later tests.
    std::cerr.exceptions(std::ios_base::goodbit);
    std::cerr.clear();
    std::cerr.rdbuf(previous);

    // The failed report does not change the outcome: the exception code is returned and the
    // command is marked handled.
    EXPECT_EQ(result, PluginUtil::hostErrorFromException);
    EXPECT_EQ(handled, 1);
}

TEST_F(FrameTest, CommandHookWithNoItemsClearsTheHandledFlag)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    // Called directly: the simulated host always hands in a cleared flag.
    HostBool handled = 1;
    // With no items the hook writes 0 into a flag that held 1, so it clears the flag rather than
    // only setting it when it handles a command.
    EXPECT_EQ(PluginRegistry::commandHook(nullptr, nullptr, 1, HOST_HOOK_PRIORITY_BEFORE_HOST, 1, &handled),
              HOST_ERR_NONE);
    EXPECT_EQ(handled, 0);
}

TEST_F(FrameTest, ItemsSharingANumberRunOnlyTheFirstButBothUpdate)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    // Without a number from the host both items keep 0.
    host.failFunction("AEGP Command Suite", 1, 0);
    const boost::shared_ptr<FixedCommand> first = boost::make_shared<FixedCommand>(5);
    const boost::shared_ptr<FixedCommand> second = boost::make_shared<FixedCommand>(9);
    const HostCommand number = add(first);
    // Both items carry the same number, 0.
    ASSERT_EQ(add(second), number);
    host.clearCalls();

    bool handled = false;
    // The command hook runs the first matching item in list order and stops there: 5 comes from
    // the first, and the second never executes.
    EXPECT_EQ(host.runCommandHook(number, &handled), 5);
    EXPECT_TRUE(handled);
    EXPECT_EQ(first->executions, 1);
    EXPECT_EQ(second->executions, 0);

    // The update hook visits every item, so the shared number gets its state and tick calls twice.
    EXPECT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    EXPECT_EQ(callsInto(commandSuite), (std::vector<std::string>{enableCall(number), clearTickCall(number),
                                                                 enableCall(number), clearTickCall(number)}));
}

TEST_F(FrameTest, MenuInsertionTheHostRefusedGoesUnnoticedAndTheItemStillUpdates)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    // Command-suite function 1 fails, so the host keeps the command but never puts it in a menu;
    // addMenuItem does not throw and keeps the item.
    host.failFunction("AEGP Command Suite", 1, 1);
    const HostCommand number = add(boost::make_shared<FixedCommand>());
    // Faults are cleared so the update hook's own calls succeed.
    host.clearFaults();
    host.clearCalls();

    EXPECT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);

    EXPECT_EQ(callsInto(commandSuite), (std::vector<std::string>{enableCall(number), clearTickCall(number)}));
    EXPECT_FALSE(host.menuCommands().front().inserted);
    // The death hook drops the item so TearDown sees nothing left over.
    EXPECT_EQ(host.runDeathHook(), HOST_ERR_NONE);
    // TearDown: no violation for a command whose insertion the host refused.
}

TEST_F(FrameTest, AfterDeathNothingIsUpdatedOrHandled)
{
    ASSERT_EQ(initialise(), HOST_ERR_NONE);
    const boost::shared_ptr<FixedCommand> command = boost::make_shared<FixedCommand>(5);
    const HostCommand number = add(command);
    // After the death hook the registry's list is empty: the update hook makes no calls, and the
    // command hook clears the flag and never runs the command.
    ASSERT_EQ(host.runDeathHook(), HOST_ERR_NONE);

    host.clearCalls();
    EXPECT_EQ(host.runUpdateMenuHook(), HOST_ERR_NONE);
    EXPECT_TRUE(host.calls().empty());
    bool handled = true;
    EXPECT_EQ(host.runCommandHook(number, &handled), HOST_ERR_NONE);
    EXPECT_FALSE(handled);
    EXPECT_EQ(command->executions, 0);
}

} // namespace
} // namespace FrameTests
