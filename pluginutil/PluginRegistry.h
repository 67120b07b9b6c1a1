#ifndef PLUGINUTIL_PLUGINREGISTRY_H
#define PLUGINUTIL_PLUGINREGISTRY_H

#include "hostapi/HostTypes.h"
#include "pluginutil/AEMenuItem.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace PluginUtil {

// What the hooks return to the host when their operation threw (a missing suite,
// also one met in a command's isEnabled or execute). Kept apart from the small
// codes the host and our commands return, so a log tells them apart.
constexpr HostErr hostErrorFromException = 1000;

// The name the leak report at shutdown carries.
const std::string& reportName();

// The plug-in's one registry: keeps the host's basic suite and plug-in id,
// registers the hooks once, and holds the menu items in registration order.
// Every operation that talks to the host builds its own HostSuites on the stack,
// so no suite is held between calls. Operations throw std::runtime_error
// "Missing suite error." when the host refuses a suite; the hooks never throw.
class PluginRegistry : private boost::noncopyable {
public:
    // Built on first use, destroyed at library unload.
    static PluginRegistry& instance();

    // The entry point's own arguments. Returns 1 without any host call when
    // already initialised, else runs the set-up (0). Throws on a missing suite,
    // leaving the registry uninitialised so that the next call tries again.
    static HostErr initialise(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                              HostPluginId pluginId, HostGlobalRefcon* globalRefcon);

    // Has the host number the item, inserts its menu command and appends the item
    // (0). Needs a completed set-up; on a missing suite appends nothing.
    HostErr addMenuItem(boost::shared_ptr<AEMenuItem> item);

    // Host hooks, registered by the set-up. They only forward to the instance.
    // commandHook returns the chosen command's execute result; when execute threw,
    // hostErrorFromException with the command handled and one line on std::cerr.
    static HostErr commandHook(HostGlobalRefcon pluginRefcon, HostHookRefcon hookRefcon, HostCommand command,
                               int32_t hookPriority, HostBool alreadyHandled, HostBool* handled);
    // Both return hostErrorFromException when their operation threw.
    static HostErr updateMenuHook(HostGlobalRefcon pluginRefcon, HostHookRefcon hookRefcon, int32_t activeWindowType);
    static HostErr deathHook(HostGlobalRefcon pluginRefcon, HostHookRefcon hookRefcon);

private:
    PluginRegistry();
    ~PluginRegistry();

    HostErr setUp(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                  HostPluginId pluginId, HostGlobalRefcon* globalRefcon);
    HostErr registerMenuHooks();
    HostErr onUpdateMenu();
    // Sets *handled when an item of ours has the number; catches whatever its command throws.
    HostErr onCommand(HostCommand command, HostBool* handled);
    // Empties the item list, then reports host memory still held; returns the report's code.
    HostErr onDeath();

    bool initialised;

public:
    // Written by the set-up only; the entry point reads pluginId for its command.
    const HostBasicSuite* basicSuite;
    HostPluginId pluginId;

private:
    std::list<boost::shared_ptr<AEMenuItem>> menuItems;
};

} // namespace PluginUtil

#endif
