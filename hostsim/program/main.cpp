// hostsim: runs the plug-in library as the host would, once, end to end, and
// reports what it did to the project. See usageText for the command line and the exit statuses.

#include "hostsim/Host.h"
#include "hostsim/program/ClipboardFile.h"
#include "hostsim/program/FileDescriptor.h"
#include "hostsim/program/Options.h"
#include "hostsim/program/PluginFile.h"
#include "hostsim/program/RunReport.h"
#include "hostsim/winclipboard/ClipboardControl.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace HostSim;

const char* const pasteMenuText = "Paste zelto camera";
const char* const generalPluginKind = "AEgx";
const char* const defaultPluginName = "zelto3dimporter.aex";
const char* const compositionName = "Comp 1";

// What this host tells the plug-in about itself.
constexpr int32_t hostMajorVersion = 13;
constexpr int32_t hostMinorVersion = 2;
constexpr HostPluginId pluginId = 7;

// The host's own failures: reported as one line, exit status 2.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string defaultPluginPath()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw HostError("cannot find the program's own folder: " + error.message());
    return (program.parent_path() / defaultPluginName).string();
}

ClipboardFile readClipboard(const std::string& path)
{
    if (path == "-")
        return readClipboardFile(STDIN_FILENO, "standard input");
    const std::string what = "clipboard file " + printableText(path);
    // Opened by the argument's own bytes: a name that is not UTF-8 is still a name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw HostError("cannot read " + what + ": " + std::strerror(errno));
    FileDescriptor closer(fd);
    return readClipboardFile(fd, what);
}

std::u16string readClipboardText(const std::string& path)
{
    ClipboardFile file = readClipboard(path);
    for (const std::string& warning : file.warnings)
        std::cerr << "hostsim: warning: " << warning << '\n';
    return std::move(file.text);
}

PluginProperties readPluginProperties(const std::string& path)
{
    try {
        PluginProperties properties = parsePropertyList(readElfSection(path, propertyListSection));
        if (properties.kind != generalPluginKind)
            throw HostError(path + " is no general plug-in (its kind is '" + properties.kind + "')");
        return properties;
    } catch (const PluginFileError& error) {
        const std::string message = error.what();
        // readElfSection names the file itself; the list's own faults don't.
        if (message.find(path) != std::string::npos)
            throw HostError(message);
        throw HostError(path + ": " + message);
    }
}

void setUpProject(Host& host, const Options& options)
{
    const HostItemH composition = host.addComposition(compositionName, options.currentTime, options.pixelAspectRatio);
    switch (options.activeItem) {
    case ActiveItem::Composition:
        host.setActiveItem(composition);
        break;
    case ActiveItem::Folder:
        host.setActiveItem(host.addFolder("Folder 1"));
        break;
    case ActiveItem::Footage:
        host.setActiveItem(host.addFootage("Footage 1"));
        break;
    case ActiveItem::None:
        host.setActiveItem(nullptr);
        break;
    }
    host.setMostRecentComposition(options.mostRecentComposition ? composition : nullptr);
    for (const auto& [name, version] : options.refusedSuites)
        host.refuseSuite(name, version);
    for (const FailedFunction& failure : options.failedFunctions)
        host.failFunction(failure.name, failure.version, failure.function);
    host.setMemStats(options.leakedAllocations, options.leakedSize);
}

// The library is dlclose'd at the end of every path, so its statics are destroyed
// (the registry among them) while the host is still current.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path) : path(path)
    {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw HostError(std::string("cannot load the plug-in: ") + dlerror());
    }
    ~LoadedLibrary() { unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    void* symbol(const std::string& name) const
    {
        dlerror();
        void* address = dlsym(handle, name.c_str());
        if (!address)
            throw HostError(path + " has no entry point " + name);
        return address;
    }

    // False when the library stayed in memory, so its statics were not destroyed.
    bool unload()
    {
        if (!handle)
            return true;
        dlclose(handle);
        handle = nullptr;
        void* stillLoaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!stillLoaded)
            return true;
        dlclose(stillLoaded);
        return false;
    }

