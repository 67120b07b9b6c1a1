#include "pluginutil/AEMenuItem.h"

#include <utility>

namespace PluginUtil {

AEMenuItem::AEMenuItem(boost::shared_ptr<AECommand> command, std::string menuText, int32_t menuId, int32_t position)
    : number(0), command(std::move(command)), text(std::move(menuText)), menuId(menuId), position(position)
{
}

// Members go in reverse order: the text, then this item's share of the command.
AEMenuItem::~AEMenuItem() = default;

HostCommand AEMenuItem::commandNumber() const
{
    return number;
}

std::string AEMenuItem::menuText() const
{
    return text;
}

} // namespace PluginUtil
