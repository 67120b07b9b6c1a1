#ifndef HOSTSIM_PROGRAM_OPTIONS_H
#define HOSTSIM_PROGRAM_OPTIONS_H

#include "hostapi/HostTypes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace HostSim {

// A command line the program can't run; the message is one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ActiveItem { Composition, Folder, Footage, None };

// A suite function the host makes fail with its generic error and no effect.
struct FailedFunction {
    std::string name;
    std::int32_t version = 0;
    int function = 0;
};

// Paths are the argument's bytes as given, which need not be UTF-8.
struct Options {
    bool help = false;
    std::string pluginPath;                   // empty: zelto3dimporter.aex beside the program
    std::optional<std::string> clipboardFile; // "-": standard input; none: no text on the clipboard
    std::optional<std::string> jsonPath;
    HostTime currentTime = {0, 24};
    HostRatio pixelAspectRatio = {1, 1};
    ActiveItem activeItem = ActiveItem::Composition;
    bool mostRecentComposition = true;
    std::int32_t leakedAllocations = 0;
    std::int32_t leakedSize = 0;
    std::vector<std::pair<std::string, std::int32_t>> refusedSuites;
    std::vector<FailedFunction> failedFunctions;
};

// The arguments after the program's name. Throws UsageError for an unknown option, a
// missing or malformed value, a second clipboard file, a suite the plug-in could
// never ask for, or a function of a suite that the host does not implement. With
// --help, only the options themselves must be known.
Options parseOptions(const std::vector<std::string>& arguments);

extern const char* const usageText;

// Bytes from the command line or a file name as they can stand in a one-line message:
// UTF-8 characters stay, any other byte and every control character become "\xNN".
std::string printableText(std::string_view bytes);

} // namespace HostSim

#endif
