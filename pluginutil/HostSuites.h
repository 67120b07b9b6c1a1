#ifndef PLUGINUTIL_HOSTSUITES_H
#define PLUGINUTIL_HOSTSUITES_H

#include "hostapi/HostSuiteTables.h"
#include "hostapi/SuiteList.h"

#include <cstddef>

namespace PluginUtil {

// The plug-in's only way to the host's suites. A suite is acquired on the first
// call of its accessor and released when this cache is destroyed; a cache
// releases exactly what it acquired itself, once each.
//
// Every accessor returns a non-null table or throws std::runtime_error
// "Missing suite error." (the host refused the suite or handed back null); so
// does construction on a null basic suite.
class HostSuites {
public:
    explicit HostSuites(const HostBasicSuite* basicSuite);
    // Takes the basic suite only: the copy acquires (and so releases) its own suites.
    HostSuites(const HostSuites& other);
    HostSuites& operator=(const HostSuites&) = delete;
    ~HostSuites();

#define HOSTSUITES_DECLARE_ACCESSOR(accessor, name, version, Table) const Table* accessor();
    HOST_SUITE_LIST(HOSTSUITES_DECLARE_ACCESSOR)
#undef HOSTSUITES_DECLARE_ACCESSOR

private:
    enum Slot {
#define HOSTSUITES_DECLARE_SLOT(accessor, name, version, Table) slot_##accessor,
        HOST_SUITE_LIST(HOSTSUITES_DECLARE_SLOT)
#undef HOSTSUITES_DECLARE_SLOT
        slotCount
    };

    const void* acquire(Slot slot);
    void releaseAll() noexcept;
    [[noreturn]] static void throwMissingSuite();

    const HostBasicSuite* const basicSuite;
    const void* suites[slotCount];
};

} // namespace PluginUtil

#endif
