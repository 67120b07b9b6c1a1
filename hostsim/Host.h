#ifndef HOSTSIM_HOST_H
#define HOSTSIM_HOST_H

// The simulated host: an in-memory project behind the suites the plug-in calls,
// and a checker that records every protocol slip the plug-in makes.
//
// The suite functions are plain C functions with no pointer back to a host, so
// they act on Host::current(), which a CurrentHost scope object sets and clears.
// The tables (basic suite included) are process-wide and stay valid after a Host
// is gone; a suite function called while no host is current writes a line to
// standard error and returns kErrNoHost.
//
// Suites. Every name and version of HOST_SUITE_LIST can be acquired. The twelve
// suites the plug-in calls have working functions; every other suite, and every
// position of the twelve tables the plug-in never calls, fails with
// kErrUnimplemented. An unknown name or version is refused with kErrMissingSuite.
//
// What counts as a violation (the plug-in broke the protocol; tests end by
// asserting there was none):
// - a release of a suite never acquired, or released more often than acquired;
// - a call into a suite that the plug-in holds no acquisition of (acquired as often
//   as released, or never): the table may be used only between acquire and release;
// - a plug-in id (hook registrations, memory statistics, report, stream suite) other
//   than the one the host gave the plug-in: the id of the first callEntryPoint, or
//   setPluginId's. Before the host has given any, every id is wrong;
// - enabling, disabling or check-marking a command that was handed out but never
//   passed to the insert call (an insertion the host refused counts as made: the
//   plug-in does not examine that result);
// - the entry point changing the global reference slot it was given (callEntryPoint
//   puts a value of the host's own there and compares after the call);
// - a handle (item, composition, layer, stream) that is null, of another kind,
//   never handed out, or stale: made by another Host, for instance an earlier one
//   that is gone. Handles carry the host that made them, so this is exact;
// - a null pointer where the host reads or writes (out-values, names, texts,
//   records), a null hook;
// - a stream value record whose stream is not the stream of the call;
// - setting the film size of a layer that is not a camera;
// - an exception escaping from a hook or the entry point into the host;
// - at finish(), every suite still held.
// A violating call does not perform its effect and returns kErrParameter.
// Arguments the host can't use but that break no rule (a stream number it doesn't
// have, a time mode other than 0 or 1, a time scale of 0, a keyframe index out of
// range, a command number never handed out, the pixel aspect ratio of a folder)
// return kErrParameter without a violation: the plug-in doesn't examine these
// results, and after an injected failure it may legitimately pass them on.
//
// The host never throws into the plug-in: when its own model fails (out of memory,
// or throwInFunction), the suite function, acquire, release, hook call or entry call
// returns kErrHostFailure; a suite call so failed is logged with that result.
//
// Stream handles are new references that the plug-in has no call to dispose of,
// so a stream handle still around at finish() is not a violation.

#include "hostapi/HostSuiteTables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HostSim {

// Error codes of the simulated host.
constexpr HostErr kErrGeneric = 1;        // failFunction's default; a hook that threw
constexpr HostErr kErrParameter = 2;      // an argument the host can't use (see above)
constexpr HostErr kErrMissingSuite = 3;   // unknown or refused suite
constexpr HostErr kErrUnimplemented = 4;  // a function the plug-in never calls
constexpr HostErr kErrNoHook = 5;         // run*Hook with no such hook registered
constexpr HostErr kErrNoHost = 6;         // a suite function called with no current host
constexpr HostErr kErrHostFailure = 7;    // the host's own model failed, out of memory for instance

// Item types as Item Suite 10 function 5 answers them (a composition is HOST_ITEM_TYPE_COMP).
constexpr HostItemType kItemTypeFolder = 1;
constexpr HostItemType kItemTypeFootage = 4;

enum class ItemKind { Composition, Folder, Footage };
enum class LayerKind { Camera, Null };

struct Keyframe {
    HostTime time;             // as the plug-in gave it
    std::vector<double> value; // empty until set through the keyframe suite
};

