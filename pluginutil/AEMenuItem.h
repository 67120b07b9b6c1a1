#ifndef PLUGINUTIL_AEMENUITEM_H
#define PLUGINUTIL_AEMENUITEM_H

#include "hostapi/HostTypes.h"
#include "pluginutil/AECommand.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace PluginUtil {

class PluginRegistry;

// Binds one command to one entry of a host menu. Always held by shared pointer;
// the registry keeps it until the death hook. An empty command is allowed: the
// registry keeps such an entry disabled and answers its number with 0.
class AEMenuItem {
public:
    AEMenuItem(boost::shared_ptr<AECommand> command, std::string menuText, int32_t menuId, int32_t position);
    ~AEMenuItem();
    AEMenuItem(const AEMenuItem&) = delete;
    AEMenuItem& operator=(const AEMenuItem&) = delete;

    // 0 until the registry has stored the number the host assigned.
    HostCommand commandNumber() const;
    std::string menuText() const;

private:
    // Only the registry stores the host's number and reads the rest.
    friend class PluginRegistry;

    HostCommand number;
    boost::shared_ptr<AECommand> command;
    std::string text;
    int32_t menuId;
    int32_t position;
};

} // namespace PluginUtil

#endif
