// The whole paste with the input as clipboard text: entry, update-menu, command and death
// through a fresh simulated host per input, the plug-in's statically linked code, and the
// clipboard stand-in, with nothing failing on the host's side.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"
#include "fuzz/PasteHarness.h"

#include "hostsim/Host.h"
#include "hostsim/winclipboard/ClipboardControl.h"

#include <string>
#include <vector>

namespace FuzzBodies {
namespace {

std::string checkClipboard()
{
    const WinClipboardSim::Counters counters = WinClipboardSim::counters();
    if (WinClipboardSim::isOpen() || counters.opens != counters.closes)
        return "clipboard left open (" + std::to_string(counters.opens) + " opens, "
               + std::to_string(counters.closes) + " closes)";
    if (WinClipboardSim::isLocked() || counters.locks != counters.unlocks)
        return "clipboard memory left locked (" + std::to_string(counters.locks) + " locks, "
               + std::to_string(counters.unlocks) + " unlocks)";
    return {};
}

} // namespace

std::string paste(const uint8_t* data, size_t size)
{
    PasteRun run(data, size);
    std::string problem = run.enter();
    if (!problem.empty())
        return problem;
    run.runHooks();

    problem = run.checkProtocol();
    if (!problem.empty())
        return problem;
    if (run.updateResult != HOST_ERR_NONE)
        return "update-menu hook failed: " + std::to_string(run.updateResult);
    if (run.command.enabled != run.trackText || run.command.checked)
        return std::string("menu command ")
               + (!run.command.enabled ? "left unset" : *run.command.enabled ? "enabled" : "disabled")
               + (run.trackText ? " over" : " without") + " camera-track text, or checked";
    if (run.commandResult != HOST_ERR_NONE && run.commandResult != 1)
        return "the paste returned " + std::to_string(run.commandResult);
    if (run.deathResult != HOST_ERR_NONE)
        return "death hook failed: " + std::to_string(run.deathResult);
    problem = checkClipboard();
    if (!problem.empty())
        return problem;
    problem = run.checkStandardError(true);
    if (!problem.empty())
        return problem;

    // The camera is made before the text is read, so every paste leaves it, first.
    const std::vector<const HostSim::Composition*> comps = run.host().compositions();
    if (comps.size() != 1 || comps.front()->layers.empty()
        || comps.front()->layers.front()->kind != HostSim::LayerKind::Camera
        || comps.front()->layers.front()->name != "zelto camera")
        return "the paste did not start with the camera layer";
    for (size_t i = 1; i < comps.front()->layers.size(); ++i)
        if (comps.front()->layers[i]->kind != HostSim::LayerKind::Null)
            return "a second camera layer";
    return run.commandResult == HOST_ERR_NONE ? checkCompletePaste(data, size, false, *comps.front()) : std::string();
}

} // namespace FuzzBodies
