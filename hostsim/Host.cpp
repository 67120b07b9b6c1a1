/*
 * Implements the simulated host's bookkeeping: HostModel packs the issuing host's generation, a
 * handle kind and a serial into each handle, and decodes them again to validate what the plug-in
 * passes back. Host gives tests a way to build a project of compositions, folders and footage,
 * inject suite refusals and failures, and read back acquire and release counts, logged calls and
 * violations. The run*Hook methods call the plug-in's registered hooks through callHook, which
 * makes the host current and turns any escaping exception into a violation and kErrGeneric.
 * CurrentHost sets the process-wide current-host pointer that the context-free suite functions
 * find through Suites::currentModel, and restores the previous one when it goes out of scope.
 */
#include "hostsim/Host.h"

#include "hostsim/HostModel.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace HostSim {

namespace {

// The layout takes 28 generation bits, 4 kind bits and 32 serial bits, which needs a 64-bit
// pointer-sized integer to round-trip through a handle.
static_assert(sizeof(uintptr_t) == 8, "handles pack the host, the kind and a serial into 64 bits");

// Handle layout: host generation in bits 36..63, kind in 32..35, serial (index + 1) in 0..31.
constexpr unsigned kindShift = 32;
// The kind field occupies the 4 bits from 32 to 35, so the generation starts just above it.
constexpr unsigned generationShift = 36;
// The serial is index + 1, so a serial of 0 is never issued and a handle of all zeros reads as
// null.
constexpr uint64_t serialMask = 0xFFFFFFFFu;
constexpr uint64_t kindMask = 0xFu;

// Each HostModel takes the next value, so the first is 1 and 0 is never a generation. resolve
// compares against it to tell a generation never issued ("unknown") from one issued to another
// host ("stale").
std::atomic<uint64_t> lastGeneration{0};

// Set by CurrentHost and cleared by ~Host when it still points at the host being destroyed, so
// suite calls afterwards see no host.
Host* currentHost = nullptr;

const char* kindName(unsigned kind)
{
    // kind may come straight from a handle's bits, so a value matching no HandleKind falls through
    // to "unknown".
    switch (static_cast<HandleKind>(kind)) {
    case HandleKind::Item:
        return "item";
    case HandleKind::Comp:
        return "comp";
    case HandleKind::Layer:
        return "layer";
    case HandleKind::Stream:
        return "stream";
    }
    return "unknown";
}

std::string hexText(uint64_t value)
{
    char buffer[24];
    // The longest output is "0x" plus 16 hex digits plus the terminator, 19 bytes, so 24 always
    // fits.
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::pair<std::string, int32_t> key(const std::string& name, int32_t version)
{
    return std::make_pair(name, version);
}

// Used only to validate test input: an unlisted name or version throws instead of being silently
// stored as a refusal or failure that no acquire could ever match.
const SuiteEntry& knownSuite(const std::string& name, int32_t version)
{
    const SuiteEntry* entry = findSuite(name, version);
    if (!entry)
        throw std::invalid_argument("no suite " + suiteLabel(name, version) + " in the suite list");
    return *entry;
}

} // namespace

// ---- HostModel

HostModel::HostModel()
    : generation(++lastGeneration)
{
}

// Example: generation 2 and index 4 give serial 5, with 2 << 36 = 0x2000000000 in the top bits and
// the kind's value in bits 32..35.
uintptr_t HostModel::encode(HandleKind kind, std::size_t index) const
{
    return static_cast<uintptr_t>((generation << generationShift) | (static_cast<uint64_t>(kind) << kindShift)
                                  | static_cast<uint64_t>(index + 1));
}

// resolve uses this as the upper bound for a serial of that kind.
std::size_t HostModel::count(HandleKind kind) const
{
    switch (kind) {
    case HandleKind::Item:
        return items.size();
    case HandleKind::Comp:
        return compositions.size();
    case HandleKind::Layer:
        return layers.size();
    case HandleKind::Stream:
        return streams.size();
    }
    return 0;
}

// The checks run in a fixed order (null, malformed, another host, wrong kind, out of range), so
// each fault names the first rule the handle breaks. index is written only on success.
bool HostModel::resolve(const void* handle, HandleKind kind, std::size_t& index, std::string& fault) const
{
    // Only a fault needs the kind's name as text.
    const char* const expected = kindName(static_cast<unsigned>(kind));
    const uint64_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0) {
        fault = "null " + std::string(expected) + " handle";
        return false;
    }
    const uint64_t madeBy = value >> generationShift;
    const unsigned madeAs = static_cast<unsigned>((value >> kindShift) & kindMask);
    const uint64_t serial = value & serialMask;
    // A generation above lastGeneration was never handed out by any host, so it counts as unknown
    // rather than stale.
    const bool wellFormed = madeBy != 0 && madeBy <= lastGeneration && madeAs >= static_cast<unsigned>(HandleKind::Item)
                            && madeAs <= static_cast<unsigned>(HandleKind::Stream) && serial != 0;
    if (!wellFormed) {
        fault = "unknown " + std::string(expected) + " handle " + hexText(value);
        return false;
    }
    // This covers both a live other host and one already destroyed, since generations are never
    // reused.
    if (madeBy != generation) {
        fault = "stale " + std::string(expected) + " handle " + hexText(value) + " (made by another host)";
        return false;
    }
    if (madeAs != static_cast<unsigned>(kind)) {
        fault = std::string(kindName(madeAs)) + " handle passed as " + std::string(expected) + " handle";
        return false;
    }
    // A serial past the current number of entries of this kind was not handed out by this host.
    if (serial > count(kind)) {
        fault = "unknown " + std::string(expected) + " handle " + hexText(value);
        return false;
    }
    index = static_cast<std::size_t>(serial - 1);
    return true;
}

