#ifndef TESTS_IMPORT_IMPORTTESTSUPPORT_H
#define TESTS_IMPORT_IMPORTTESTSUPPORT_H

#include "hostsim/Host.h"
#include "tests/support/CerrCapture.h"
#include "tests/support/HostCallLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ImportTests {

constexpr HostPluginId testPluginId = 7;

using CapturedCerr = TestSupport::CerrCapture;

// One simulated host, current for the whole test, with one composition that is both
// the active item and the most recently used one. Every test ends with a clean checker.
class HostTest : public ::testing::Test {
protected:
    // As if the entry point had been given testPluginId, which the tests hand the commands.
    HostTest() { host.setPluginId(testPluginId); }

    // Subclasses release whatever holds suites before this runs.
    void TearDown() override
    {
        host.finish();
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }

    HostSim::Composition& composition() { return *host.composition(compItem); }

    std::vector<std::string> callsInto(const std::string& suite) const { return TestSupport::callsInto(host, suite); }

    // Every call as "suite function(detail)", in call order.
    std::vector<std::string> allCalls() const
    {
        std::vector<std::string> result;
        for (const HostSim::CallRecord& call : host.calls())
            result.push_back(call.suite + " " + std::to_string(call.function) + "(" + call.detail + ")");
        return result;
    }

    HostSim::Host host;
    HostSim::CurrentHost current{host};
    HostItemH compItem = host.addComposition("Comp", HostTime{0, 24}, HostRatio{1, 1});
};

// Clipboard text pieces with the host's own "\r\n" line ends.
namespace Track {

inline std::string header(const std::string& lines)
{
    return "*Zelto 3D Track Importer 1.0 Data\r\n" + lines + "*EndHeader\r\n";
}

// A section with the given blocks (each ending in its empty terminator line), up to
// and including its end line.
inline std::string section(const std::string& blocks, const std::string& sourceWidth = "1920",
                           const std::string& unitsPerSecond = "24")
{
    return "Adobe After Effects 6.0 Keyframe Data\r\n"
           "\r\n"
           "\tUnits Per Second\t" + unitsPerSecond + "\r\n"
           "\tSource Width\t" + sourceWidth + "\r\n"
           "\tSource Height\t1080\r\n"
           "\tSource Pixel Aspect Ratio\t1\r\n"
           "\tComp Pixel Aspect Ratio\t1\r\n"
           "\r\n"
           "\r\n" + blocks + "End of Keyframe Data\r\n";
}

// rows: each row's fields joined by tabs, one row per entry.
inline std::string block(const std::string& firstLine, const std::string& columns,
                         const std::vector<std::string>& rows)
{
    std::string text = firstLine + "\r\n\tFrame\t" + columns + "\t\r\n";
    for (const std::string& row : rows)
        text += "\t" + row + "\t\r\n";
    return text + "\r\n";
}

} // namespace Track

} // namespace ImportTests

#endif
