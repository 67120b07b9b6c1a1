/*
 * Turns a run into its outputs: writeJson renders the RunOutcome and the host's menu commands,
 * reports, violations and compositions as one JSON object through JsonWriter, writeSummary gives
 * the same facts as indented text lines, and exitStatus picks the exit code. Both writers use
 * streamName, insertedMenuCommands and layerKindName, so they name streams, layer kinds and menu
 * commands alike.
 */
#include "hostsim/program/RunReport.h"

#include "hostapi/HostTypes.h"
#include "hostsim/program/JsonWriter.h"

#include <cstdio>

namespace HostSim {

namespace {

// Any kind other than Camera is named "null".
const char* layerKindName(LayerKind kind)
{
    return kind == LayerKind::Camera ? "camera" : "null";
}

void writeValues(JsonWriter& json, const std::vector<double>& values)
{
    json.beginArray();
    for (double value : values)
        json.value(value);
    json.endArray();
}

// "value" is null when the stream has no static value; each keyframe's time is written as the pair
// [value, scale], such as [12, 24].
void writeStream(JsonWriter& json, const Stream& stream)
{
    json.beginObject();
    json.key("value");
    if (stream.value())
        writeValues(json, *stream.value());
    else
        json.null();
    json.key("keyframes");
    json.beginArray();
    for (const Keyframe& keyframe : stream.keyframes()) {
        json.beginObject();
        json.key("time");
        json.beginArray();
        json.value(keyframe.time.value);
        json.value(keyframe.time.scale);
        json.endArray();
        json.key("value");
        writeValues(json, keyframe.value);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// filmSize becomes an object with "units" and "size", or null; streams become an object keyed by
// streamName, in the order layer.streams yields them.
void writeLayer(JsonWriter& json, const Layer& layer)
{
    json.beginObject();
    json.key("name");
    json.value(layer.name);
    json.key("type");
    json.value(layerKindName(layer.kind));
    json.key("flags");
    json.value(layer.flags);
    json.key("filmSize");
    if (layer.filmSize) {
        json.beginObject();
        json.key("units");
        json.value(layer.filmSize->first);
        json.key("size");
        json.value(layer.filmSize->second);
        json.endObject();
    } else {
        json.null();
    }
    json.key("streams");
    json.beginObject();
    for (const auto& [index, stream] : layer.streams) {
        json.key(streamName(index));
        writeStream(json, stream);
    }
    json.endObject();
    json.endObject();
}

void writeStrings(JsonWriter& json, const std::vector<std::string>& texts)
{
    json.beginArray();
    for (const std::string& text : texts)
        json.value(text);
    json.endArray();
}

std::string number(double value)
{
    return shortestDouble(value);
}

// One value prints bare; any other count prints in parentheses, so {1, 2.5} gives "(1, 2.5)" and
// an empty vector gives "()".
std::string values(const std::vector<double>& values)
{
    if (values.size() == 1)
        return number(values.front());
    std::string text = "(";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + number(values[i]);
    return text + ")";
}

const char* enabledState(const std::optional<bool>& enabled)
{
    if (!enabled)
        return "neither enabled nor disabled";
    return *enabled ? "enabled" : "disabled";
}

// Only the Edit menu has a name here; for any other id the caller prints the number.
const char* menuName(int32_t menuId)
{
    return menuId == HOST_MENU_EDIT ? "Edit" : nullptr;
}

void summariseLayer(std::ostream& out, std::size_t position, const Layer& layer)
{
    // Sixteen bytes hold "0x", the eight hex digits of a 32-bit value and the terminator; flags 5
    // print as "0x5".
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(layer.flags));
    // The name is printed through jsonString, quoted as in the JSON output. position counts from
    // 1, as writeSummary passes it.
    out << "  layer " << position << ": " << jsonString(layer.name) << ", " << layerKindName(layer.kind)
        << ", flags " << flags;
    if (layer.filmSize)
        out << ", film size " << number(layer.filmSize->second) << " (units " << layer.filmSize->first << ")";
    out << '\n';
    for (const auto& [index, stream] : layer.streams) {
        out << "    " << streamName(index) << ": " << stream.keyframeCount()
            << (stream.keyframeCount() == 1 ? " keyframe" : " keyframes");
        if (stream.value())
            out << ", value " << values(*stream.value());
        out << '\n';
    }
}

// An empty list stays on the title's line, as "reports: none"; otherwise each text gets its own
// indented line.
void summariseList(std::ostream& out, const char* title, const std::vector<std::string>& texts)
{
    out << title << ':';
    if (texts.empty()) {
        out << " none\n";
        return;
    }
    out << '\n';
    for (const std::string& text : texts)
        out << "  " << text << '\n';
}

} // namespace

std::string streamName(int32_t streamIndex)
{
    switch (streamIndex) {
    case HOST_STREAM_ANCHORPOINT: return "anchorPoint";
    case HOST_STREAM_POSITION: return "position";
    case HOST_STREAM_SCALE: return "scale";
    case HOST_STREAM_ROTATION: return "rotation";
    case HOST_STREAM_ROTATE_X: return "xRotation";
    case HOST_STREAM_ROTATE_Y: return "yRotation";
    case HOST_STREAM_ZOOM: return "zoom";
    case HOST_STREAM_FOCUS_DISTANCE: return "focusDistance";
    // Any other index, such as 42, becomes "stream42".
    default: return "stream" + std::to_string(streamIndex);
    }
}

std::vector<const MenuCommand*> insertedMenuCommands(const Host& host)
{
    // The pointers refer to the MenuCommand objects inside the host's own list.
    std::vector<const MenuCommand*> commands;
    for (const MenuCommand& command : host.menuCommands())
        if (command.inserted)
            commands.push_back(&command);
    return commands;
}

// The first matching test wins: a run with a violation and a failed entry gives 6, not 4, and a
// run whose entry and update succeeded but whose command never ran gives 3.
int exitStatus(const RunOutcome& outcome, const Host& host)
{
    // With no death hook registered there is no result of the plug-in's to judge.
    const bool deathFailed = host.hooks().deathHook && outcome.death != HOST_ERR_NONE;
    if (!host.violations().empty() || !outcome.unreleasedSuites.empty() || deathFailed)
        return exitCheckerFound;
    if (outcome.entry != HOST_ERR_NONE)
        return exitEntryFailed;
    if (outcome.updateMenu != HOST_ERR_NONE)
        return exitUpdateMenuFailed;
    if (!outcome.result)
        return exitCommandNotEnabled;
    // Any result other than HOST_ERR_NONE counts as a failure, whatever its value.
    return *outcome.result == HOST_ERR_NONE ? exitCommandSucceeded : exitCommandFailed;
}

// Keys come in a fixed order: entry and update results, inserted menu commands, the command's
// result (null when not run), handled, death, the three string lists, then each composition with
// its layers.
void writeJson(std::ostream& out, const RunOutcome& outcome, const Host& host)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("entry");
    json.value(outcome.entry);
    json.key("updateMenu");
    json.value(outcome.updateMenu);

