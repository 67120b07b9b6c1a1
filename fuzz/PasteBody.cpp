// The whole paste with the input as clipboard text: entry, update-menu, command and death
// through a fresh simulated host per input, the plug-in's statically linked code, and the
// clipboard stand-in.
//
// The plug-in's registry is process-wide and sets itself up only once, at the first entry
// call. Every later input gets a host of its own all the same: the harness registers the
// same hooks with it, through the register suite, as the set-up did with the first host.
// So each input ends with the death hook and finish() on its own host, and every suite
// acquired for that input must be released by then.

#include "fuzz/FuzzBodies.h"
#include "fuzz/FuzzText.h"

#include "hostsim/Host.h"
#include "hostsim/winclipboard/ClipboardControl.h"
#include "plugins/zelto3dImporter/EntryPoints.h"

#include <QString>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzBodies {
namespace {

constexpr HostPluginId pluginId = 7;
const std::string menuText = "Paste zelto camera";
const std::string trackHeader = "*Zelto 3D Track Importer 1.0 Data";
const std::string parseErrorPrefix = "Parse error: ";
const std::string ignoringPrefix = "HeaderParser: ignoring unrecognised line: '";

// The hooks as the registry registered them with the first host.
std::optional<HostSim::RegisteredHooks> registeredHooks;

std::string registerHooksAgain(HostSim::Host& host)
{
    const HostSim::RegisteredHooks& hooks = *registeredHooks;
    const HostBasicSuite* basic = host.basicSuite();
    const void* table = nullptr;
    if (basic->acquireSuite("AEGP Register Suite", 6, &table) != HOST_ERR_NONE || table == nullptr)
        return "harness: the host refused the register suite";
    const auto* registerSuite = static_cast<const HostRegisterSuite6*>(table);
    registerSuite->registerDeathHook(hooks.pluginId, hooks.deathHook, hooks.deathRefcon);
    registerSuite->registerCommandHook(hooks.pluginId, hooks.commandPriority, hooks.command, hooks.commandHook,
                                       hooks.commandRefcon);
    registerSuite->registerUpdateMenuHook(hooks.pluginId, hooks.updateMenuHook, hooks.updateMenuRefcon);
    basic->releaseSuite("AEGP Register Suite", 6);
    return {};
}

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

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Standard error holds the header reader's "ignoring" lines, then, exactly when the
// command returned 1, one parse error line at the very end.
std::string checkStandardError(const std::string& written, HostErr result)
{
    if (!written.empty() && written.back() != '\n')
        return "standard error ends inside a line";
    const std::vector<std::string> written_lines = lines(written);
    size_t parseErrors = 0;
    for (size_t i = 0; i < written_lines.size(); ++i) {
        const std::string& line = written_lines[i];
        if (startsWith(line, parseErrorPrefix)) {
            ++parseErrors;
            if (i + 1 != written_lines.size())
                return "standard error goes on after the parse error line";
            if (line.size() == parseErrorPrefix.size())
                return "parse error line without a message";
        } else if (!startsWith(line, ignoringPrefix) || line.back() != '\'') {
            return "unexpected line on standard error: " + line;
        }
    }
    if (parseErrors != (result == 1 ? 1u : 0u))
        return "result " + std::to_string(result) + " with " + std::to_string(parseErrors) + " parse error lines";
    return {};
}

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

std::string firstViolation(const HostSim::Host& host)
{
    return host.violations().empty() ? std::string() : "host violation: " + host.violations().front();
}

} // namespace

std::string paste(const uint8_t* data, size_t size)
{
    WinClipboardSim::reset();
    bool trackText = false;
    {
        // Gone before the paste: a long text is held by the clipboard and the plug-in already.
        const QString text = textFromBytes(data, size);
        trackText = text.startsWith(QLatin1String(trackHeader.c_str()));
        WinClipboardSim::setUnicodeText(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
    }

    HostSim::Host host;
    // Nothing here reads the call log, and a long block would fill it with millions of calls.
    host.setCallLog(false);
    const HostItemH comp = host.addComposition("Comp 1", {48, 24}, {9, 10});
    host.setActiveItem(comp);
    host.setMostRecentComposition(comp);

    std::string out;
    std::string err;
    HostErr entryResult = 0;
    HostErr updateResult = 0;
    HostErr commandResult = 0;
    HostErr deathResult = 0;
    bool handled = false;
    std::vector<HostSim::MenuCommand> menu;
    {
        CapturedStream capturedOut(std::cout);
        CapturedStream capturedErr(std::cerr);
        {
            HostSim::CurrentHost current(host);
            if (registeredHooks) {
                const std::string problem = registerHooksAgain(host);
                if (!problem.empty())
                    return problem;
            }
            entryResult = EntryPointFunc64(host.basicSuite(), 13, 0, pluginId, host.globalRefcon());
        }
        if (!registeredHooks && entryResult == HOST_ERR_NONE)
            registeredHooks = host.hooks();
        menu = host.menuCommands();
        if (menu.size() == 1) {
            updateResult = host.runUpdateMenuHook();
            menu = host.menuCommands();
            commandResult = host.runCommandHook(menu.front().number, &handled);
        }
        deathResult = host.runDeathHook();
        out = capturedOut.text();
        err = capturedErr.text();
    }
    host.finish();

    std::string problem = firstViolation(host);
    if (!problem.empty())
        return problem;
    if (!registeredHooks)
        return "the first entry call did not set the registry up: " + std::to_string(entryResult);
    if (entryResult != HOST_ERR_NONE && entryResult != 1)
        return "entry failed: " + std::to_string(entryResult);
    if (out != "EntryPointFunc64() invoked\nEntryPointFunc() invoked\n")
        return "unexpected standard output: " + out;
    if (menu.size() != 1 || menu.front().text != menuText || !menu.front().inserted)
        return "the entry did not insert exactly one \"Paste zelto camera\" command";
    if (updateResult != HOST_ERR_NONE)
        return "update-menu hook failed: " + std::to_string(updateResult);
    if (menu.front().enabled != trackText || menu.front().checked)
        return std::string("menu command ") + (menu.front().enabled ? "enabled" : "disabled")
               + (trackText ? " over" : " without") + " camera-track text, or checked";
    if (!handled)
        return "the command hook left our own command unhandled";
    if (commandResult != HOST_ERR_NONE && commandResult != 1)
        return "the paste returned " + std::to_string(commandResult);
    if (deathResult != HOST_ERR_NONE)
        return "death hook failed: " + std::to_string(deathResult);
    if (!host.heldSuites().empty())
        return "suite still held after the death hook: " + host.heldSuites().front();

    problem = checkClipboard();
    if (!problem.empty())
        return problem;
    problem = checkStandardError(err, commandResult);
    if (!problem.empty())
        return problem;

    // The camera is made before the text is read, so every paste leaves it, first.
    const std::vector<const HostSim::Composition*> comps = host.compositions();
    if (comps.size() != 1 || comps.front()->layers.empty() || comps.front()->layers.front()->kind != HostSim::LayerKind::Camera
        || comps.front()->layers.front()->name != "zelto camera")
        return "the paste did not start with the camera layer";
    for (size_t i = 1; i < comps.front()->layers.size(); ++i)
        if (comps.front()->layers[i]->kind != HostSim::LayerKind::Null)
            return "a second camera layer";
    return {};
}

} // namespace FuzzBodies
