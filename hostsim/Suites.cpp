// The suites' C functions and tables. Each function checks its arguments against the
// current host's model, records itself in the call log and then acts on the model.

#include "hostsim/HostModel.h"

#include "hostapi/SuiteList.h"

#include <QString>

#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

namespace HostSim {

namespace {

// One enumerator per entry of HOST_SUITE_LIST, in list order, so index_X is that suite's position
// and suiteCount is the number of suites. suiteIds, suiteShapes(), suiteEntries() and model->held
// are all built or indexed in this same order, so one SuiteIndex addresses all of them.
enum SuiteIndex {
#define HOSTSIM_SUITE_INDEX(accessor, name, version, Table) index_##accessor,
    HOST_SUITE_LIST(HOSTSIM_SUITE_INDEX)
#undef HOSTSIM_SUITE_INDEX
    suiteCount
};

// Filled from the same list macro as SuiteIndex, so suiteIds[index_X] is the name and version of
// suite X. Call copies it so that injected failures can be looked up by name, version and
// function.
constexpr SuiteId suiteIds[suiteCount] = {
#define HOSTSIM_SUITE_ID(accessor, name, version, Table) {name, version},
    HOST_SUITE_LIST(HOSTSIM_SUITE_ID)
#undef HOSTSIM_SUITE_ID
};

// ---- text of the call log

std::string number(int64_t value)
{
    // Every integer in the call log goes through here; the int64_t parameter takes both 32-bit
    // values and serials without truncation.
    return std::to_string(value);
}

// Used for layer flags, so the bits read as bits: a flag of -1 passed as uint32_t shows as
// 0xffffffff.
std::string hex(uint64_t value)
{
    // "0x", at most 16 hex digits of a 64-bit value and the terminator fit well within 24 bytes.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

// std::to_chars without a format writes the shortest text that reads back to the same double,
// independent of locale: 0.1 shows as 0.1 and 1.0 as 1.
std::string real(double value)
{
    char buffer[64];
    // The output is not null-terminated; the string is cut at the returned end pointer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Wraps the text in double quotes as it stands; nothing inside is escaped.
std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

// A time {value 1001, scale 30000} shows as "{1001, 30000}".
std::string timeText(const HostTime& time)
{
    return "{" + number(time.value) + ", " + number(time.scale) + "}";
}

// Values are joined by ", ": three values 1, 2.5 and 0 show as "(1, 2.5, 0)".
std::string valuesText(const double* values, int count)
{
    std::string text = "(";
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + real(values[i]);
    return text + ")";
}

// Reads units up to the first zero unit and appends them to copy, so the caller keeps the UTF-16
// form as well; utf16 must not be null. Qt does the conversion to UTF-8.
std::string utf8(const uint16_t* utf16, std::u16string& copy)
{
    for (const uint16_t* unit = utf16; *unit; ++unit)
        copy.push_back(static_cast<char16_t>(*unit));
    return QString::fromStdU16String(copy).toStdString();
}

// ---- one call into a suite

// "NAME:VERSION" of every suite, made once: a call's label is needed on every call.
const std::string& labelOf(SuiteIndex suite)
{
    // Built once on first use and indexed by SuiteIndex; the returned reference stays valid for
    // the program's life, which is what Call's label pointer relies on.
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> made;
        for (const SuiteId& id : suiteIds)
            made.push_back(suiteLabel(id.name, id.version));
        return made;
    }();
    return labels[suite];
}

// Gathers one suite call. Checks record faults instead of returning, so a single call can report
// several wrong arguments; finish() then turns each fault into a violation and appends the call
// record. Each suite function shows and checks all its arguments, asks for an injected failure,
// and only then refuses a faulty call or acts on the model.
class Call {
public:
    // For suites of HOST_SUITE_LIST: the plug-in must hold an acquisition of the suite, and the
    // SuiteId enables injected failures. The missing acquisition is only a fault here; the
    // function itself then refuses with kErrParameter.
    Call(SuiteIndex suite, int function)
        : model(Suites::currentModel()), label(&labelOf(suite)), function(function)
    {
        // Copied after the initializer list, since id is declared before label in the member order
        // and has its own default.
        id = suiteIds[suite];
        if (!model)
            reportNoHost();
        else if (model->held[suite] <= 0)
            fault("the plug-in holds no acquisition of this suite");
    }

    // For the basic suite and the unused placeholders: no acquisition is checked, and id keeps its
    // null name, so injected() never reports a failure for these calls.
    Call(std::string label, int function)
        : model(Suites::currentModel()), ownLabel(std::move(label)), label(&ownLabel), function(function)
    {
        if (!model)
            reportNoHost();
    }

    // Not copyable: label may point at this object's own ownLabel, and a copy would keep pointing
    // into the original.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // False only when there was no current host; run() then returns its no-host value before the
    // body runs.
    explicit operator bool() const { return model != nullptr; }
    HostModel& host() { return *model; }

    // Arguments appear in the order the function adds them, joined by ", ".
    void arg(const std::string& text) { args += (args.empty() ? "" : ", ") + text; }

    // Shows the plug-in id; one the host did not give the plug-in is a violation.
    void pluginId(HostPluginId given)
    {
        // The given id is shown even when it is wrong, so the violation's detail names it.
        arg(number(given));
        if (!model->pluginId)
            fault("plug-in id " + number(given) + " before the host gave the plug-in an id");
        else if (given != *model->pluginId)
            fault("plug-in id " + number(given) + ", not the host's id for the plug-in, "
                  + number(*model->pluginId));
    }

    // Whether the call's text is wanted: for the log, or for a violation's detail.
    // The busiest functions check first and describe their arguments only then.
    bool text() const { return model->callLog || faulty(); }

    // Shows the handle; a handle that can't be used is a violation.
    bool handle(const void* handle, HandleKind kind, std::size_t& index)
    {
        // Shown before the check, so the detail shows a bad handle too, as "null" or "0x..." when
        // it is not of this host.
        arg(model->describe(handle));
        return check(handle, kind, index);
    }

    // handle() without showing it.
    bool check(const void* handle, HandleKind kind, std::size_t& index)
    {
        // On failure resolve() leaves the reason here; the caller's index is not used then,
        // because the faulty call is refused before any lookup.
        std::string what;
        if (model->resolve(handle, kind, index, what))
            return true;
        fault(what);
        return false;
    }

    bool pointer(const void* pointer, const char* what)
    {
        // The message is made only for a null pointer: this runs on every call.
        if (!pointer)
            fault(std::string("null ") + what);
        // Returns whether the pointer is usable, so a caller can chain the check.
        return pointer != nullptr;
    }

    bool require(bool condition, const std::string& fault)
    {
        // The parameter shadows the member function, hence this->fault below.
        if (!condition)
            this->fault(fault);
        return condition;
    }

    // A stream value record: shown by the stream's dimensions; it must name that stream.
    bool record(const HostStreamValue* value, const Stream* stream)
    {
        // Shown first so that a rejected record still appears in the violation's detail.
        recordArg(value, stream);
        return checkRecord(value, stream);
    }

    void recordArg(const HostStreamValue* value, const Stream* stream)
    {
        // When the call's stream is unknown (its handle failed), three values are shown, the
        // largest dimension any stream has.
        arg(value ? valuesText(value->value, stream ? stream->dimensions() : 3) : std::string("null"));
    }

    // record() without showing it.
    bool checkRecord(const HostStreamValue* value, const Stream* stream)
    {
        if (!value) {
            fault("null stream value record");
            return false;
        }
        std::size_t named = 0;
        std::string what;
        // The record must carry a stream handle of this host; its index is needed only to reach
        // the Stream it names.
        if (!model->resolve(value->stream, HandleKind::Stream, named, what)) {
            fault("stream value record: " + what);
            return false;
        }
        // Compared by Stream object, not by handle: getNewLayerStream hands out a new handle on
        // each call for the same layer and index, and any of those handles names the same stream.
        // With no known stream for the call, only the record's own handle is checked.
        if (stream && model->streams[named].stream != stream) {
            fault("stream value record names " + model->describe(value->stream)
                  + ", not the stream of the call");
            return false;
        }
        return true;
    }

    void fault(const std::string& what) { faults.push_back(what); }
    bool faulty() const { return !faults.empty(); }

    // injectedFailure may throw std::bad_alloc; run() turns that into kErrHostFailure.
    HostErr injected() const { return id.name ? model->injectedFailure(id, function) : HOST_ERR_NONE; }

    // out is made only when the call's text is wanted.
    template <typename Out>
    HostErr finishWith(HostErr result, Out out)
    {
        // Example: insertKeyframe passes a lambda, so number(*keyIndex) is only built when the log
        // is on or the call has faults.
        return text() ? finish(result, out()) : result;
    }

    HostErr finish(HostErr result, const std::string& out = std::string())
    {
        // With the log off and no faults nothing is recorded, so a busy call costs no string work
        // here.
        if (!text())
            return result;
        // Args "layer#1, 2" with out "stream#3" give "layer#1, 2 -> stream#3"; no args give "->
        // stream#3"; no out gives the args alone.
        const std::string detail = out.empty() ? args : (args.empty() ? "-> " : args + " -> ") + out;
        // Violations are kept even with the log off: text() is true whenever the call has faults.
        for (const std::string& what : faults)
            model->violation(*label + " fn " + number(function) + " (" + detail + "): " + what);
        if (model->callLog)
            model->calls.push_back(CallRecord{*label, function, detail, result});
        return result;
    }

private:
    // There is no model to record into, so the message goes to standard error.
    void reportNoHost() const
    {
        std::cerr << "hostsim: " << *label << " function " << function << " called with no current host"
                  << std::endl;
    }

    // Null only when no host was current at construction.
    HostModel* model;
    // Stays {nullptr, 0} for label-built calls.
    SuiteId id = {nullptr, 0};
    std::string ownLabel;
    // Points either at labelOf()'s static string or at ownLabel.
    const std::string* label;
    int function;
    std::string args;
    std::vector<std::string> faults;
};

// One suite call. What the host's own model throws ends here: the call returns
// kErrHostFailure, and is logged with it when the log can still be written.
template <class Label, class Body>
HostErr run(Label label, int function, Body body, HostErr noHost = kErrNoHost) noexcept
{
    // The outer handler covers what Call's construction throws, and a finish() that throws from
    // the inner handler; both end as kErrHostFailure without a log entry. Being noexcept, nothing
    // propagates into the plug-in's C code.
    try {
        Call call(label, function);
        if (!call)
            return noHost;
        try {
            // Faults found before a throw are still reported by the finish() in the handler below.
            return body(call);
        } catch (...) {
            return call.finish(kErrHostFailure);
        }
    } catch (...) {
        return kErrHostFailure;
    }
}

// ---- the model's steps

bool validStreamIndex(int32_t streamIndex)
{
    // The stream indexes the model accepts. Any other index is refused with kErrParameter but
    // recorded as no violation.
    switch (streamIndex) {
    case HOST_STREAM_ANCHORPOINT:
    case HOST_STREAM_POSITION:
    case HOST_STREAM_SCALE:
    case HOST_STREAM_ROTATION:
    case HOST_STREAM_ROTATE_X:
    case HOST_STREAM_ROTATE_Y:
    case HOST_STREAM_ZOOM:
    case HOST_STREAM_FOCUS_DISTANCE:
        return true;
    default:
        return false;
    }
}

bool validTimeMode(int32_t timeMode)
{
    // Checked by the callers but otherwise unused: layer and composition time coincide in this
    // model.
    return timeMode == HOST_TIME_MODE_LAYER || timeMode == HOST_TIME_MODE_COMP;
}

std::vector<double> valuesOf(const HostStreamValue& value, const Stream& stream)
{
    // Copies as many doubles as the stream has dimensions: three for anchor point, position and
    // scale, one for the others.
    return std::vector<double>(value.value, value.value + stream.dimensions());
}

HostLayerH addLayer(HostModel& model, std::size_t composition, std::unique_ptr<Layer> layer)
{
    // The handle's index is layers.size() before the push, so it equals the entry's position in
    // model.layers.
    layer->handle = model.handle<HostLayerH>(HandleKind::Layer, model.layers.size());
    model.layers.push_back(LayerEntry{layer.get(), composition});
    // The composition owns the layer; model.layers keeps only a pointer into it.
    model.compositions[composition]->layers.push_back(std::move(layer));
    // Read back through model.layers because layer is empty after the move.
    return model.layers.back().layer->handle;
}

MenuCommand* findCommand(HostModel& model, HostCommand command)
{
    // Linear search by number; null for a number never handed out.
    for (MenuCommand& entry : model.menuCommands) {
        if (entry.number == command)
            return &entry;
    }
    return nullptr;
}

// A number never handed out is only unusable; one handed out but never passed to the
// insert call shows a plug-in that lost track of its menu. One the host refused to
// insert is the host's doing.
MenuCommand* commandInMenu(Call& call, HostCommand command)
{
    MenuCommand* entry = findCommand(call.host(), command);
    // The entry is still returned after the fault; the fault alone makes the caller refuse.
    if (entry && !entry->insertCalled)
        call.fault("command " + number(command) + " was handed out but never inserted");
    return entry;
}

// ---- Basic suite

HostErr acquireSuite(const char* name, int32_t version, const void** suite)
{
    // Runs under the label "basic", so acquiring a suite needs no acquisition of its own.
    return run("basic", 0, [&](Call& call) {
        call.arg(name ? suiteLabel(name, version) : "null");
        call.pointer(name, "suite name");
        call.pointer(suite, "suite table pointer");
        // Both pointer checks run before refusing, so both faults are reported together.
        if (call.faulty())
            return call.finish(kErrParameter);
        const SuiteEntry* entry = findSuite(name, version);
        // Asking for a suite the host lacks is refused but is no violation.
        if (!entry)
            return call.finish(kErrMissingSuite);
        HostModel& model = call.host();
        const auto key = std::make_pair(std::string(name), version);
        const auto refusal = model.refusals.find(key);
        if (refusal != model.refusals.end()) {
            // A refusal by error code answers kErrMissingSuite; any other refusal succeeds with a
            // null table. Neither is counted, so a later release of that suite is faulted as never
            // acquired.
            if (refusal->second == Refusal::ErrorCode)
                return call.finish(kErrMissingSuite);
            *suite = nullptr;
            return call.finish(HOST_ERR_NONE);
        }
        // Counted before the table is handed out: a count that fails hands out nothing.
        ++model.acquires[key];
        // suiteIndex of the entry equals its SuiteIndex, because suiteEntries() is built in list
        // order; Call reads held[suite] for every later call into the suite.
        ++model.held[suiteIndex(*entry)];
        *suite = entry->table;
        return call.finish(HOST_ERR_NONE);
    });
}

HostErr releaseSuite(const char* name, int32_t version)
{
    return run("basic", 1, [&](Call& call) {
        call.arg(name ? suiteLabel(name, version) : "null");
        if (!call.pointer(name, "suite name"))
            return call.finish(kErrParameter);
        HostModel& model = call.host();
        const auto key = std::make_pair(std::string(name), version);
        const auto acquired = model.acquires.find(key);
        // Example: two acquisitions and two releases make a third release fail with "released more
        // often than acquired (2 acquisitions)"; a suite never acquired has 0 acquisitions, so its
        // first release fails.
        const int acquisitions = acquired == model.acquires.end() ? 0 : acquired->second;
        // operator[] creates a zero count for a key seen for the first time, including unknown
        // names.
        int& released = model.releases[key];
        if (released >= acquisitions) {
            call.fault(acquisitions == 0 ? std::string("release of a suite never acquired")
                                         : "released more often than acquired (" + number(acquisitions)
                                               + " acquisitions)");
            return call.finish(kErrParameter);
        }
        ++released;
        // findSuite cannot fail here: acquisitions is above zero only for keys acquireSuite found.
        --model.held[suiteIndex(*findSuite(name, version))];
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- Stream Suite 8

HostErr getNewLayerStream(HostPluginId pluginId, HostLayerH layer, int32_t streamIndex, HostStreamH* stream)
{
    return run(index_streamSuite8, 3, [&](Call& call) {
        call.pluginId(pluginId);
        std::size_t layerIndex = 0;
        call.handle(layer, HandleKind::Layer, layerIndex);
        call.arg(number(streamIndex));
        call.pointer(stream, "stream handle pointer");
        // The injected code takes precedence over faults; the faults still become violations in
        // finish().
        if (const HostErr err = call.injected())
            return call.finish(err);
        // A fault and an unknown stream index are both refused with kErrParameter; only the fault
        // is a violation.
        if (call.faulty() || !validStreamIndex(streamIndex))
            return call.finish(kErrParameter);
        HostModel& model = call.host();
        // try_emplace builds Stream(streamIndex) only the first time the layer is asked for that
        // index; later calls reuse it, each with a new handle.
        Stream& target = model.layers[layerIndex].layer->streams.try_emplace(streamIndex, streamIndex).first->second;
        *stream = model.handle<HostStreamH>(HandleKind::Stream, model.streams.size());
        model.streams.push_back(StreamEntry{layerIndex, &target});
        return call.finish(HOST_ERR_NONE, model.describe(*stream));
    });
}

HostErr setStreamValue(HostPluginId pluginId, HostStreamH stream, HostStreamValue* value)
{
    return run(index_streamSuite8, 15, [&](Call& call) {
        call.pluginId(pluginId);
        std::size_t streamIndex = 0;
        // Null when the handle fails; record() then checks only the record's own handle.
        Stream* target = call.handle(stream, HandleKind::Stream, streamIndex) ? call.host().streams[streamIndex].stream
                                                                              : nullptr;
        call.record(value, target);
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        // target and value are not null here: a bad handle or null record has already made the
        // call faulty.
        target->setValue(valuesOf(*value, *target));
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- Comp Suites 14 and 15

HostErr createCameraInComp(const char* name, HostPoint center, HostCompH comp, HostLayerH* cameraLayer)
{
    return run(index_compSuite14, 17, [&](Call& call) {
        call.arg(name ? quoted(name) : "null");
        call.pointer(name, "layer name");
        call.arg("(" + real(center.x) + ", " + real(center.y) + ")");
        std::size_t compIndex = 0;
        call.handle(comp, HandleKind::Comp, compIndex);
        call.pointer(cameraLayer, "layer handle pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        // A camera is created pointing toward its point of interest, at the given center.
        auto layer = std::make_unique<Layer>();
        layer->kind = LayerKind::Camera;
        layer->name = name;
        layer->flags = HOST_LAYER_FLAG_AUTO_ORIENT_TOWARDS_POI;
        layer->center = center;
        *cameraLayer = addLayer(call.host(), compIndex, std::move(layer));
        return call.finish(HOST_ERR_NONE, call.host().describe(*cameraLayer));
    });
}

HostErr getMostRecentlyUsedComp(HostCompH* comp)
{
    // Serial n reads compositions[n - 1], so serial 2 gives compositions[1]; serial 0 answers a
    // null handle with success, shown as "null".
    return run(index_compSuite14, 31, [&](Call& call) {
        call.pointer(comp, "composition handle pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        HostModel& model = call.host();
        *comp = model.mostRecentComposition ? model.compositions[model.mostRecentComposition - 1]->handle : nullptr;
        return call.finish(HOST_ERR_NONE, model.describe(*comp));
    });
}

HostErr createNullInComp(const uint16_t* utf16Name, HostCompH comp, const HostTime* duration, HostLayerH* nullLayer)
{
    return run(index_compSuite15, 25, [&](Call& call) {
        std::u16string name16;
        // Converted before any check so the name can be shown; a null name leaves both strings
        // empty and the call is faulted below.
        const std::string name = utf16Name ? utf8(utf16Name, name16) : std::string();
        call.arg(utf16Name ? quoted(name) : "null");
        call.pointer(utf16Name, "layer name");
        std::size_t compIndex = 0;
        call.handle(comp, HandleKind::Comp, compIndex);
        call.arg(duration ? timeText(*duration) : "null");
        call.pointer(duration, "duration");
        call.pointer(nullLayer, "layer handle pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        auto layer = std::make_unique<Layer>();
        layer->kind = LayerKind::Null;
        layer->name = name;
        // The UTF-16 units are kept beside the converted name.
        layer->utf16Name = name16;
        layer->duration = *duration;
        *nullLayer = addLayer(call.host(), compIndex, std::move(layer));
        return call.finish(HOST_ERR_NONE, call.host().describe(*nullLayer));
    });
}

// ---- Keyframe Suite 3

HostErr insertKeyframe(HostStreamH stream, int32_t timeMode, const HostTime* time, int32_t* keyIndex)
{
    // A busy function: the handle is checked without describing it, and the arguments are shown
    // only when text() asks for them.
    return run(index_keyframeSuite3, 2, [&](Call& call) {
        std::size_t streamIndex = 0;
        call.check(stream, HandleKind::Stream, streamIndex);
        call.pointer(time, "keyframe time");
        call.pointer(keyIndex, "keyframe index pointer");
        if (call.text()) {
            call.arg(call.host().describe(stream));
            call.arg(number(timeMode));
            call.arg(time ? timeText(*time) : "null");
        }
        if (const HostErr err = call.injected())
            return call.finish(err);
        // A zero scale is refused here with no violation; Stream::insertKeyframe would otherwise
        // throw, which run() would report as kErrHostFailure.
        if (call.faulty() || !validTimeMode(timeMode) || time->scale == 0)
            return call.finish(kErrParameter);
        *keyIndex = call.host().streams[streamIndex].stream->insertKeyframe(*time);
        return call.finishWith(HOST_ERR_NONE, [&] { return number(*keyIndex); });
    });
}

HostErr setKeyframeValue(HostStreamH stream, int32_t keyIndex, const HostStreamValue* value)
{
    return run(index_keyframeSuite3, 5, [&](Call& call) {
        std::size_t streamIndex = 0;
        Stream* target = call.check(stream, HandleKind::Stream, streamIndex) ? call.host().streams[streamIndex].stream
                                                                             : nullptr;
        call.checkRecord(value, target);
        if (call.text()) {
            call.arg(call.host().describe(stream));
            call.arg(number(keyIndex));
            call.recordArg(value, target);
        }
        if (const HostErr err = call.injected())
            return call.finish(err);
        // Exactly dimensions() values are read from the record. An index outside the stream's
        // keyframes makes setKeyframeValue return false: kErrParameter without a violation.
        if (call.faulty()
            || !target->setKeyframeValue(keyIndex, value->value, static_cast<std::size_t>(target->dimensions())))
            return call.finish(kErrParameter);
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- Camera Suite 2

HostErr setCameraFilmSize(HostLayerH cameraLayer, int32_t units, const double* filmSize)
{
    return run(index_cameraSuite2, 4, [&](Call& call) {
        std::size_t layerIndex = 0;
        Layer* layer = call.handle(cameraLayer, HandleKind::Layer, layerIndex) ? call.host().layers[layerIndex].layer
                                                                                : nullptr;
        // Only a usable handle is tested; a bad one is already a fault.
        if (layer && layer->kind != LayerKind::Camera)
            call.fault("film size of a layer that is not a camera");
        call.arg(number(units));
        call.arg(filmSize ? real(*filmSize) : "null");
        call.pointer(filmSize, "film size");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        // Units and size are stored together as one pair.
        layer->filmSize = std::make_pair(units, *filmSize);
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- Register Suite 6

HostErr registerCommandHook(HostPluginId pluginId, int32_t hookPriority, HostCommand command, HostCommandHook hook,
                            HostHookRefcon refcon)
{
    // Each register call replaces the earlier hook of its kind, so the host keeps one command
    // hook, one update-menu hook and one death hook.
    return run(index_registerSuite6, 0, [&](Call& call) {
        call.pluginId(pluginId);
        call.arg(number(hookPriority));
        call.arg(number(command));
        call.require(hook != nullptr, "null command hook");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        RegisteredHooks& hooks = call.host().hooks;
        // Every register call records its plug-in id, so the last registration's id is the one
        // kept.
        hooks.pluginId = pluginId;
        hooks.commandHook = hook;
        hooks.commandPriority = hookPriority;
        hooks.command = command;
        hooks.commandRefcon = refcon;
        return call.finish(HOST_ERR_NONE);
    });
}

HostErr registerUpdateMenuHook(HostPluginId pluginId, HostUpdateMenuHook hook, HostHookRefcon refcon)
{
    return run(index_registerSuite6, 1, [&](Call& call) {
        call.pluginId(pluginId);
        call.require(hook != nullptr, "null update-menu hook");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        RegisteredHooks& hooks = call.host().hooks;
        hooks.pluginId = pluginId;
        hooks.updateMenuHook = hook;
        hooks.updateMenuRefcon = refcon;
        return call.finish(HOST_ERR_NONE);
    });
}

HostErr registerDeathHook(HostPluginId pluginId, HostDeathHook hook, HostHookRefcon refcon)
{
    return run(index_registerSuite6, 2, [&](Call& call) {
        call.pluginId(pluginId);
        call.require(hook != nullptr, "null death hook");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        RegisteredHooks& hooks = call.host().hooks;
        hooks.pluginId = pluginId;
        hooks.deathHook = hook;
        hooks.deathRefcon = refcon;
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- Memory Suite 1

HostErr getMemStats(HostPluginId pluginId, int32_t* allocationCount, int32_t* totalSize)
{
    return run(index_memorySuite1, 7, [&](Call& call) {
        call.pluginId(pluginId);
        call.pointer(allocationCount, "allocation count pointer");
        call.pointer(totalSize, "total size pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        *allocationCount = call.host().allocationCount;
        *totalSize = call.host().totalSize;
        return call.finish(HOST_ERR_NONE, number(*allocationCount) + ", " + number(*totalSize));
    });
}

// ---- Item Suite 10

HostErr getActiveItem(HostItemH* item)
{
    return run(index_itemSuite10, 2, [&](Call& call) {
        call.pointer(item, "item handle pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        HostModel& model = call.host();
        *item = model.activeItem ? model.handle<HostItemH>(HandleKind::Item, model.activeItem - 1) : nullptr;
        return call.finishWith(HOST_ERR_NONE, [&] { return model.describe(*item); });
    });
}

HostErr getItemType(HostItemH item, HostItemType* type)
{
    return run(index_itemSuite10, 5, [&](Call& call) {
        std::size_t itemIndex = 0;
        call.handle(item, HandleKind::Item, itemIndex);
        call.pointer(type, "item type pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        // Covers each of the three item kinds; the number shown is the host's type code.
        switch (call.host().items[itemIndex].kind) {
        case ItemKind::Composition:
            *type = HOST_ITEM_TYPE_COMP;
            break;
        case ItemKind::Folder:
            *type = kItemTypeFolder;
            break;
        case ItemKind::Footage:
            *type = kItemTypeFootage;
            break;
        }
        return call.finish(HOST_ERR_NONE, number(*type));
    });
}

HostErr getItemPixelAspectRatio(HostItemH item, HostRatio* ratio)
{
    return run(index_itemSuite10, 17, [&](Call& call) {
        std::size_t itemIndex = 0;
        call.check(item, HandleKind::Item, itemIndex);
        call.pointer(ratio, "ratio pointer");
        if (call.text())
            call.arg(call.host().describe(item));
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        const HostModel& model = call.host();
        const ItemEntry& entry = model.items[itemIndex];
        switch (entry.kind) {
        case ItemKind::Composition:
            *ratio = model.compositions[entry.composition]->pixelAspectRatio;
            break;
        case ItemKind::Footage:
            *ratio = entry.pixelAspectRatio;
            break;
        case ItemKind::Folder:
            // A folder has no pixel aspect ratio: refused without a violation.
            return call.finish(kErrParameter);
        }
        return call.finishWith(HOST_ERR_NONE,
                               [&] { return "{" + number(ratio->num) + ", " + number(ratio->den) + "}"; });
    });
}

// ---- Command Suite 1

HostErr getUniqueCommand(HostCommand* command)
{
    return run(index_commandSuite1, 0, [&](Call& call) {
        call.pointer(command, "command pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        std::vector<MenuCommand>& commands = call.host().menuCommands;
        MenuCommand entry;
        // Numbers count up from 1: the first call gives 1, the third 3, so 0 is never handed out.
        entry.number = static_cast<HostCommand>(commands.size() + 1);
        commands.push_back(entry);
        *command = entry.number;
        return call.finish(HOST_ERR_NONE, number(*command));
    });
}

HostErr insertMenuCommand(HostCommand command, const char* text, int32_t menuId, int32_t position)
{
    return run(index_commandSuite1, 1, [&](Call& call) {
        call.arg(number(command));
        call.arg(text ? quoted(text) : "null");
        call.pointer(text, "menu text");
        call.arg(number(menuId));
        call.arg(number(position));
        MenuCommand* entry = findCommand(call.host(), command);
        // Before anything can refuse it: a refused insertion is still the plug-in's call.
        if (entry)
            entry->insertCalled = true;
        if (const HostErr err = call.injected())
            return call.finish(err);
        // A command never handed out is refused without a violation.
        if (call.faulty() || !entry)
            return call.finish(kErrParameter);
        entry->text = text;
        entry->menuId = menuId;
        entry->position = position;
        entry->inserted = true;
        return call.finish(HOST_ERR_NONE);
    });
}

HostErr setCommandEnabled(int function, HostCommand command, bool enabled)
{
    // Shared by enable and disable, which pass their own table positions (4 and 5) so each logs
    // under its own function number.
    return run(index_commandSuite1, function, [&](Call& call) {
        call.arg(number(command));
        MenuCommand* entry = commandInMenu(call, command);
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty() || !entry)
            return call.finish(kErrParameter);
        entry->enabled = enabled;
        return call.finish(HOST_ERR_NONE);
    });
}

HostErr enableCommand(HostCommand command)
{
    return setCommandEnabled(4, command, true);
}

HostErr disableCommand(HostCommand command)
{
    return setCommandEnabled(5, command, false);
}

HostErr checkMarkMenuCommand(HostCommand command, HostBool checked)
{
    return run(index_commandSuite1, 6, [&](Call& call) {
        call.arg(number(command));
        call.arg(number(checked));
        MenuCommand* entry = commandInMenu(call, command);
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty() || !entry)
            return call.finish(kErrParameter);
        // Any nonzero value checks the item.
        entry->checked = checked != 0;
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- Utility Suite 7

HostErr reportInfo(HostPluginId pluginId, const char* text)
{
    return run(index_utilitySuite7, 0, [&](Call& call) {
        call.pluginId(pluginId);
        call.arg(text ? quoted(text) : "null");
        call.pointer(text, "report text");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        call.host().reports.push_back(text);
        return call.finish(HOST_ERR_NONE);
    });
}

// ---- PF ANSI Suite 1

int formatPrint(char* buffer, const char* format, ...)
{
    // Returns what vsprintf returns; -1 when it can't print.
    va_list arguments;
    // Started before run() because the lambda reads the arguments by reference; ended after it
    // whatever the body returned.
    va_start(arguments, format);
    // The result is vsprintf's count, -1 with no host or a faulty call, kErrHostFailure when the
    // host throws, or an injected code.
    const int result = run(index_ansiSuite1, 15, [&](Call& call) {
        call.arg(format ? quoted(format) : "null");
        call.pointer(buffer, "buffer");
        call.pointer(format, "format");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(-1);
        const int length = std::vsprintf(buffer, format, arguments);
        // The printed text is shown as the call's output.
        return call.finish(length, quoted(buffer));
    }, -1);
    va_end(arguments);
    return result;
}

// ---- Layer Suite 11

HostErr setLayerFlag(HostLayerH layer, int32_t flag, HostBool value)
{
    return run(index_layerSuite11, 11, [&](Call& call) {
        std::size_t layerIndex = 0;
        call.handle(layer, HandleKind::Layer, layerIndex);
        call.arg(hex(static_cast<uint32_t>(flag)));
        call.arg(number(value));
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty())
            return call.finish(kErrParameter);
        int32_t& flags = call.host().layers[layerIndex].layer->flags;
        // Flags 0x5 with flag 0x2 and a nonzero value give 0x7; flags 0x5 with flag 0x4 and value
        // 0 give 0x1.
        flags = value ? (flags | flag) : (flags & ~flag);
        return call.finish(HOST_ERR_NONE);
    });
}

HostErr getLayerCurrentTime(HostLayerH layer, int32_t timeMode, HostTime* time)
{
    return run(index_layerSuite11, 14, [&](Call& call) {
        std::size_t layerIndex = 0;
        call.handle(layer, HandleKind::Layer, layerIndex);
        call.arg(number(timeMode));
        call.pointer(time, "time pointer");
        if (const HostErr err = call.injected())
            return call.finish(err);
        if (call.faulty() || !validTimeMode(timeMode))
            return call.finish(kErrParameter);
        // Layers start at their composition's time 0, so layer and composition time coincide.
        const HostModel& model = call.host();
        *time = model.compositions[model.layers[layerIndex].composition]->currentTime;
        return call.finish(HOST_ERR_NONE, timeText(*time));
    });
}

// ---- the tables

template <std::size_t Position>
HostErr unusedFunction()
{
    // One distinct function per table position, so each placeholder logs its own position under
    // "unused" and answers kErrUnimplemented. Being label-built, it needs no acquisition and is
    // never injected.
    return run("unused", static_cast<int>(Position), [](Call& call) { return call.finish(kErrUnimplemented); });
}

template <std::size_t... Position>
constexpr std::array<HostUnusedFn, sizeof...(Position)> makeUnusedFunctions(std::index_sequence<Position...>)
{
    // Expands to unusedFunction<0>, unusedFunction<1>, ... in order, so unusedFunctions[p] is the
    // placeholder of position p.
    return {{&unusedFunction<Position>...}};
}

constexpr std::array<HostUnusedFn, HOST_UNUSED_SUITE_SIZE> unusedFunctions =
    makeUnusedFunctions(std::make_index_sequence<HOST_UNUSED_SUITE_SIZE>());

template <std::size_t Count>
void fillUnused(HostUnusedFn (&table)[Count], std::size_t first)
{
    // Slot i of a block starting at table position first gets the placeholder of position first +
    // i; first + Count must not exceed HOST_UNUSED_SUITE_SIZE. The first argument given at each
    // use is the block's position, and each implemented function's run() number is its own slot,
    // e.g. 3 and 15 in Stream Suite 8.
    for (std::size_t i = 0; i < Count; ++i)
        table[i] = unusedFunctions[first + i];
}

// Declared only: a Table in HOST_SUITE_LIST without a specialization below fails to link.
template <class Table>
const Table* makeTable();

template <>
const HostUnusedSuite* makeTable<HostUnusedSuite>()
{
    // Built once, on first request; the table lives for the whole program, which is what
    // acquireSuite relies on when it hands out its address.
    static const HostUnusedSuite table = [] {
        HostUnusedSuite t;
        fillUnused(t.functions, 0);
        return t;
    }();
    return &table;
}

template <>
const HostStreamSuite8* makeTable<HostStreamSuite8>()
{
    static const HostStreamSuite8 table = [] {
        HostStreamSuite8 t;
        fillUnused(t.unused0, 0);
        t.getNewLayerStream = &getNewLayerStream;
        fillUnused(t.unused4, 4);
        t.setStreamValue = &setStreamValue;
        return t;
    }();
    return &table;
}

template <>
const HostCompSuite14* makeTable<HostCompSuite14>()
{
    static const HostCompSuite14 table = [] {
        HostCompSuite14 t;
        fillUnused(t.unused0, 0);
        t.createCameraInComp = &createCameraInComp;
        fillUnused(t.unused18, 18);
        t.getMostRecentlyUsedComp = &getMostRecentlyUsedComp;
        return t;
    }();
    return &table;
}

template <>
const HostCompSuite15* makeTable<HostCompSuite15>()
{
    static const HostCompSuite15 table = [] {
        HostCompSuite15 t;
        fillUnused(t.unused0, 0);
        t.createNullInComp = &createNullInComp;
        return t;
    }();
    return &table;
}

template <>
const HostKeyframeSuite3* makeTable<HostKeyframeSuite3>()
{
    static const HostKeyframeSuite3 table = [] {
        HostKeyframeSuite3 t;
        fillUnused(t.unused0, 0);
        t.insertKeyframe = &insertKeyframe;
        fillUnused(t.unused3, 3);
        t.setKeyframeValue = &setKeyframeValue;
        return t;
    }();
    return &table;
}

template <>
const HostCameraSuite2* makeTable<HostCameraSuite2>()
{
    static const HostCameraSuite2 table = [] {
        HostCameraSuite2 t;
        fillUnused(t.unused0, 0);
        t.setCameraFilmSize = &setCameraFilmSize;
        return t;
    }();
    return &table;
}

template <>
const HostRegisterSuite6* makeTable<HostRegisterSuite6>()
{
    // Aggregate initialization fills the members in declaration order; this table has no unused
    // slots.
    static const HostRegisterSuite6 table = {&registerCommandHook, &registerUpdateMenuHook, &registerDeathHook};
    return &table;
}

template <>
const HostMemorySuite1* makeTable<HostMemorySuite1>()
{
    static const HostMemorySuite1 table = [] {
        HostMemorySuite1 t;
        fillUnused(t.unused0, 0);
        t.getMemStats = &getMemStats;
        return t;
    }();
    return &table;
}

template <>
const HostItemSuite10* makeTable<HostItemSuite10>()
{
    static const HostItemSuite10 table = [] {
        HostItemSuite10 t;
        fillUnused(t.unused0, 0);
        t.getActiveItem = &getActiveItem;
        fillUnused(t.unused3, 3);
        t.getItemType = &getItemType;
        fillUnused(t.unused6, 6);
        t.getItemPixelAspectRatio = &getItemPixelAspectRatio;
        return t;
    }();
    return &table;
}

template <>
const HostCommandSuite1* makeTable<HostCommandSuite1>()
{
    static const HostCommandSuite1 table = [] {
        HostCommandSuite1 t;
        t.getUniqueCommand = &getUniqueCommand;
        t.insertMenuCommand = &insertMenuCommand;
        fillUnused(t.unused2, 2);
        t.enableCommand = &enableCommand;
        t.disableCommand = &disableCommand;
        t.checkMarkMenuCommand = &checkMarkMenuCommand;
        return t;
    }();
    return &table;
}

template <>
const HostUtilitySuite7* makeTable<HostUtilitySuite7>()
{
    // One function and no unused slots.
    static const HostUtilitySuite7 table = {&reportInfo};
    return &table;
}

template <>
const HostAnsiSuite1* makeTable<HostAnsiSuite1>()
{
    static const HostAnsiSuite1 table = [] {
        HostAnsiSuite1 t;
        fillUnused(t.unused0, 0);
        t.formatPrint = &formatPrint;
        return t;
    }();
    return &table;
}

template <>
const HostLayerSuite11* makeTable<HostLayerSuite11>()
{
    static const HostLayerSuite11 table = [] {
        HostLayerSuite11 t;
        fillUnused(t.unused0, 0);
        t.setLayerFlag = &setLayerFlag;
        fillUnused(t.unused12, 12);
        t.getLayerCurrentTime = &getLayerCurrentTime;
        return t;
    }();
    return &table;
}

// The table's address and the number of function-pointer slots it holds.
struct SuiteShape {
    const void* table;
    std::size_t functionCount;
};

template <class Table>
SuiteShape shapeOf()
{
    // Treats the table as an array of pointers the size of HostUnusedFn; a table of 16 pointers of
    // 8 bytes gives 128 / 8 = 16 slots.
    static_assert(sizeof(Table) % sizeof(HostUnusedFn) == 0, "a suite table holds function pointers only");
    return SuiteShape{makeTable<Table>(), sizeof(Table) / sizeof(HostUnusedFn)};
}

const std::vector<SuiteShape>& suiteShapes()
{
    // In list order, so suiteShapes()[i] belongs to SuiteIndex i.
    static const std::vector<SuiteShape> shapes = {
#define HOSTSIM_SUITE_SHAPE(accessor, name, version, Table) shapeOf<Table>(),
        HOST_SUITE_LIST(HOSTSIM_SUITE_SHAPE)
#undef HOSTSIM_SUITE_SHAPE
    };
    return shapes;
}

} // namespace

const std::vector<SuiteEntry>& suiteEntries()
{
    // Built once and never changed, so entry addresses stay fixed; findSuite's results and
    // suiteIndex rely on that.
    static const std::vector<SuiteEntry> entries = [] {
        std::vector<SuiteEntry> result;
        for (std::size_t i = 0; i < suiteCount; ++i)
            result.push_back(SuiteEntry{suiteIds[i], suiteShapes()[i].table});
        return result;
    }();
    return entries;
}

std::size_t suiteIndex(const SuiteEntry& entry)
{
    // entry must be an element of suiteEntries() itself, such as a findSuite result; the position
    // comes from pointer difference.
    return static_cast<std::size_t>(&entry - suiteEntries().data());
}

const SuiteEntry* findSuite(const std::string& name, int32_t version)
{
    for (const SuiteEntry& entry : suiteEntries()) {
        // Linear search; the version is compared before the name.
        if (entry.id.version == version && name == entry.id.name)
            return &entry;
    }
    return nullptr;
}

const std::vector<int>& implementedFunctions(const std::string& name, int32_t version)
{
    // Read from the tables themselves: a position is implemented unless it holds the
    // placeholder for that position.
    static const std::vector<std::vector<int>> implemented = [] {
        std::vector<std::vector<int>> result;
        for (const SuiteShape& shape : suiteShapes()) {
            std::vector<int> functions;
            for (std::size_t position = 0; position < shape.functionCount; ++position) {
                HostUnusedFn slot;
                // memcpy reads each slot's bytes without accessing the table struct as an array.
                // Each position must lie within HOST_UNUSED_SUITE_SIZE, since unusedFunctions is
                // indexed by it.
                std::memcpy(&slot, static_cast<const char*>(shape.table) + position * sizeof slot, sizeof slot);
                if (slot != unusedFunctions[position])
                    functions.push_back(static_cast<int>(position));
            }
            // Example: Stream Suite 8 yields {3, 15}, the two slots not holding their placeholder.
            result.push_back(functions);
        }
        return result;
    }();
    static const std::vector<int> none;
    const SuiteEntry* entry = findSuite(name, version);
    // An unknown name or version gets the static empty list; both references stay valid for the
    // program's life.
    return entry ? implemented[static_cast<std::size_t>(entry - suiteEntries().data())] : none;
}

const HostBasicSuite* basicSuiteTable()
{
    // Handed out on its own, not through suiteEntries(): acquiring and releasing need no
    // acquisition.
    static const HostBasicSuite table = {&acquireSuite, &releaseSuite};
    return &table;
}

std::string suiteLabel(const std::string& name, int32_t version)
{
    // A name NAME with version 8 gives "NAME:8".
    return name + ":" + std::to_string(version);
}

} // namespace HostSim
