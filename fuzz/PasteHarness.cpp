#include "fuzz/PasteHarness.h"

#include "hostsim/winclipboard/ClipboardControl.h"
#include "plugins/zelto3dImporter/EntryPoints.h"
#include "plugins/zelto3dImporter/HeaderParser.h"
#include "pluginutil/PluginRegistry.h"

#include <QChar>
#include <QLatin1String>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string_view>

namespace FuzzBodies {
namespace {

// Given to every host as the plug-in's id, so hooks recorded under it in the first run still carry
// the id a later host hands out.
constexpr HostPluginId pluginId = 7;
// Must equal the text the plug-in inserts: enter checks it, and the command hook's failure line is
// recognised by a prefix built from it.
const std::string menuText = "Paste zelto camera";
const char* const trackHeader = "*Zelto 3D Track Importer 1.0 Data";
// This and the two prefixes after the ignoring one open a failure line; checkStandardError accepts
// one such line, last, and only with text after its prefix.
const std::string parseErrorPrefix = "Parse error: ";
// Any number of these lines may come before the failure line; each must end with the closing
// quote.
const std::string ignoringPrefix = "HeaderParser: ignoring unrecognised line: '";
const std::string commandFailedPrefix = "Command \"" + menuText + "\" failed: ";
const std::string compositionFailedPrefix = "PasteZeltoCameraCommand: the host gave no most recently used composition";

// The hooks as the registry registered them with the first host.
std::optional<HostSim::RegisteredHooks> registeredHooks;

// Repeats on a new host the three registrations the first entry made, with the ids, priority,
// command and refcons recorded then; registeredHooks must already hold a value.
std::string registerHooksAgain(HostSim::Host& host)
{
    const HostSim::RegisteredHooks& hooks = *registeredHooks;
    const HostBasicSuite* basic = host.basicSuite();
    const void* table = nullptr;
    // A refusal here is reported as a harness problem, not as a fault of the plug-in.
    if (basic->acquireSuite("AEGP Register Suite", 6, &table) != HOST_ERR_NONE || table == nullptr)
        return "harness: the host refused the register suite";
    const auto* registerSuite = static_cast<const HostRegisterSuite6*>(table);
    registerSuite->registerDeathHook(hooks.pluginId, hooks.deathHook, hooks.deathRefcon);
    registerSuite->registerCommandHook(hooks.pluginId, hooks.commandPriority, hooks.command, hooks.commandHook,
                                       hooks.commandRefcon);
    registerSuite->registerUpdateMenuHook(hooks.pluginId, hooks.updateMenuHook, hooks.updateMenuRefcon);
    // Released at once, balancing the acquire above, before any hook of the plug-in runs.
    basic->releaseSuite("AEGP Register Suite", 6);
    return {};
}

// Splits on newlines without keeping a trailing empty piece: a, newline, b, newline gives a and b;
// a, two newlines, b gives a, an empty line and b; an empty text gives nothing.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// compare clamps the length to the text, so a text shorter than the prefix never matches.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// out and err hold what is written to standard output and standard error during the run, for enter
// and checkStandardError to read.
PasteRun::PasteRun(const uint8_t* data, size_t size, bool utf16) : out(std::cout), err(std::cerr)
{
    WinClipboardSim::reset();
    {
        // Gone before the paste: a long text is held by the clipboard and the plug-in already.
        const QString text = utf16 ? unitsFromBytes(data, size) : textFromBytes(data, size);
        // Judged on the whole converted text, including anything past a null unit, which the
        // clipboard would not hand over.
        trackText = text.startsWith(QLatin1String(trackHeader));
        WinClipboardSim::setUnicodeText(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
    }
    // Nothing here reads the call log, and a long block would fill it with millions of calls.
    simulatedHost.setCallLog(false);
    // Made both active and most recently used so either lookup finds it; pasteWithFaults may
    // replace either after construction.
    const HostItemH comp = simulatedHost.addComposition("Comp 1", {48, 24}, {9, 10});
    simulatedHost.setActiveItem(comp);
    simulatedHost.setMostRecentComposition(comp);
}

// On the first run the entry sets the registry up and its hooks are recorded; on later runs they
// are registered on this host before the entry runs. A first call that returns anything but 0,
// even 1, records nothing, and the run fails as not having set the registry up.
std::string PasteRun::enter()
{
    if (registeredHooks) {
        // The registry registers with the id of the first run; this host gives the same.
        simulatedHost.setPluginId(pluginId);
        // Keeps this host current for the rest of the block, while the register suite is called.
        HostSim::CurrentHost current(simulatedHost);
        const std::string problem = registerHooksAgain(simulatedHost);
        if (!problem.empty())
            return problem;
    }
    const HostErr result = simulatedHost.callEntryPoint(&EntryPointFunc64, pluginId, 13, 0);
    if (!registeredHooks && result == HOST_ERR_NONE)
        registeredHooks = simulatedHost.hooks();
    if (!registeredHooks)
        return "the first entry call did not set the registry up: " + std::to_string(result);
    // 1 passes as well as 0; any other result fails the run.
    if (result != HOST_ERR_NONE && result != 1)
        return "entry failed: " + std::to_string(result);
    // Both entry functions must print their line, in this order, and nothing else.
    if (out.text() != "EntryPointFunc64() invoked\nEntryPointFunc() invoked\n")
        return "unexpected standard output: " + out.text();
    const std::vector<HostSim::MenuCommand>& menu = simulatedHost.menuCommands();
    if (menu.size() != 1 || menu.front().text != menuText || !menu.front().inserted)
        return "the entry did not insert exactly one \"Paste zelto camera\" command";
    // Kept as inserted; runHooks replaces it with the state after the update-menu hook.
    command = menu.front();
    return {};
}

// Update-menu runs first so the command's state can be read before the command hook runs with that
// command's number; handled is set through the pointer. ran is set before finish() so
// checkProtocol can tell the hooks ran.
void PasteRun::runHooks()
{
    updateResult = simulatedHost.runUpdateMenuHook();
    // Read again after the update-menu hook, since paste compares its enabled state with
    // trackText.
    command = simulatedHost.menuCommands().front();
    commandResult = simulatedHost.runCommandHook(command.number, &handled);
    deathResult = simulatedHost.runDeathHook();
    ran = true;
    simulatedHost.finish();
}

std::string PasteRun::checkProtocol() const
{
    // Only the first of the host's violations is reported.
    if (!simulatedHost.violations().empty())
        return "host violation: " + simulatedHost.violations().front();
    if (!ran)
        return "harness: the hooks did not run";
    if (!handled)
        return "the command hook left our own command unhandled";
    // Checked after the death hook and finish(), so any suite acquired during the run and not
    // released shows here.
    if (!simulatedHost.heldSuites().empty())
        return "suite still held after the death hook: " + simulatedHost.heldSuites().front();
    return {};
}

// Walks the captured lines: an ignoring line ending in a quote is skipped, a line with a failure
// prefix must carry text after it and be last, and anything else fails. For example, an ignoring
// line then Parse error: bad passes only with a non-zero result, and with strictResult only when
// that result is 1.
std::string PasteRun::checkStandardError(bool strictResult) const
{
    const std::string written = err.text();
    // Rejected before splitting, since lines() would hand back a partial last line like a whole
    // one.
    if (!written.empty() && written.back() != '\n')
        return "standard error ends inside a line";
    const std::vector<std::string> writtenLines = lines(written);
    const std::string* failureLine = nullptr;
    for (size_t i = 0; i < writtenLines.size(); ++i) {
        const std::string& line = writtenLines[i];
        // An ignoring line without the closing quote falls through and is judged as an unexpected
        // line.
        if (startsWith(line, ignoringPrefix) && line.back() == '\'')
            continue;
        bool known = false;
        for (const std::string& prefix : {commandFailedPrefix, parseErrorPrefix, compositionFailedPrefix}) {
            if (!startsWith(line, prefix))
                continue;
            known = true;
            // A line that is its prefix alone gives no reason; this holds for the composition line
            // too, which must carry text past its prefix.
            if (line.size() == prefix.size())
                return "failure line without a reason: " + line;
        }
        if (!known)
            return "unexpected line on standard error: " + line;
        // So at most one failure line exists, and it is the last.
        if (i + 1 != writtenLines.size())
            return "standard error goes on after the failure line: " + line;
        failureLine = &line;
    }
    // Success is silent; any failure says in one line what failed.
    if ((commandResult != HOST_ERR_NONE) != (failureLine != nullptr))
        return "result " + std::to_string(commandResult) + (failureLine ? " with the failure line " + *failureLine
                                                                         : std::string(" without a failure line"));
    // A command that threw fails with a line of the command hook's own.
    if ((commandResult == PluginUtil::hostErrorFromException)
        != (failureLine && startsWith(*failureLine, commandFailedPrefix)))
        return "result " + std::to_string(commandResult) + " with the failure line " + *failureLine;
    // By here a failure line exists exactly when the result is non-zero, so the line is only read
    // when present.
    if (strictResult && (commandResult == 1) != (failureLine && startsWith(*failureLine, parseErrorPrefix)))
        return "result " + std::to_string(commandResult) + " with the failure line " + *failureLine;
    return {};
}

// A paste that returned 0 read the whole header and every section: one null per declared
// null, named as the header says, and the camera's zoom and focus distance set alike.
std::string checkCompletePaste(const uint8_t* data, size_t size, bool utf16, const HostSim::Composition& comp)
{
    // Converted as the constructor did, so the parser reads the very text that went on the
    // clipboard.
    QString text = utf16 ? unitsFromBytes(data, size) : textFromBytes(data, size);
    // The clipboard hands over the text up to its first null unit.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // For example, abc, a null unit, then def reads as abc.
    if (nul >= 0)
        text.truncate(nul);
    QTextStream stream(&text);
    // Holds what the parser writes to std::cerr during this second read, for the life of the try
    // block.
    CapturedStream ignoring(std::cerr);
    try {
        // Throws a std::exception when the header does not read; the handler below turns that into
        // a problem, since a result of 0 claimed the text was read whole.
        const Importer::HeaderParser header(stream);
        // A negative count is taken as none: with -3 the composition must hold the camera alone.
        const int64_t nulls = std::max<int64_t>(header.numberOfNulls, 0);
        // With two nulls, for example, three layers: the camera first, then one per null.
        if (static_cast<int64_t>(comp.layers.size()) != 1 + nulls)
            return "a paste that returned 0 made " + std::to_string(comp.layers.size()) + " layers for "
                   + std::to_string(nulls) + " nulls";
        if (comp.layers.front()->kind != HostSim::LayerKind::Camera)
            return "a paste that returned 0 did not start with the camera layer";
        for (int32_t i = 0; i < nulls; ++i) {
            // Names compare as UTF-16 units, layer i + 1 against the header's name for null i.
            const QString name = header.nullName(i);
            if (comp.layers[static_cast<size_t>(i) + 1]->utf16Name
                != std::u16string(reinterpret_cast<const char16_t*>(name.utf16()), static_cast<size_t>(name.size())))
                return "null " + std::to_string(i) + " is not named as the header says";
        }
        const HostSim::Layer& camera = *comp.layers.front();
        const auto zoom = camera.streams.find(HOST_STREAM_ZOOM);
        const auto focus = camera.streams.find(HOST_STREAM_FOCUS_DISTANCE);
        // Both streams must exist, the zoom value must be present, and focus distance must hold
        // the same value.
        if (zoom == camera.streams.end() || focus == camera.streams.end() || !zoom->second.value()
            || zoom->second.value() != focus->second.value())
            return "a paste that returned 0 left the camera's zoom and focus distance unset or apart";
    } catch (const std::exception& e) {
        return std::string("a paste returned 0 on text whose header does not read: ") + e.what();
    }
    return {};
}

} // namespace FuzzBodies