// The kind is taken from the handle's own bits rather than from what the caller expected, so a
// layer passed where a stream was wanted still shows as layer#N. Anything that fails resolve shows
// as raw hex.
std::string HostModel::describe(const void* handle) const
{
    const uint64_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0)
        return "null";
    // Shown by what it really is, so that a handle of the wrong kind reads as such.
    const unsigned madeAs = static_cast<unsigned>((value >> kindShift) & kindMask);
    std::size_t index = 0;
    std::string fault;
    if (madeAs >= static_cast<unsigned>(HandleKind::Item) && madeAs <= static_cast<unsigned>(HandleKind::Stream)
        && resolve(handle, static_cast<HandleKind>(madeAs), index, fault))
        return std::string(kindName(madeAs)) + "#" + std::to_string(index + 1);
    return hexText(value);
}

// Keyed by suite name, version and function position. The empty check skips building the tuple and
// its string copy on every call when no failure is injected.
HostErr HostModel::injectedFailure(const SuiteId& suite, int function) const
{
    // Asked on every call: no key to build when nothing is injected.
    if (failures.empty())
        return HOST_ERR_NONE;
    const auto failure = failures.find(std::make_tuple(std::string(suite.name), suite.version, function));
    return failure == failures.end() ? HOST_ERR_NONE : failure->second;
}

// Null when no host is current; the suite functions then report kErrNoHost.
HostModel* Suites::currentModel()
{
    Host* host = Host::current();
    return host ? host->state.get() : nullptr;
}

// ---- Host

Host::Host()
    : state(new State)
{
}

Host::~Host()
{
    if (currentHost == this)
        currentHost = nullptr;
}

Host* Host::current()
{
    return currentHost;
}

const HostBasicSuite* Host::basicSuite() const
{
    return basicSuiteTable();
}

// Both handles are encoded from the sizes before the push_backs, so they name the indices the new
// entries are about to take. Example: with one folder already added, the composition becomes
// item#2 and comp#1, and its ItemEntry stores composition index 0.
HostItemH Host::addComposition(const std::string& name, HostTime currentTime, HostRatio pixelAspectRatio)
{
    auto composition = std::make_unique<Composition>();
    composition->name = name;
    composition->currentTime = currentTime;
    composition->pixelAspectRatio = pixelAspectRatio;
    composition->item = state->handle<HostItemH>(HandleKind::Item, state->items.size());
    composition->handle = state->handle<HostCompH>(HandleKind::Comp, state->compositions.size());
    state->items.push_back(ItemEntry{ItemKind::Composition, name, state->compositions.size(), pixelAspectRatio});
    state->compositions.push_back(std::move(composition));
    return state->compositions.back()->item;
}

HostItemH Host::addFolder(const std::string& name)
{
    // The composition index 0 and ratio {1, 1} are placeholders that only ItemKind::Composition
    // entries read.
    state->items.push_back(ItemEntry{ItemKind::Folder, name, 0, {1, 1}});
    return state->handle<HostItemH>(HandleKind::Item, state->items.size() - 1);
}

