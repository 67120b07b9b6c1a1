#ifndef PLUGINUTIL_AECOMMAND_H
#define PLUGINUTIL_AECOMMAND_H

#include "hostapi/HostTypes.h"

#include <boost/noncopyable.hpp>

namespace PluginUtil {

// A command the plug-in adds to a host menu. The registry asks isEnabled before
// the host shows its menus and calls execute when the user chooses the entry;
// whatever execute throws is stopped at the registry's command hook.
class AECommand : private boost::noncopyable {
public:
    // Returns the host error code handed back to the host, 0 for success.
    virtual HostErr execute() = 0;
    virtual bool isEnabled() { return true; }
    virtual ~AECommand() {}
};

} // namespace PluginUtil

#endif
