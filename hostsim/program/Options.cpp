#include "hostsim/program/Options.h"

#include "hostapi/SuiteList.h"

#include <charconv>
#include <limits>

namespace HostSim {

const char* const usageText =
    "usage: hostsim [options] [CLIPBOARD_FILE]\n"
    "\n"
    "Loads the plug-in, calls its entry point, updates the menus, chooses \"Paste zelto camera\"\n"
    "when it is enabled, shuts the plug-in down and unloads it, then reports the project.\n"
    "\n"
    "  CLIPBOARD_FILE   UTF-8 text put on the clipboard as Unicode text, unchanged (no line-end\n"
    "                   translation); \"-\" reads standard input; without it the clipboard holds no text\n"
    "  --plugin PATH    the plug-in library (default: zelto3dimporter.aex beside hostsim)\n"
    "  --json PATH      write the run as JSON\n"
    "  --time V/S       the composition's current time record (default 0/24)\n"
    "  --par N/D        the composition's pixel aspect ratio (default 1/1)\n"
    "  --active KIND    the active item: comp, folder, footage or none (default comp)\n"
    "  --no-comp        no most recently used composition\n"
    "  --leak C/S       the allocation count and total size the memory suite reports (default 0/0)\n"
    "  --refuse \"NAME:VERSION\"  the host refuses that suite (repeatable)\n"
    "  --help           this text\n"
    "\n"
    "Exit status: 0 the command ran and returned 0; 1 it ran and returned non-zero;\n"
    "3 it was not enabled and so not run; 2 the host's own error.\n";

namespace {

template <typename Number>
bool parseNumber(std::string_view text, Number& number)
{
    if (text.empty())
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// "A/B" with a signed first and a second of the given type.
template <typename Second>
std::pair<std::int32_t, Second> parsePair(const std::string& option, const std::string& text)
{
    const auto slash = text.find('/');
    std::int32_t first = 0;
    Second second = 0;
    if (slash == std::string::npos || !parseNumber(std::string_view(text).substr(0, slash), first) ||
        !parseNumber(std::string_view(text).substr(slash + 1), second))
        throw UsageError(option + " needs two whole numbers A/B, not '" + text + "'");
    return {first, second};
}

bool isKnownSuite(const std::string& name, std::int32_t version)
{
#define HOSTSIM_KNOWN_SUITE(accessor, suiteName, suiteVersion, Table) \
    if (name == suiteName && version == suiteVersion)                  \
        return true;
    HOST_SUITE_LIST(HOSTSIM_KNOWN_SUITE)
#undef HOSTSIM_KNOWN_SUITE
    return false;
}

std::pair<std::string, std::int32_t> parseSuite(const std::string& text)
{
    const auto colon = text.rfind(':');
    std::int32_t version = 0;
    if (colon == std::string::npos || colon == 0 || !parseNumber(std::string_view(text).substr(colon + 1), version))
        throw UsageError("--refuse needs NAME:VERSION, not '" + text + "'");
    std::string name = text.substr(0, colon);
    if (!isKnownSuite(name, version))
        throw UsageError("--refuse: no suite '" + text + "' is known to the host");
    return {std::move(name), version};
}

ActiveItem parseActiveItem(const std::string& text)
{
    if (text == "comp")
        return ActiveItem::Composition;
    if (text == "folder")
        return ActiveItem::Folder;
    if (text == "footage")
        return ActiveItem::Footage;
    if (text == "none")
        return ActiveItem::None;
    throw UsageError("--active needs comp, folder, footage or none, not '" + text + "'");
}

} // namespace

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (options.clipboardFile)
                throw UsageError("more than one clipboard file: '" + *options.clipboardFile + "' and '" + argument +
                                 "'");
            options.clipboardFile = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        std::optional<std::string> attached;
        if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            attached = argument.substr(equals + 1);
            argument.erase(equals);
        }
        const auto flag = [&] {
            if (attached)
                throw UsageError(argument + " takes no value");
        };
        const auto value = [&]() -> std::string {
            if (attached)
                return *attached;
            if (i + 1 >= arguments.size())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };

        if (argument == "--help" || argument == "-h") {
            flag();
            options.help = true;
        } else if (argument == "--plugin") {
            options.pluginPath = value();
            if (options.pluginPath.empty())
                throw UsageError("--plugin needs a path");
        } else if (argument == "--json") {
            options.jsonPath = value();
            if (options.jsonPath->empty())
                throw UsageError("--json needs a path");
        } else if (argument == "--time") {
            const auto [timeValue, scale] = parsePair<std::uint32_t>("--time", value());
            if (scale == 0)
                throw UsageError("--time needs a scale above 0");
            options.currentTime = {timeValue, scale};
        } else if (argument == "--par") {
            const auto [numerator, denominator] = parsePair<std::uint32_t>("--par", value());
            if (denominator == 0)
                throw UsageError("--par needs a denominator above 0");
            options.pixelAspectRatio = {numerator, denominator};
        } else if (argument == "--active") {
            options.activeItem = parseActiveItem(value());
        } else if (argument == "--no-comp") {
            flag();
            options.mostRecentComposition = false;
        } else if (argument == "--leak") {
            const auto [count, size] = parsePair<std::int32_t>("--leak", value());
            options.leakedAllocations = count;
            options.leakedSize = size;
        } else if (argument == "--refuse") {
            options.refusedSuites.push_back(parseSuite(value()));
        } else {
            throw UsageError("unknown option '" + arguments[i] + "'");
        }
    }
    return options;
}

} // namespace HostSim