// One animatable stream of a layer. Keyframes are ordered by their time as an exact
// rational (value / scale); times that are equal as rationals are one keyframe.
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
    // A time with scale 0 throws std::invalid_argument (the suite refuses it before).
    int32_t insertKeyframe(const HostTime& time);
    bool setKeyframeValue(int32_t keyIndex, const std::vector<double>& value); // false: no such index
    bool setKeyframeValue(int32_t keyIndex, const double* value, std::size_t size); // size values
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
    HostPoint center = {0, 0};   // a camera's, as given
    HostLayerH handle = nullptr; // the handle the host gave out for this layer
};

// Tests may change currentTime and pixelAspectRatio through Host::composition();
// the layer list belongs to the host.
struct Composition {
    std::string name;
    HostTime currentTime = {0, 24};
    HostRatio pixelAspectRatio = {1, 1};
    std::vector<std::unique_ptr<Layer>> layers; // creation order
    HostItemH item = nullptr;   // the composition as an item (Item Suite)
    HostCompH handle = nullptr; // the composition as a composition (Comp Suite)
};

// Created by Command Suite 1 function 0; filled in by function 1 (insert).
struct MenuCommand {
    HostCommand number = 0;
    std::string text;
    int32_t menuId = 0;
    int32_t position = 0;
    bool inserted = false;
    bool insertCalled = false; // the plug-in asked to insert it, whether or not the host did
    // Unset until the plug-in enables or disables the command; runUpdateMenuHook unsets
    // it first, so afterwards it is what that update-menu said.
    std::optional<bool> enabled;
    bool checked = false;
};

// The latest registration of each hook (a later one replaces an earlier one).
struct RegisteredHooks {
    HostPluginId pluginId = 0;
    HostCommandHook commandHook = nullptr;
    int32_t commandPriority = 0;
    HostCommand command = 0;
    HostUpdateMenuHook updateMenuHook = nullptr;
    HostDeathHook deathHook = nullptr;
    HostHookRefcon commandRefcon = nullptr;
    HostHookRefcon updateMenuRefcon = nullptr;
    HostHookRefcon deathRefcon = nullptr;
};

// One call the plug-in made into a suite, for tests that check order and arguments.
//
// `suite`: "NAME:VERSION" as the list spells them ("AEGP Comp Suite:14", "PF ANSI Suite:1");
// "basic" for acquire (function 0) and release (function 1); "unused" for a function the
// plug-in never calls (`function` is then its position, the suite can't be told).
//
// `detail`: the arguments in order, joined by ", ", then, when the call succeeded and wrote
// out-values, " -> " and those values. Out-pointers themselves are not shown.
//   integers      decimal; layer flags in hex ("0x100"); booleans 0 or 1
//   doubles       shortest text that reads back as the same double ("50", "0.5"; a float
//                 widened to double shows all its digits: "2666.66650390625", "0.10000000149011612")
//   strings       in double quotes, unescaped; a null's UTF-16 name converted to UTF-8
//   time, ratio   "{value, scale}", "{num, den}"
//   point, values "(x, y)"; a stream value record as "(v)" or "(x, y, z)" by the stream's
//                 dimensions (all three when the stream is not known)
//   handles       "item#N", "comp#N", "layer#N", "stream#N": N counts that kind of handle
//                 in this host from 1 in creation order (items: compositions, folders and
//                 footage together; streams: every handle handed out); "null"; a handle
//                 that is not this host's as "0x..." (hex)
// Per function ("stream#2", "layer#1" etc. stand for any handle):
//   basic 0      acquire           "AEGP Comp Suite:14"
//   basic 1      release           "AEGP Comp Suite:14"
//   Stream 8     3  new stream     "7, layer#1, 1 -> stream#2"        (plug-in id, layer, stream number)
//                15 set value      "7, stream#2, (50, 50, 0)"
//   Comp 14      17 new camera     "\"zelto camera\", (0, 0), comp#1 -> layer#1"
//                31 recent comp    "-> comp#1", "-> null"
//   Comp 15      25 new null       "\"zelto null 1\", comp#1, {0, 0} -> layer#2"
//   Keyframe 3   2  insert         "stream#2, 0, {60, 24} -> 0"        (stream, time mode, time -> index)
//                5  set value      "stream#2, 0, (800, 540, 0)"
//   Camera 2     4  film size      "layer#1, 1, 36"
//   Register 6   0  command hook   "7, 1, 0"                           (plug-in id, priority, command)
//                1  update hook    "7"
//                2  death hook     "7"
//   Memory 1     7  statistics     "7 -> 3, 4096"                      (count, size)
//   Item 10      2  active item    "-> item#1", "-> null"
//                5  item type      "item#1 -> 2"
//                17 aspect ratio   "item#1 -> {9, 10}"
//   Command 1    0  new number     "-> 1"
//                1  insert         "1, \"Paste zelto camera\", 3, -1"  (command, text, menu, position)
//                4  enable         "1"
//                5  disable        "1"
//                6  check mark     "1, 0"
//   Utility 7    0  report         "7, \"text\""
//   PF ANSI 1    15 format         "\"%s leaked %d\" -> \"Vendrakel leaked 3\""
//   Layer 11     11 set flag       "layer#1, 0x100, 0"
//                14 current time   "layer#1, 1 -> {48, 24}"
// A null string or record argument shows as "null".
struct CallRecord {
    std::string suite; // "AEGP Comp Suite:14"; "basic" for acquire and release
    int function;      // position in the table
    std::string detail;// arguments in a readable form
    HostErr result = HOST_ERR_NONE; // what the call returned (PF ANSI 15: the printed length, -1 when it can't print)
};