    json.key("menu");
    json.beginArray();
    for (const MenuCommand* command : insertedMenuCommands(host)) {
        json.beginObject();
        json.key("command");
        json.value(command->number);
        json.key("text");
        json.value(command->text);
        json.key("menu");
        json.value(command->menuId);
        json.key("position");
        json.value(command->position);
        json.key("enabled");
        // true or false as the update set it, null when it set neither.
        if (command->enabled)
            json.value(*command->enabled);
        else
            json.null();
        json.key("checked");
        json.value(command->checked);
        json.endObject();
    }
    json.endArray();

    json.key("result");
    if (outcome.result)
        json.value(*outcome.result);
    else
        json.null();
    json.key("handled");
    json.value(outcome.handled);
    json.key("death");
    json.value(outcome.death);
    json.key("reports");
    writeStrings(json, host.reports());
    json.key("unreleasedSuites");
    writeStrings(json, outcome.unreleasedSuites);
    json.key("violations");
    writeStrings(json, host.violations());

    json.key("compositions");
    json.beginArray();
    for (const Composition* composition : host.compositions()) {
        json.beginObject();
        json.key("name");
        json.value(composition->name);
        json.key("layers");
        json.beginArray();
        for (const auto& layer : composition->layers)
            writeLayer(json, *layer);
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    // The writer is flushed before the newline so that the newline follows the complete object.
    json.flush();
    out << '\n';
}

// Sections come in a fixed order: entry, update-menu, menu, result, death, one block per
// composition, then reports, unreleased suites and violations, each of the last three printed as
// "none" when empty.
void writeSummary(std::ostream& out, const RunOutcome& outcome, const Host& host)
{
    out << "entry: " << outcome.entry << '\n';
    out << "update-menu: " << outcome.updateMenu << '\n';

    const auto commands = insertedMenuCommands(host);
    out << "menu:";
    // With no commands the line reads "menu: no commands inserted" and no command lines follow.
    if (commands.empty())
        out << " no commands inserted";
    out << '\n';
    for (const MenuCommand* command : commands) {
        out << "  " << jsonString(command->text) << " (command " << command->number << ", ";
        if (const char* name = menuName(command->menuId))
            out << name << " menu";
        else
            out << "menu " << command->menuId;
        out << ", position " << command->position << "): " << enabledState(command->enabled)
            << (command->checked ? ", checked" : "") << '\n';
    }

    out << "result: ";
    // A run result also says whether the hook handled the command; otherwise notRun gives the
    // reason, as in "not run (the command is disabled)".
    if (outcome.result)
        out << *outcome.result << (outcome.handled ? " (handled)" : " (not handled)");
    else
        out << "not run (" << outcome.notRun << ')';
    out << '\n';
    out << "death: " << outcome.death << '\n';

    for (const Composition* composition : host.compositions()) {
        const std::size_t count = composition->layers.size();
        out << "composition " << jsonString(composition->name) << ": " << count
            << (count == 1 ? " layer" : " layers") << '\n';
        for (std::size_t i = 0; i < count; ++i)
            summariseLayer(out, i + 1, *composition->layers[i]);
    }

    summariseList(out, "reports", host.reports());
    summariseList(out, "unreleased suites", outcome.unreleasedSuites);
    summariseList(out, "violations", host.violations());
}

} // namespace HostSim
