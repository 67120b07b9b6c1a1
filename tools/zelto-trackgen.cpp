// zelto-trackgen: writes a synthetic camera-track text to stdout or a file.

#include "TrackGenerator.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char* const kUsage =
    "usage: zelto-trackgen [options]\n"
    "  --frames N        frames per property block (default 72)\n"
    "  --nulls N         number of null objects (default 4)\n"
    "  --named N         how many nulls get a name line in the header (default 2)\n"
    "  --fps F           units per second (default 24)\n"
    "  --width N         source width (default 1920)\n"
    "  --height N        source height (default 1080)\n"
    "  --film-size F     film size (default 36)\n"
    "  --focal-length F  focal length (default 35)\n"
    "  --crlf            end lines with CR LF instead of LF\n"
    "  --seed S          seed of the generated motion (default 1)\n"
    "  -o FILE           write to FILE instead of standard output\n"
    "  -h, --help        show this text\n";

// Usage errors exit with 2, apart from I/O failures, which return 1.
[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "zelto-trackgen: %s\n%s", message.c_str(), kUsage);
    std::exit(2);
}

// Rejects "+5", " 5" and "-1", which strtoull would accept, the last one by wrapping.
std::uint64_t parseUnsigned(const char* option, const char* text, std::uint64_t max)
{
    // strtoull accepts a sign and leading blanks; insist on plain digits.
    if (*text < '0' || *text > '9')
        usageError(std::string("invalid value for ") + option + ": '" + text + "'");
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // ERANGE covers values past unsigned long long; max limits the value to the field, so --frames
    // 4294967296 fails.
    if (*end != '\0' || errno == ERANGE || value > max)
        usageError(std::string("invalid value for ") + option + ": '" + text + "'");
    return value;
}

double parsePositive(const char* option, const char* text)
{
    errno = 0;
    char* end = nullptr;
    // strtod accepts "inf" and "nan"; isfinite rejects them, and zero or negative values are
    // rejected by the last test.
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value <= 0.0)
        usageError(std::string("invalid value for ") + option + ": '" + text + "'");
    return value;
}

bool writeAll(std::FILE* file, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    TrackGen::Options options;
    const char* outputPath = nullptr;
    bool namedGiven = false;
    // --frames and --nulls may reach UINT32_MAX here; validate applies the tighter limits later.
    constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so a value is never read again as an option;
        // a flag at the end exits with a usage error.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                usageError("missing value for " + arg);
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--frames") {
            options.frames = static_cast<std::uint32_t>(parseUnsigned("--frames", value(), kMax32));
        } else if (arg == "--nulls") {
            options.nulls = static_cast<std::uint32_t>(parseUnsigned("--nulls", value(), kMax32));
        } else if (arg == "--named") {
            options.namedNulls = static_cast<std::uint32_t>(parseUnsigned("--named", value(), kMax32));
            namedGiven = true;
        } else if (arg == "--fps") {
            options.fps = parsePositive("--fps", value());
        } else if (arg == "--width") {
            options.width = static_cast<std::uint32_t>(parseUnsigned("--width", value(), kMax32));
        } else if (arg == "--height") {
            options.height = static_cast<std::uint32_t>(parseUnsigned("--height", value(), kMax32));
        } else if (arg == "--film-size") {
            options.filmSize = parsePositive("--film-size", value());
        } else if (arg == "--focal-length") {
            options.focalLength = parsePositive("--focal-length", value());
        } else if (arg == "--crlf") {
            options.lineEnd = "\r\n";
        } else if (arg == "--seed") {
            options.seed = parseUnsigned("--seed", value(), std::numeric_limits<std::uint64_t>::max());
        } else if (arg == "-o") {
            outputPath = value();
        } else {
            usageError("unknown option '" + arg + "'");
        }
    }
    // Fewer nulls than the default named ones: name them all rather than fail.
    if (!namedGiven && options.namedNulls > options.nulls)
        options.namedNulls = options.nulls;

    std::string text;
    try {
        // validate's messages turn into usage errors with exit code 2.
        TrackGen::generate(options, text);
    } catch (const std::invalid_argument& e) {
        usageError(e.what());
    }

    // No -o, or "-o -", writes to standard output.
    if (outputPath == nullptr || std::strcmp(outputPath, "-") == 0) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY); // the line ends are ours, not the C library's
#endif
        if (!writeAll(stdout, text) || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "zelto-trackgen: cannot write to standard output\n");
            return 1;
        }
        return 0;
    }
    // Binary mode, so the text's own line ends reach the file unchanged.
    std::FILE* file = std::fopen(outputPath, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "zelto-trackgen: cannot open '%s': %s\n", outputPath, std::strerror(errno));
        return 1;
    }
    const bool written = writeAll(file, text);
    // The file is closed even after a failed write, and the close is checked, because buffered
    // data may fail to reach the file only when it is flushed at close.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "zelto-trackgen: cannot write '%s'\n", outputPath);
        return 1;
    }
    return 0;
}