// The positions of a suite's table that the model implements, in order; none for a suite
// the plug-in never calls or one not in HOST_SUITE_LIST.
const std::vector<int>& implementedFunctions(const std::string& name, int32_t version);

enum class Refusal { ErrorCode, NullTable };

// How the model answers:
// - Comp 14 fn 31: the most recently used composition (none until setMostRecentComposition).
// - Comp 14 fn 17: a camera layer at the end of the composition, name as given (8-bit),
//   flags 0x2000. Comp 15 fn 25: a null layer, UTF-16 name, flags 0, duration as given.
// - Layer 11 fn 11: sets (value non-zero) or clears the flag bits. Fn 14: for either time
//   mode, 0 (layer time) or 1 (composition time), the composition's current time: layers
//   start at time 0 of their composition, so the two coincide. Other modes: kErrParameter.
// - Camera 2 fn 4: units and film size, on camera layers only (a null layer is a violation).
// - Stream 8 fn 3: a new handle on the layer's stream 0, 1, 2 (3 values), 3, 8, 9, 11 or 13
//   (1 value), for cameras and nulls alike; other numbers kErrParameter. Fn 15: its value.
// - Keyframe 3 fn 2: time mode 0 or 1, scale not 0; returns the keyframe's index in time
//   order. Fn 5: sets the value of the keyframe at that index (as many values as the
//   stream has dimensions).
// - Item 10 fn 2: the active item (null when none). Fn 5: HOST_ITEM_TYPE_COMP,
//   kItemTypeFolder or kItemTypeFootage. Fn 17: a composition's pixel aspect ratio;
//   footage {1, 1}; a folder has none (kErrParameter).
// - Command 1 fn 0: 1, 2, 3, ... Fn 1, 4, 5, 6 on a number handed out: insert, enable,
//   disable, check mark (non-zero: checked).
// - Register 6 fn 0, 1, 2: the hooks, their priority, command and reference values.
// - Memory 1 fn 7: the values of setMemStats (0 and 0 until set).
// - Utility 7 fn 0: the text is added to reports(). PF ANSI 1 fn 15: vsprintf, returning its
//   result; a violating call returns -1 (it has no error code), an injected failure its code.
// An injected failure (failFunction) returns its code without any effect and leaves
// the out-values untouched; handle and pointer violations are still recorded.
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* current();
    const HostBasicSuite* basicSuite() const;

    // --- the project
    // Misuse of these (a handle that is not this host's, a folder as most recent
    // composition) throws std::invalid_argument: it is the test's fault, not the plug-in's.
    HostItemH addComposition(const std::string& name, HostTime currentTime = {0, 24}, HostRatio pixelAspectRatio = {1, 1});
    HostItemH addFolder(const std::string& name);
    HostItemH addFootage(const std::string& name);
    void setActiveItem(HostItemH item);           // null: none
    void setMostRecentComposition(HostItemH item);// null: none; otherwise a composition item
    Composition* composition(HostItemH item);     // null when the item is no composition
    std::vector<const Composition*> compositions() const;
    const Layer* layer(HostLayerH handle) const;  // null for an unknown handle

    // --- faults (name and version must be in HOST_SUITE_LIST, else std::invalid_argument)
    // ErrorCode: acquire returns kErrMissingSuite and leaves the out-pointer untouched;
    // NullTable: acquire returns 0 and writes null. Neither counts as an acquisition.
    void refuseSuite(const std::string& name, int32_t version, Refusal how = Refusal::ErrorCode);
    // function: one of implementedFunctions(name, version); err: non-zero.
    void failFunction(const std::string& name, int32_t version, int function, HostErr err = 1);
    // The model throws std::bad_alloc inside that function (one the model implements), as
    // if it ran out of memory there: the call returns kErrHostFailure.
    void throwInFunction(const std::string& name, int32_t version, int function);
    void clearFaults(); // every refusal, injected failure and throw
    void setMemStats(int32_t allocationCount, int32_t totalSize);

    // --- what happened
    // Acquisitions that handed out a table (refusals excluded), and releases.
    int acquireCount(const std::string& name, int32_t version) const;
    int releaseCount(const std::string& name, int32_t version) const;
    std::vector<std::string> heldSuites() const; // "NAME:VERSION", acquired more often than released
    const std::vector<CallRecord>& calls() const;
    void clearCalls();
    // On by default. A long paste makes millions of calls: a run that never reads
    // calls() turns the log off to save their time and memory. Violations are
    // recorded, with the call's detail, either way.
    void setCallLog(bool on);
    const std::vector<MenuCommand>& menuCommands() const;
    const RegisteredHooks& hooks() const;
    const std::vector<std::string>& reports() const; // texts shown to the user
    // Each violation reads "<where>: <what>", <where> being "<suite> fn <n> (<detail>)" for a
    // suite call, "<name> hook" for a hook, "finish" for finish().
    const std::vector<std::string>& violations() const;
    std::vector<std::string> takeViolations(); // returns and forgets them, for tests that provoke one
    void recordViolation(const std::string& what);
    // Ends a run: every suite still held becomes a violation.
    void finish();

    // --- the host calling the plug-in's entry point
    // As the host does at start-up: this host current, its basic suite, the versions, the
    // id and the global reference slot, which holds a value of the host's own during the
    // call. The first call's id becomes the plug-in's id unless setPluginId gave one; a
    // later call passes its own id on but changes nothing. Returns the entry's result;
    // an exception escaping it is a violation and gives kErrGeneric.
    HostErr callEntryPoint(HostEntryPoint64 entry, HostPluginId pluginId, int32_t majorVersion = 13,
                           int32_t minorVersion = 0);
    // For tests that drive the plug-in's set-up without its entry point: the id the
    // host gave the plug-in, from now on.
    void setPluginId(HostPluginId pluginId);
    std::optional<HostPluginId> pluginId() const; // unset until given

    // --- the host calling the plug-in's hooks; an exception crossing into the host is a violation
    // Each makes this host current for the call, passes the registered reference value and
    // *globalRefcon(). No hook registered: kErrNoHook, nothing called. A hook that throws:
    // kErrGeneric. runCommandHook calls a hook registered for one command only for that
    // command (otherwise *handled = false and 0), passes "already handled" as 0 and stores
    // the hook's handled flag into *handled (which may be null). runUpdateMenuHook unsets
    // every command's enabled state before it calls the hook.
    HostErr runUpdateMenuHook(int32_t activeWindowType = 0);
    HostErr runCommandHook(HostCommand command, bool* handled);
    HostErr runDeathHook();

    // The global reference slot: callEntryPoint passes it to the entry, the hooks get its
    // value. It holds a value of the host's own, which the plug-in leaves alone.
    HostGlobalRefcon* globalRefcon();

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
