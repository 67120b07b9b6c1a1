// hostsim: runs the plug-in library as the host would, once, end to end, and
// reports what it did to the project. See usageText for the command line.

#include "hostsim/Host.h"
#include "hostsim/program/Options.h"
#include "hostsim/program/PluginFile.h"
#include "hostsim/program/RunReport.h"
#include "hostsim/winclipboard/ClipboardControl.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <dlfcn.h>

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

constexpr int exitCommandSucceeded = 0;
constexpr int exitCommandFailed = 1;
constexpr int exitHostError = 2;
constexpr int exitCommandNotRun = 3;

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

// The file's UTF-8 text as UTF-16 units, unchanged: a byte-order mark and every line
// end stay as they are, as when another application copies the text.
std::u16string readClipboardFile(const std::string& path)
{
    const bool fromStandardInput = path == "-";
    const std::string what = fromStandardInput ? std::string("standard input") : "clipboard file " + path;
    QFile file;
    bool opened = false;
    if (fromStandardInput) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(QString::fromLocal8Bit(path));
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        throw HostError("cannot read " + what + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw HostError("cannot read " + what + ": " + file.errorString().toStdString());
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw HostError(what + " is not UTF-8 text");
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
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

int run(const std::vector<std::string>& arguments)
{
    const Options options = parseOptions(arguments);
    if (options.help) {
        std::cout << usageText;
        return exitCommandSucceeded;
    }

    std::string pluginPath = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;
    // A bare file name would send dlopen searching the library path.
    if (pluginPath.find('/') == std::string::npos)
        pluginPath = "./" + pluginPath;

    std::optional<std::u16string> clipboardText;
    if (options.clipboardFile)
        clipboardText = readClipboardFile(*options.clipboardFile);

    std::ofstream json;
    if (options.jsonPath) {
        json.open(*options.jsonPath, std::ios::binary | std::ios::trunc);
        if (!json)
            throw HostError("cannot write " + *options.jsonPath);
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

        host.runUpdateMenuHook();
        if (const MenuCommand* paste = pasteCommand(host); paste && paste->enabled.value_or(false)) {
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

    std::cout.flush();
    writeSummary(std::cout, outcome, host);
    std::cout.flush();
    if (json.is_open()) {
        writeJson(json, outcome, host);
        json.close();
        if (!json)
            throw HostError("cannot write " + *options.jsonPath);
    }

    if (!outcome.result)
        return exitCommandNotRun;
    return *outcome.result == HOST_ERR_NONE ? exitCommandSucceeded : exitCommandFailed;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "hostsim: " << error.what() << std::endl;
        return exitHostError;
    }
}
