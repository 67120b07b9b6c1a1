#ifndef HOSTSIM_HOSTMODEL_H
#define HOSTSIM_HOSTMODEL_H

// Inside of the simulated host, shared by Host.cpp and Suites.cpp; not for tests.

#include "hostsim/Host.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace HostSim {

struct SuiteId {
    const char* name;
    int32_t version;
};

// Every suite of HOST_SUITE_LIST with the table the host hands out for it.
struct SuiteEntry {
    SuiteId id;
    const void* table;
};
const std::vector<SuiteEntry>& suiteEntries();
const SuiteEntry* findSuite(const std::string& name, int32_t version);
std::size_t suiteIndex(const SuiteEntry& entry); // its position in suiteEntries()
const HostBasicSuite* basicSuiteTable();

std::string suiteLabel(const std::string& name, int32_t version); // "NAME:VERSION"

enum class HandleKind : unsigned { Item = 1, Comp, Layer, Stream };

struct ItemEntry {
    ItemKind kind;
    std::string name;
    std::size_t composition; // compositions only: index into HostModel::compositions
    HostRatio pixelAspectRatio;
};

struct LayerEntry {
    Layer* layer;
    std::size_t composition; // index into HostModel::compositions
};

struct StreamEntry {
    std::size_t layer; // index into HostModel::layers
    Stream* stream;
};

// Handles are numbers, never addresses: the host that made them, their kind and a
// serial (1-based index into that kind's list) are packed into them, so a handle of
// another kind, of another host or never handed out is told apart exactly.
class HostModel {
public:
    HostModel();

    template <class Handle>
    Handle handle(HandleKind kind, std::size_t index) const
    {
        return reinterpret_cast<Handle>(encode(kind, index));
    }
    // The index of a usable handle of the given kind; otherwise false and what is wrong with it.
    bool resolve(const void* handle, HandleKind kind, std::size_t& index, std::string& fault) const;
    // "layer#3" (by what the handle really is), "null", or "0x..." for one not of this host.
    std::string describe(const void* handle) const;

    void violation(const std::string& what) { violations.push_back(what); }
    // Throws std::bad_alloc where throwInFunction asked for it; otherwise the injected code or 0.
    HostErr injectedFailure(const SuiteId& suite, int function) const;

    const uint64_t generation;

    std::vector<ItemEntry> items;
    std::vector<std::unique_ptr<Composition>> compositions;
    std::vector<LayerEntry> layers;
    std::vector<StreamEntry> streams;
    std::size_t activeItem = 0;            // serial, 0: none
    std::size_t mostRecentComposition = 0; // serial, 0: none

    std::map<std::pair<std::string, int32_t>, Refusal> refusals;
    std::map<std::tuple<std::string, int32_t, int>, HostErr> failures;
    std::set<std::tuple<std::string, int32_t, int>> throwing;
    int32_t allocationCount = 0;
    int32_t totalSize = 0;

    std::map<std::pair<std::string, int32_t>, int> acquires;
    std::map<std::pair<std::string, int32_t>, int> releases;
    std::vector<int> held; // by suiteIndex: acquisitions not yet released, asked on every call

    std::optional<HostPluginId> pluginId;

    std::vector<CallRecord> calls;
    bool callLog = true;
    std::vector<MenuCommand> menuCommands;
    RegisteredHooks hooks;
    std::vector<std::string> reports;
    std::vector<std::string> violations;
    HostGlobalRefcon globalRefcon; // ownGlobalRefcon() unless the plug-in wrote to it

private:
    uintptr_t encode(HandleKind kind, std::size_t index) const;
    std::size_t count(HandleKind kind) const;
};

// What the host keeps in the global reference slot: not null, and not an address the
// plug-in could have come by.
HostGlobalRefcon ownGlobalRefcon();

struct Host::State : HostModel {};

// The friend of Host through which the suite functions reach the current host's model.
struct Suites {
    static HostModel* currentModel();
};

} // namespace HostSim

#endif