private:
    std::string path;
    void* handle = nullptr;
};

HostErr callEntry(Host& host, HostEntryPoint64 entry)
{
    return host.callEntryPoint(entry, pluginId, hostMajorVersion, hostMinorVersion);
}

const MenuCommand* pasteCommand(const Host& host)
{
    for (const MenuCommand* command : insertedMenuCommands(host))
        if (command->text == pasteMenuText)
            return command;
    return nullptr;
}

// Only an update that succeeded and enabled the command lets it run.
std::string whyNotRun(const Host& host, const RunOutcome& outcome, const MenuCommand* paste)
{
    if (!host.hooks().updateMenuHook)
        return "no update-menu hook was registered";
    if (outcome.updateMenu != HOST_ERR_NONE)
        return "the update-menu hook returned " + std::to_string(outcome.updateMenu);
    if (!paste)
        return std::string("no command \"") + pasteMenuText + "\" in the menus";
    if (!paste->enabled)
        return "the update neither enabled nor disabled the command";
    if (!*paste->enabled)
        return "the command is disabled";
    return std::string();
}

int run(const std::vector<std::string>& arguments)
{
    const Options options = parseOptions(arguments);
    if (options.help) {
        std::cout << usageText << std::flush;
        if (!std::cout)
            throw HostError("cannot write the help text to standard output");
        return exitCommandSucceeded;
    }

    std::string pluginPath = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;
    // A bare file name would send dlopen searching the library path.
    if (pluginPath.find('/') == std::string::npos)
        pluginPath = "./" + pluginPath;

    std::optional<std::u16string> clipboardText;
    if (options.clipboardFile)
        clipboardText = readClipboardText(*options.clipboardFile);

    std::ofstream json;
    if (options.jsonPath) {
        json.open(*options.jsonPath, std::ios::binary | std::ios::trunc);
        if (!json)
            throw HostError("cannot write " + printableText(*options.jsonPath));
    }

    const PluginProperties properties = readPluginProperties(pluginPath);

    Host host;
    // Nothing here reads the call log, and a long track makes millions of calls.
    host.setCallLog(false);
    setUpProject(host, options);
    WinClipboardSim::reset();
    if (clipboardText)
        WinClipboardSim::setUnicodeText(*clipboardText);
    else
        WinClipboardSim::setNoText();
    // The clipboard keeps its own copy; a long track need not be held twice.
    clipboardText.reset();

    RunOutcome outcome;
    {
        CurrentHost current(host);
        LoadedLibrary library(pluginPath);
        const auto entry = reinterpret_cast<HostEntryPoint64>(library.symbol(properties.entryPoint64));
        outcome.entry = callEntry(host, entry);

        outcome.updateMenu = host.runUpdateMenuHook();
        const MenuCommand* paste = pasteCommand(host);
        outcome.notRun = whyNotRun(host, outcome, paste);
        if (outcome.notRun.empty()) {
            bool handled = false;
            outcome.result = host.runCommandHook(paste->number, &handled);
            outcome.handled = handled;
        }
        outcome.death = host.runDeathHook();

        if (!library.unload())
            host.recordViolation("unload: the plug-in library stayed loaded, its statics were not destroyed");
    }
    outcome.unreleasedSuites = host.heldSuites();
    host.finish();

    // The plug-in's own lines go first; a failed write of any of it is found at the flush.
    std::cout.flush();
    writeSummary(std::cout, outcome, host);
    std::cout.flush();
    const bool summaryWritten = !std::cout.fail() && !std::ferror(stdout);
    if (json.is_open()) {
        writeJson(json, outcome, host);
        json.close();
        if (!json)
            throw HostError("cannot write " + printableText(*options.jsonPath));
    }
    if (!summaryWritten)
        throw HostError("cannot write the summary to standard output");

    return exitStatus(outcome, host);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cout.flush();
        // A path in the message may hold any bytes.
        std::cerr << "hostsim: " << printableText(error.what()) << std::endl;
        return exitHostError;
    }
}