HostItemH Host::addFootage(const std::string& name)
{
    state->items.push_back(ItemEntry{ItemKind::Footage, name, 0, {1, 1}});
    return state->handle<HostItemH>(HandleKind::Item, state->items.size() - 1);
}

void Host::setActiveItem(HostItemH item)
{
    if (!item) {
        state->activeItem = 0;
        return;
    }
    std::size_t index = 0;
    std::string fault;
    if (!state->resolve(item, HandleKind::Item, index, fault))
        throw std::invalid_argument("setActiveItem: " + fault);
    // Stored as index + 1 so that 0 means no active item.
    state->activeItem = index + 1;
}

void Host::setMostRecentComposition(HostItemH item)
{
    if (!item) {
        state->mostRecentComposition = 0;
        return;
    }
    std::size_t index = 0;
    std::string fault;
    if (!state->resolve(item, HandleKind::Item, index, fault))
        throw std::invalid_argument("setMostRecentComposition: " + fault);
    if (state->items[index].kind != ItemKind::Composition)
        throw std::invalid_argument("setMostRecentComposition: the item is no composition");
    // Stores the composition's index + 1, not the item's, so the Comp Suite can reach the
    // composition directly; 0 means none.
    state->mostRecentComposition = state->items[index].composition + 1;
}

Composition* Host::composition(HostItemH item)
{
    std::size_t index = 0;
    std::string fault;
    // Unlike the setters, a bad or non-composition item gives null rather than throwing.
    if (!state->resolve(item, HandleKind::Item, index, fault) || state->items[index].kind != ItemKind::Composition)
        return nullptr;
    return state->compositions[state->items[index].composition].get();
}

std::vector<const Composition*> Host::compositions() const
{
    std::vector<const Composition*> result;
    for (const auto& composition : state->compositions)
        result.push_back(composition.get());
    return result;
}

const Layer* Host::layer(HostLayerH handle) const
{
    std::size_t index = 0;
    std::string fault;
    return state->resolve(handle, HandleKind::Layer, index, fault) ? state->layers[index].layer : nullptr;
}

void Host::refuseSuite(const std::string& name, int32_t version, Refusal how)
{
    // The returned entry is discarded; the call exists for its throw on an unlisted suite.
    knownSuite(name, version);
    state->refusals[key(name, version)] = how;
}

void Host::failFunction(const std::string& name, int32_t version, int function, HostErr err)
{
    knownSuite(name, version);
    // Only a position the model implements can fail, and the code must be non-zero, because 0
    // would read as success. A later call for the same function replaces the earlier code.
    const std::vector<int>& implemented = implementedFunctions(name, version);
    if (std::find(implemented.begin(), implemented.end(), function) == implemented.end())
        throw std::invalid_argument("failFunction: " + suiteLabel(name, version) + " function "
                                    + std::to_string(function) + " is not one the host implements");
    if (err == HOST_ERR_NONE)
        throw std::invalid_argument("failFunction: an injected failure needs a non-zero code");
    state->failures[std::make_tuple(name, version, function)] = err;
}

void Host::clearFaults()
{
    state->refusals.clear();
    state->failures.clear();
}

void Host::setMemStats(int32_t allocationCount, int32_t totalSize)
{
    state->allocationCount = allocationCount;
    state->totalSize = totalSize;
}

int Host::acquireCount(const std::string& name, int32_t version) const
{
    const auto found = state->acquires.find(key(name, version));
    return found == state->acquires.end() ? 0 : found->second;
}

int Host::releaseCount(const std::string& name, int32_t version) const
{
    const auto found = state->releases.find(key(name, version));
    return found == state->releases.end() ? 0 : found->second;
}

std::vector<std::string> Host::heldSuites() const
{
    std::vector<std::string> held;
    // Walks the suite list in slot order, so held suites are reported in that order.
    for (const SuiteEntry& entry : suiteEntries()) {
        if (acquireCount(entry.id.name, entry.id.version) > releaseCount(entry.id.name, entry.id.version))
            held.push_back(suiteLabel(entry.id.name, entry.id.version));
    }
    return held;
}

const std::vector<CallRecord>& Host::calls() const
{
    return state->calls;
}

void Host::clearCalls()
{
    state->calls.clear();
}

