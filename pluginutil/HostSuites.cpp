/*
 * Caches host suite tables, one slot per HOST_SUITE_LIST entry, with names and versions in
 * suiteIds built from the same list so slot indexes match. Each generated accessor calls acquire,
 * which returns the cached pointer or asks the basic suite once, throwing when refused. The
 * destructor releases every filled slot.
 */
#include "pluginutil/HostSuites.h"

#include <cstdint>
#include <stdexcept>

namespace PluginUtil {

namespace {

struct SuiteId {
    const char* name;
    int32_t version;
};

constexpr SuiteId suiteIds[] = {
#define HOSTSUITES_SUITE_ID(accessor, name, version, Table) {name, version},
    HOST_SUITE_LIST(HOSTSUITES_SUITE_ID)
#undef HOSTSUITES_SUITE_ID
};

} // namespace

HostSuites::HostSuites(const HostBasicSuite* basicSuite)
    : basicSuite(basicSuite), suites()
{
    if (!basicSuite)
        throwMissingSuite();
}

// Starts with empty slots, so each copy's destructor releases only what that copy acquired itself.
HostSuites::HostSuites(const HostSuites& other)
    : basicSuite(other.basicSuite), suites()
{
}

HostSuites::~HostSuites()
{
    releaseAll();
}

const void* HostSuites::acquire(Slot slot)
{
    if (suites[slot])
        return suites[slot];
    const void* table = nullptr;
    // A success code with a null table still counts as a missing suite.
    if (basicSuite->acquireSuite(suiteIds[slot].name, suiteIds[slot].version, &table) != HOST_ERR_NONE || !table)
        throwMissingSuite();
    suites[slot] = table;
    return table;
}

void HostSuites::releaseAll() noexcept
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (suites[slot])
            basicSuite->releaseSuite(suiteIds[slot].name, suiteIds[slot].version);
    }
}

void HostSuites::throwMissingSuite()
{
    throw std::runtime_error("Missing suite error.");
}

#define HOSTSUITES_DEFINE_ACCESSOR(accessor, name, version, Table) \
    const Table* HostSuites::accessor() { return static_cast<const Table*>(acquire(slot_##accessor)); }
HOST_SUITE_LIST(HOSTSUITES_DEFINE_ACCESSOR)
#undef HOSTSUITES_DEFINE_ACCESSOR

} // namespace PluginUtil
