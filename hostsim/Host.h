#ifndef HOSTSIM_HOST_H
#define HOSTSIM_HOST_H

// The simulated host: an in-memory project behind the suites the plug-in calls,
// and a checker that records every protocol slip the plug-in makes.
//
// The suite functions are plain C functions with no pointer back to a host, so
// they act on Host::current(), which a CurrentHost scope object sets and clears.

#include "hostapi/HostSuiteTables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HostSim {

enum class ItemKind { Composition, Folder, Footage };
enum class LayerKind { Camera, Null };

struct Keyframe {
    HostTime time;             // as the plug-in gave it
    std::vector<double> value; // empty until set through the keyframe suite
};

class Stream {
public:
    explicit Stream(int32_t streamIndex);
    ~Stream();
    Stream(Stream&&) noexcept;
    Stream& operator=(Stream&&) noexcept;

    int32_t index() const;
    int dimensions() const;                                   // 1 or 3
    const std::optional<std::vector<double>>& value() const; // last value set through the stream suite
    std::size_t keyframeCount() const;
    std::vector<Keyframe> keyframes() const;                  // ordered by time

    // Used by the suites. Inserting at a time that already holds a keyframe returns that
    // keyframe's index; O(log n) so that a track written backwards stays linear.
    int32_t insertKeyframe(const HostTime& time);
    bool setKeyframeValue(int32_t keyIndex, const std::vector<double>& value);
    void setValue(const std::vector<double>& value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

struct Layer {
    LayerKind kind = LayerKind::Null;
    std::string name;            // UTF-8 (a null's UTF-16 name converted)
    std::u16string utf16Name;    // a null's name exactly as given
    int32_t flags = 0;           // a new camera starts with 0x2000, a new null with 0
    HostTime duration = {0, 0};  // a null's, as given
    std::optional<std::pair<int32_t, double>> filmSize; // units, size
    std::map<int32_t, Stream> streams;                  // only those the plug-in touched
};

struct Composition {
    std::string name;
    HostTime currentTime = {0, 24};
    HostRatio pixelAspectRatio = {1, 1};
    std::vector<std::unique_ptr<Layer>> layers; // creation order
};

struct MenuCommand {
    HostCommand number = 0;
    std::string text;
    int32_t menuId = 0;
    int32_t position = 0;
    bool inserted = false;
    bool enabled = true;
    bool checked = false;
};

struct RegisteredHooks {
    HostPluginId pluginId = 0;
    HostCommandHook commandHook = nullptr;
    int32_t commandPriority = 0;
    HostCommand command = 0;
    HostUpdateMenuHook updateMenuHook = nullptr;
    HostDeathHook deathHook = nullptr;
};

// One call the plug-in made into a suite, for tests that check order and arguments.
struct CallRecord {
    std::string suite; // "AEGP Comp Suite:14"; "basic" for acquire and release
    int function;      // position in the table
    std::string detail;// arguments in a readable form
};

enum class Refusal { ErrorCode, NullTable };

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* current();
    const HostBasicSuite* basicSuite() const;

    // --- the project
    HostItemH addComposition(const std::string& name, HostTime currentTime = {0, 24}, HostRatio pixelAspectRatio = {1, 1});
    HostItemH addFolder(const std::string& name);
    HostItemH addFootage(const std::string& name);
    void setActiveItem(HostItemH item);           // null: none
    void setMostRecentComposition(HostItemH item);// null: none; otherwise a composition item
    Composition* composition(HostItemH item);     // null when the item is no composition
    std::vector<const Composition*> compositions() const;
    const Layer* layer(HostLayerH handle) const;  // null for an unknown handle

    // --- faults
    void refuseSuite(const std::string& name, int32_t version, Refusal how = Refusal::ErrorCode);
    void failFunction(const std::string& name, int32_t version, int function, HostErr err = 1);
    void setMemStats(int32_t allocationCount, int32_t totalSize);

    // --- what happened
    int acquireCount(const std::string& name, int32_t version) const;
    int releaseCount(const std::string& name, int32_t version) const;
    std::vector<std::string> heldSuites() const; // "NAME:VERSION", acquired more often than released
    const std::vector<CallRecord>& calls() const;
    void clearCalls();
    const std::vector<MenuCommand>& menuCommands() const;
    const RegisteredHooks& hooks() const;
    const std::vector<std::string>& reports() const; // texts shown to the user
    const std::vector<std::string>& violations() const;
    void recordViolation(const std::string& what);
    // Ends a run: every suite still held becomes a violation.
    void finish();

    // --- the host calling the plug-in's hooks; an exception crossing into the host is a violation
    HostErr runUpdateMenuHook(int32_t activeWindowType = 0);
    HostErr runCommandHook(HostCommand command, bool* handled);
    HostErr runDeathHook();

private:
    friend struct Suites;
    struct State;
    std::unique_ptr<State> state;
};

// Makes a host the current one for the suites while it lives.
class CurrentHost {
public:
    explicit CurrentHost(Host& host);
    ~CurrentHost();
    CurrentHost(const CurrentHost&) = delete;
    CurrentHost& operator=(const CurrentHost&) = delete;

private:
    Host* previous;
};

} // namespace HostSim

#endif
