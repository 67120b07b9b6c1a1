#ifndef TESTS_FRAME_FRAMEFIXTURE_H
#define TESTS_FRAME_FRAMEFIXTURE_H

#include "hostsim/Host.h"
#include "pluginutil/AECommand.h"
#include "pluginutil/AEMenuItem.h"
#include "pluginutil/HostSuites.h"
#include "pluginutil/PluginRegistry.h"
#include "tests/support/HostCallLog.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace FrameTests {

constexpr HostPluginId testPluginId = 42;

// Returns a fixed code, or says it is disabled; counts its runs.
class FixedCommand : public PluginUtil::AECommand {
public:
    explicit FixedCommand(HostErr result = HOST_ERR_NONE) : result(result) {}
    HostErr execute() override
    {
        ++executions;
        return result;
    }
    int executions = 0;

private:
    HostErr result;
};

class DisabledCommand : public PluginUtil::AECommand {
public:
    HostErr execute() override { return HOST_ERR_NONE; }
    bool isEnabled() override { return false; }
};

// Asks the host for the camera suite whenever its enabled state is wanted: refuse
// that suite and isEnabled throws the missing-suite error.
class SuiteHungryCommand : public PluginUtil::AECommand {
public:
    explicit SuiteHungryCommand(const HostBasicSuite* basicSuite) : basicSuite(basicSuite) {}
    HostErr execute() override { return HOST_ERR_NONE; }
    bool isEnabled() override
    {
        PluginUtil::HostSuites suites(basicSuite);
        suites.cameraSuite2();
        return true;
    }

private:
    const HostBasicSuite* basicSuite;
};

// Holds a suite for its whole life, as the paste command does: tests using it must run the death hook.
class SuiteHoldingCommand : public PluginUtil::AECommand {
public:
    explicit SuiteHoldingCommand(const HostBasicSuite* basicSuite) : suites(basicSuite) { suites.compSuite14(); }
    HostErr execute() override { return HOST_ERR_NONE; }

private:
    PluginUtil::HostSuites suites;
};

inline boost::shared_ptr<PluginUtil::AEMenuItem> makeItem(boost::shared_ptr<PluginUtil::AECommand> command,
                                                         const std::string& text = "Paste zelto camera")
{
    return boost::make_shared<PluginUtil::AEMenuItem>(command, text, HOST_MENU_EDIT, HOST_MENU_INSERT_AT_BOTTOM);
}

// One simulated host, current for the whole test. Every test runs in a process of
// its own, so each starts with a fresh registry; each ends with a clean checker.
class FrameTest : public ::testing::Test {
protected:
    // As if the entry point had been given testPluginId: initialise() passes it on.
    FrameTest() { host.setPluginId(testPluginId); }

    void TearDown() override
    {
        host.finish();
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }

    HostErr initialise()
    {
        return PluginUtil::PluginRegistry::initialise(host.basicSuite(), 13, 28, testPluginId, nullptr);
    }

    // Registers an item and returns the number the host gave it.
    HostCommand add(boost::shared_ptr<PluginUtil::AECommand> command, const std::string& text = "Paste zelto camera")
    {
        boost::shared_ptr<PluginUtil::AEMenuItem> item = makeItem(command, text);
        PluginUtil::PluginRegistry::instance().addMenuItem(item);
        return item->commandNumber();
    }

    std::vector<std::string> callsInto(const std::string& suite) const { return TestSupport::callsInto(host, suite); }

    // Acquires (function 0) or releases (function 1) of one suite ("NAME:VERSION") in the call log,
    // refused acquires included.
    int basicCalls(int function, const std::string& suite) const
    {
        int count = 0;
        for (const HostSim::CallRecord& call : host.calls())
            count += call.suite == "basic" && call.function == function && call.detail == suite;
        return count;
    }

    HostSim::Host host;
    HostSim::CurrentHost current{host};
};

} // namespace FrameTests

#endif
