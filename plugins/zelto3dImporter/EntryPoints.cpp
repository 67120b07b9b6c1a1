/*
 * Exposes the host's two entry points, each of which logs its call; EntryPointFunc64 forwards to
 * EntryPointFunc, which hands off to registerPasteCommand. registerPasteCommand first initialises
 * the plug-in registry, then builds the paste command, gives it the registry's plug-in id and
 * wraps it in an Edit-menu item added to the registry. Each entry turns any exception into
 * Importer::entryPointFailure, so none leaves through the C interface.
 */
#include "plugins/zelto3dImporter/EntryPoints.h"

#include "plugins/zelto3dImporter/PasteZeltoCameraCommand.h"
#include "pluginutil/AEMenuItem.h"
#include "pluginutil/PluginRegistry.h"

#include <boost/shared_ptr.hpp>

#include <iostream>
#include <type_traits>

// Fails the build if either export's signature stops matching the pointer type the host calls it
// through.
static_assert(std::is_same_v<decltype(&EntryPointFunc64), HostEntryPoint64>,
              "the host calls EntryPointFunc64 through HostEntryPoint64");
static_assert(std::is_same_v<decltype(&EntryPointFunc), HostEntryPoint>,
              "the host calls EntryPointFunc through HostEntryPoint");

namespace {

const char* const pasteMenuText = "Paste zelto camera";

HostErr registerPasteCommand(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                             HostPluginId pluginId, HostGlobalRefcon* globalRefcon)
{
    using PluginUtil::PluginRegistry;

    const HostErr result =
        PluginRegistry::initialise(basicSuite, majorVersion, minorVersion, pluginId, globalRefcon);

    // The command is made whatever initialise returned: a second call adds a second
    // entry, whose command carries the first call's plug-in id.
    auto* paste = new Importer::PasteZeltoCameraCommand(basicSuite);
    // Owned by the shared pointer at once, so a throw while building the menu item releases the
    // command.
    const boost::shared_ptr<PluginUtil::AECommand> command(paste);
    // Set before the item reaches the registry, so no registered command is without an id.
    paste->pluginId = PluginRegistry::instance().pluginId;

    const boost::shared_ptr<PluginUtil::AEMenuItem> item(
        new PluginUtil::AEMenuItem(command, pasteMenuText, HOST_MENU_EDIT, HOST_MENU_INSERT_AT_BOTTOM));
    PluginRegistry::instance().addMenuItem(item);
    // On success the host sees initialise's code, telling a first set-up from a repeated one.
    return result;
}

} // namespace

extern "C" HostErr EntryPointFunc64(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                                    HostPluginId pluginId, HostGlobalRefcon* globalRefcon)
{
    try {
        std::cout << "EntryPointFunc64() invoked" << std::endl;
        return EntryPointFunc(basicSuite, majorVersion, minorVersion, nullptr, nullptr, pluginId, globalRefcon);
    } catch (...) {
        // Catches everything, including a failed write to std::cout, and returns the fixed failure
        // code in its place.
        return Importer::entryPointFailure;
    }
}

extern "C" HostErr EntryPointFunc(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                                  const void* /*unused1*/, const void* /*unused2*/, HostPluginId pluginId,
                                  HostGlobalRefcon* globalRefcon)
{
    try {
        std::cout << "EntryPointFunc() invoked" << std::endl;
        return registerPasteCommand(basicSuite, majorVersion, minorVersion, pluginId, globalRefcon);
    } catch (...) {
        return Importer::entryPointFailure;
    }
}