void Host::setCallLog(bool on)
{
    state->callLog = on;
}

const std::vector<MenuCommand>& Host::menuCommands() const
{
    return state->menuCommands;
}

const RegisteredHooks& Host::hooks() const
{
    return state->hooks;
}

const std::vector<std::string>& Host::reports() const
{
    return state->reports;
}

const std::vector<std::string>& Host::violations() const
{
    return state->violations;
}

std::vector<std::string> Host::takeViolations()
{
    std::vector<std::string> taken;
    // Swapping hands back the recorded violations and leaves the host's list empty for the rest of
    // the test.
    taken.swap(state->violations);
    return taken;
}

void Host::recordViolation(const std::string& what)
{
    state->violation(what);
}

void Host::finish()
{
    // Each call appends its violations again, so calling finish twice with a suite still held
    // records it twice.
    for (const SuiteEntry& entry : suiteEntries()) {
        const int acquired = acquireCount(entry.id.name, entry.id.version);
        const int released = releaseCount(entry.id.name, entry.id.version);
        if (acquired > released)
            recordViolation("finish: suite still held: " + suiteLabel(entry.id.name, entry.id.version) + " (acquired "
                            + std::to_string(acquired) + ", released " + std::to_string(released) + ")");
    }
}

namespace {

// The host's side of a hook call: nothing may be thrown across it.
template <class Call>
HostErr callHook(Host& host, const char* hook, Call call)
{
    // While the hook runs, suite calls it makes land on this host; the scope restores the previous
    // current host on return or exception.
    CurrentHost scope(host);
    try {
        return call();
    } catch (const std::exception& e) {
        host.recordViolation(std::string(hook) + " hook: exception crossed into the host: " + e.what());
    } catch (...) {
        host.recordViolation(std::string(hook) + " hook: exception crossed into the host");
    }
    // Reached only when one of the handlers above caught an exception.
    return kErrGeneric;
}

} // namespace

HostErr Host::runUpdateMenuHook(int32_t activeWindowType)
{
    // A copy, so the call uses the registration as it stood when it started even if the hook
    // registers a new one meanwhile.
    const RegisteredHooks hooks = state->hooks;
    if (!hooks.updateMenuHook)
        return kErrNoHook;
    // Only what this update says counts: a command it neither enables nor disables is unset.
    for (MenuCommand& command : state->menuCommands)
        command.enabled.reset();
    HostGlobalRefcon refcon = state->globalRefcon;
    return callHook(*this, "update-menu",
                    [&] { return hooks.updateMenuHook(refcon, hooks.updateMenuRefcon, activeWindowType); });
}

HostErr Host::runCommandHook(HostCommand command, bool* handled)
{
    // Set first, so every early return below reports the command as not handled.
    if (handled)
        *handled = false;
    const RegisteredHooks hooks = state->hooks;
    if (!hooks.commandHook)
        return kErrNoHook;
    // A hook registered for one specific command is skipped for any other, which counts as success
    // with nothing handled.
    if (hooks.command != HOST_COMMAND_ALL && hooks.command != command)
        return HOST_ERR_NONE;
    HostGlobalRefcon refcon = state->globalRefcon;
    // The hook writes a HostBool here, which is converted to bool only after the call, so *handled
    // stays false if the hook throws.
    HostBool flag = 0;
    const HostErr err = callHook(*this, "command", [&] {
        return hooks.commandHook(refcon, hooks.commandRefcon, command, hooks.commandPriority, 0, &flag);
    });
    if (handled)
        *handled = flag != 0;
    return err;
}

HostErr Host::runDeathHook()
{
    const RegisteredHooks hooks = state->hooks;
    if (!hooks.deathHook)
        return kErrNoHook;
    HostGlobalRefcon refcon = state->globalRefcon;
    return callHook(*this, "death", [&] { return hooks.deathHook(refcon, hooks.deathRefcon); });
}

HostGlobalRefcon* Host::globalRefcon()
{
    // Points into State, so it stays valid only as long as this host lives.
    return &state->globalRefcon;
}

// ---- CurrentHost

CurrentHost::CurrentHost(Host& host)
    : previous(currentHost)
{
    // The previous pointer saved above lets nested scopes unwind back to the outer host.
    currentHost = &host;
}

CurrentHost::~CurrentHost()
{
    currentHost = previous;
}

} // namespace HostSim
