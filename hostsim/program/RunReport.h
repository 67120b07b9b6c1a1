#ifndef HOSTSIM_PROGRAM_RUNREPORT_H
#define HOSTSIM_PROGRAM_RUNREPORT_H

// What one run of the program produced, as JSON and as a short text for people.
// Both walk the project once: linear in the number of layers and keyframes.

#include "hostsim/Host.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace HostSim {

struct RunOutcome {
    HostErr entry = HOST_ERR_NONE;
    HostErr updateMenu = HOST_ERR_NONE;
    std::optional<HostErr> result; // execute's result through the command hook; none when not run
    std::string notRun;            // when not run, why, as the summary says it
    bool handled = false;
    HostErr death = HOST_ERR_NONE;
    std::vector<std::string> unreleasedSuites; // "NAME:VERSION", after the library's unload
};

// The program's exit statuses, as usageText lists them.
constexpr int exitCommandSucceeded = 0;
constexpr int exitCommandFailed = 1;
constexpr int exitHostError = 2;
constexpr int exitCommandNotEnabled = 3;
constexpr int exitEntryFailed = 4;
constexpr int exitUpdateMenuFailed = 5;
constexpr int exitCheckerFound = 6;

// The status of a finished run (host.finish() called): anything the checker found wins
// over what the plug-in's calls returned. exitHostError is the program's own to give.
int exitStatus(const RunOutcome& outcome, const Host& host);

// The stream's name in reports ("position"), or "stream<N>" for one the plug-in never uses.
std::string streamName(int32_t streamIndex);

// Menu commands the plug-in inserted into a menu, in the host's order.
std::vector<const MenuCommand*> insertedMenuCommands(const Host& host);

void writeJson(std::ostream& out, const RunOutcome& outcome, const Host& host);
void writeSummary(std::ostream& out, const RunOutcome& outcome, const Host& host);

} // namespace HostSim

#endif
