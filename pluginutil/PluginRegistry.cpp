#include "pluginutil/PluginRegistry.h"

#include "pluginutil/HostSuites.h"

#include <cstdint>
#include <exception>
#include <iostream>

namespace PluginUtil {

namespace {

// The one line that tells the user a command failed: a line break in the reason becomes
// a blank. Builds no string, so it still works after std::bad_alloc, and lets nothing
// escape: a std::cerr set to throw on failure must not carry an exception into the host.
void reportCommandFailure(const std::string& menuText, const char* reason) noexcept
{
    try {
        std::cerr << "Command \"" << menuText << "\" failed: ";
        for (const char* c = reason; *c; ++c)
            std::cerr.put(*c == '\n' || *c == '\r' ? ' ' : *c);
        std::cerr << std::endl;
    } catch (...) {
    }
}

} // namespace

const std::string& reportName()
{
    static const std::string name("Vendrakel");
    return name;
}

PluginRegistry::PluginRegistry()
    : initialised(false), basicSuite(nullptr), pluginId(0)
{
}

PluginRegistry::~PluginRegistry() = default;

PluginRegistry& PluginRegistry::instance()
{
    static PluginRegistry registry;
    return registry;
}

HostErr PluginRegistry::initialise(const HostBasicSuite* basicSuite, int32_t majorVersion, int32_t minorVersion,
                                   HostPluginId pluginId, HostGlobalRefcon* globalRefcon)
{
    PluginRegistry& registry = instance();
    if (registry.initialised)
        return 1;
    return registry.setUp(basicSuite, majorVersion, minorVersion, pluginId, globalRefcon);
}

HostErr PluginRegistry::setUp(const HostBasicSuite* basicSuite, int32_t, int32_t, HostPluginId pluginId,
                              HostGlobalRefcon*)
{
    this->basicSuite = basicSuite;
    this->pluginId = pluginId;
    {
        HostSuites suites(this->basicSuite);
        suites.registerSuite6()->registerDeathHook(this->pluginId, &PluginRegistry::deathHook, nullptr);
        registerMenuHooks();
    }
    initialised = true;
    return HOST_ERR_NONE;
}

HostErr PluginRegistry::registerMenuHooks()
{
    // A cache of its own: the register suite is acquired and released again, nested in the set-up's.
    HostSuites suites(basicSuite);
    const HostRegisterSuite6* registerSuite = suites.registerSuite6();
    registerSuite->registerCommandHook(pluginId, HOST_HOOK_PRIORITY_BEFORE_HOST, HOST_COMMAND_ALL,
                                       &PluginRegistry::commandHook, nullptr);
    registerSuite->registerUpdateMenuHook(pluginId, &PluginRegistry::updateMenuHook, nullptr);
    return HOST_ERR_NONE;
}

HostErr PluginRegistry::addMenuItem(boost::shared_ptr<AEMenuItem> item)
{
    HostSuites suites(basicSuite);
    const HostCommandSuite1* commandSuite = suites.commandSuite1();
    // Left as it is when the host fails to write a number.
    HostCommand number = 0;
    commandSuite->getUniqueCommand(&number);
    item->number = number;
    const std::string text = item->menuText();
    commandSuite->insertMenuCommand(item->number, text.c_str(), item->menuId, item->position);
    menuItems.push_back(item);
    return HOST_ERR_NONE;
}

HostErr PluginRegistry::onUpdateMenu()
{
    HostSuites suites(basicSuite);
    for (const boost::shared_ptr<AEMenuItem>& item : menuItems) {
        const HostCommandSuite1* commandSuite = suites.commandSuite1();
        if (item->command && item->command->isEnabled())
            commandSuite->enableCommand(item->number);
        else
            commandSuite->disableCommand(item->number);
        commandSuite->checkMarkMenuCommand(item->number, 0);
    }
    return HOST_ERR_NONE;
}

HostErr PluginRegistry::onCommand(HostCommand command, HostBool* handled)
{
    if (handled)
        *handled = 0;
    for (const boost::shared_ptr<AEMenuItem>& listed : menuItems) {
        if (listed->commandNumber() != command)
            continue;
        if (handled)
            *handled = 1;
        // Our own shares, so item and command outlive anything execute does to the list.
        const boost::shared_ptr<AEMenuItem> item = listed;
        const boost::shared_ptr<AECommand> chosen = item->command;
        if (!chosen)
            return HOST_ERR_NONE;
        try {
            return chosen->execute();
        } catch (const std::exception& error) {
            reportCommandFailure(item->text, error.what());
        } catch (...) {
            reportCommandFailure(item->text, "unknown exception");
        }
        // A command that threw did not do its work: no success for the host.
        return hostErrorFromException;
    }
    return HOST_ERR_NONE;
}

HostErr PluginRegistry::onDeath()
{
    HostErr result = HOST_ERR_NONE;
    HostSuites suites(basicSuite);
    // The commands give back their own suites before the host counts what we hold.
    menuItems.clear();
    int32_t allocationCount = 0;
    int32_t totalSize = 0;
    suites.memorySuite1()->getMemStats(pluginId, &allocationCount, &totalSize);
    if (allocationCount != 0 || totalSize != 0) {
        const char* name = reportName().c_str();
        char text[256] = {};
        // The size goes in as the host gave it, unscaled.
        suites.ansiSuite1()->formatPrint(text, "%s leaked %d allocations, for a total of %dk.", name,
                                         allocationCount, totalSize);
        result = suites.utilitySuite7()->reportInfo(pluginId, text);
    }
    return result;
}

HostErr PluginRegistry::commandHook(HostGlobalRefcon, HostHookRefcon, HostCommand command, int32_t, HostBool,
                                    HostBool* handled)
{
    try {
        return instance().onCommand(command, handled);
    } catch (...) {
        return hostErrorFromException;
    }
}

HostErr PluginRegistry::updateMenuHook(HostGlobalRefcon, HostHookRefcon, int32_t)
{
    try {
        return instance().onUpdateMenu();
    } catch (...) {
        return hostErrorFromException;
    }
}

HostErr PluginRegistry::deathHook(HostGlobalRefcon, HostHookRefcon)
{
    try {
        return instance().onDeath();
    } catch (...) {
        return hostErrorFromException;
    }
}

} // namespace PluginUtil
