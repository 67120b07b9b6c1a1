#include "fuzz/PasteHarness.h"

#include "hostsim/winclipboard/ClipboardControl.h"
#include "plugins/zelto3dImporter/EntryPoints.h"
#include "pluginutil/PluginRegistry.h"

#include <QLatin1String>
#include <QString>

#include <iostream>
#include <optional>
#include <string_view>

namespace FuzzBodies {
namespace {

constexpr HostPluginId pluginId = 7;
const std::string menuText = "Paste zelto camera";
const char* const trackHeader = "*Zelto 3D Track Importer 1.0 Data";
const std::string parseErrorPrefix = "Parse error: ";
const std::string ignoringPrefix = "HeaderParser: ignoring unrecognised line: '";
const std::string commandFailedPrefix = "Command \"" + menuText + "\" failed: ";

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

} // namespace

PasteRun::PasteRun(const uint8_t* data, size_t size, bool utf16) : out(std::cout), err(std::cerr)
{
    WinClipboardSim::reset();
    {
        // Gone before the paste: a long text is held by the clipboard and the plug-in already.
        const QString text = utf16 ? unitsFromBytes(data, size) : textFromBytes(data, size);
        trackText = text.startsWith(QLatin1String(trackHeader));
        WinClipboardSim::setUnicodeText(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
    }
    // Nothing here reads the call log, and a long block would fill it with millions of calls.
    simulatedHost.setCallLog(false);
    const HostItemH comp = simulatedHost.addComposition("Comp 1", {48, 24}, {9, 10});
    simulatedHost.setActiveItem(comp);
    simulatedHost.setMostRecentComposition(comp);
}

std::string PasteRun::enter()
{
    if (registeredHooks) {
        // The registry registers with the id of the first run; this host gives the same.
        simulatedHost.setPluginId(pluginId);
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
    if (result != HOST_ERR_NONE && result != 1)
        return "entry failed: " + std::to_string(result);
    if (out.text() != "EntryPointFunc64() invoked\nEntryPointFunc() invoked\n")
        return "unexpected standard output: " + out.text();
    const std::vector<HostSim::MenuCommand>& menu = simulatedHost.menuCommands();
    if (menu.size() != 1 || menu.front().text != menuText || !menu.front().inserted)
        return "the entry did not insert exactly one \"Paste zelto camera\" command";
    command = menu.front();
    return {};
}

void PasteRun::runHooks()
{
    updateResult = simulatedHost.runUpdateMenuHook();
    command = simulatedHost.menuCommands().front();
    commandResult = simulatedHost.runCommandHook(command.number, &handled);
    deathResult = simulatedHost.runDeathHook();
    ran = true;
    simulatedHost.finish();
}

std::string PasteRun::checkProtocol() const
{
    if (!simulatedHost.violations().empty())
        return "host violation: " + simulatedHost.violations().front();
    if (!ran)
        return "harness: the hooks did not run";
    if (!handled)
        return "the command hook left our own command unhandled";
    if (!simulatedHost.heldSuites().empty())
        return "suite still held after the death hook: " + simulatedHost.heldSuites().front();
    return {};
}

std::string PasteRun::checkStandardError(bool strictResult) const
{
    const std::string written = err.text();
    if (!written.empty() && written.back() != '\n')
        return "standard error ends inside a line";
    const std::vector<std::string> writtenLines = lines(written);
    size_t parseErrors = 0;
    size_t commandFailures = 0;
    for (size_t i = 0; i < writtenLines.size(); ++i) {
        const std::string& line = writtenLines[i];
        if (startsWith(line, commandFailedPrefix)) {
            ++commandFailures;
            if (i + 1 != writtenLines.size())
                return "standard error goes on after the command failure line";
            if (line.size() == commandFailedPrefix.size())
                return "command failure line without a reason";
        } else if (startsWith(line, parseErrorPrefix)) {
            ++parseErrors;
            if (i + 1 != writtenLines.size())
                return "standard error goes on after the parse error line";
            if (line.size() == parseErrorPrefix.size())
                return "parse error line without a message";
        } else if (!startsWith(line, ignoringPrefix) || line.back() != '\'') {
            return "unexpected line on standard error: " + line;
        }
    }
    // A command that threw fails with one line of its own, whatever the run checks.
    if (commandFailures != (commandResult == PluginUtil::hostErrorFromException ? 1u : 0u))
        return "result " + std::to_string(commandResult) + " with " + std::to_string(commandFailures)
               + " command failure lines";
    if (strictResult && parseErrors != (commandResult == 1 ? 1u : 0u))
        return "result " + std::to_string(commandResult) + " with " + std::to_string(parseErrors)
               + " parse error lines";
    return {};
}

} // namespace FuzzBodies
