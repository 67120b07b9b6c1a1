// hostsim's command line: what each option sets, file names kept byte for byte, and
// the one-line message for each way a command line can be wrong.

#include "hostsim/program/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using HostSim::ActiveItem;
using HostSim::Options;
using HostSim::parseOptions;
using HostSim::printableText;
using HostSim::UsageError;

TEST(Options, withoutArgumentsEverythingHasItsDefault)
{
    // No arguments gives the values a run uses when nothing is specified. Both leak figures start
    // at 0, and both suite lists start empty.
    const Options options = parseOptions({});
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.pluginPath, "");
    EXPECT_FALSE(options.clipboardFile);
    EXPECT_FALSE(options.jsonPath);
    EXPECT_EQ(options.currentTime.value, 0);
    EXPECT_EQ(options.currentTime.scale, 24u);
    EXPECT_EQ(options.pixelAspectRatio.num, 1);
    EXPECT_EQ(options.pixelAspectRatio.den, 1u);
    EXPECT_EQ(options.activeItem, ActiveItem::Composition);
    EXPECT_TRUE(options.mostRecentComposition);
    EXPECT_EQ(options.leakedAllocations, 0);
    EXPECT_EQ(options.leakedSize, 0);
    EXPECT_TRUE(options.refusedSuites.empty());
    EXPECT_TRUE(options.failedFunctions.empty());
}

TEST(Options, everyOptionSetsItsValueInEitherSpelling)
{
    // Each option takes its value either after "=" or as the next argument, and options may come
    // before or after the clipboard file. Leak figures may be negative. --refuse and --fail may
    // repeat, and their entries keep the command-line order.
    const Options options = parseOptions({"--time=48/24", "--par", "9/10", "--active", "footage", "track.txt",
                                          "--no-comp", "--leak", "-3/-4096", "--refuse", "AEGP Item Suite:10",
                                          "--refuse=AEGP Stream Suite:8", "--plugin", "p.aex", "--json=run.json",
                                          "--fail", "AEGP Command Suite:1:1", "--fail=AEGP Keyframe Suite:3:5"});
    EXPECT_EQ(options.clipboardFile, "track.txt");
    EXPECT_EQ(options.currentTime.value, 48);
    EXPECT_EQ(options.currentTime.scale, 24u);
    EXPECT_EQ(options.pixelAspectRatio.num, 9);
    EXPECT_EQ(options.pixelAspectRatio.den, 10u);
    EXPECT_EQ(options.activeItem, ActiveItem::Footage);
    EXPECT_FALSE(options.mostRecentComposition);
    EXPECT_EQ(options.leakedAllocations, -3);
    EXPECT_EQ(options.leakedSize, -4096);
    using Suite = std::pair<std::string, std::int32_t>;
    EXPECT_EQ(options.refusedSuites,
              (std::vector<Suite>{{"AEGP Item Suite", 10}, {"AEGP Stream Suite", 8}}));
    EXPECT_EQ(options.pluginPath, "p.aex");
    EXPECT_EQ(options.jsonPath, "run.json");
    ASSERT_EQ(options.failedFunctions.size(), 2u);
    EXPECT_EQ(options.failedFunctions[0].name, "AEGP Command Suite");
    EXPECT_EQ(options.failedFunctions[0].version, 1);
    EXPECT_EQ(options.failedFunctions[0].function, 1);
    EXPECT_EQ(options.failedFunctions[1].name, "AEGP Keyframe Suite");
    EXPECT_EQ(options.failedFunctions[1].version, 3);
    EXPECT_EQ(options.failedFunctions[1].function, 5);
}

TEST(Options, clipboardFileArguments)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string file;
    };
    // A lone dash is taken as a file name, not as an option. After "--", every argument is a file
    // even if it looks like an option. File names keep their raw bytes even when they are not
    // valid UTF-8.
    const Case cases[] = {
        {"a dash alone is standard input", {"-"}, "-"},
        {"after a double dash, an option's name is a file", {"--", "--time"}, "--time"},
        {"bytes that are not UTF-8 stay as they are", {"track-\xff\xfe.txt"}, "track-\xff\xfe.txt"},
        {"a lone surrogate's bytes stay too", {"\xed\xa0\x80"}, "\xed\xa0\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseOptions(c.arguments).clipboardFile, c.file) << c.what;
    // The plug-in and JSON paths keep raw bytes in the same way.
    EXPECT_EQ(parseOptions({"--plugin", "lib-\xff.aex"}).pluginPath, "lib-\xff.aex");
    EXPECT_EQ(parseOptions({"--json=run-\xff.json"}).jsonPath, "run-\xff.json");
}

TEST(Options, aRepeatedOptionKeepsItsLastValue)
{
    // Repeating --time or --active replaces the earlier value instead of failing.
    const Options options = parseOptions({"--time", "1/24", "--active", "none", "--time", "2/25", "--active", "folder"});
    EXPECT_EQ(options.currentTime.value, 2);
    EXPECT_EQ(options.currentTime.scale, 25u);
    EXPECT_EQ(options.activeItem, ActiveItem::Folder);
}

TEST(Options, helpNeedsOnlyKnownOptions)
{
    // Asking for help overrides a bad value and a second clipboard file, but an unknown option
    // fails even after --help.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--time", "x", "--help"}, {"a", "b", "-h"}})
        EXPECT_TRUE(parseOptions(arguments).help) << arguments.front();
    EXPECT_THROW(parseOptions({"--help", "--colour"}), UsageError);
}

TEST(Options, eachWrongCommandLineHasItsOwnMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Arguments are checked as they are read. For example, an unknown option is reported before a
    // later option's missing value, and a bad first --time fails even though a later one would be
    // valid. For --fail, the message lists the function numbers the host implements for that
    // suite, or says it implements none. Non-printable bytes in a quoted argument appear in
    // escaped form.
    const Case cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"--colour=red"}, "unknown option '--colour'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--time"}, "--time needs a value"},
        {{"--colour", "--time"}, "unknown option '--colour'"},
        {{"--no-comp=yes"}, "--no-comp takes no value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"a", "b"}, "more than one clipboard file: 'a' and 'b'"},
        {{"--time", "12"}, "--time needs two whole numbers A/B, not '12'"},
        {{"--time", "x", "--time", "1/24"}, "--time needs two whole numbers A/B, not 'x'"},
        {{"--time=1/0"}, "--time needs a scale above 0"},
        {{"--par", "1/0"}, "--par needs a denominator above 0"},
        {{"--leak", "3"}, "--leak needs two whole numbers A/B, not '3'"},
        {{"--active", "layer"}, "--active needs comp, folder, footage or none, not 'layer'"},
        {{"--refuse", "AEGP Item Suite"}, "--refuse needs NAME:VERSION, not 'AEGP Item Suite'"},
        {{"--refuse", "AEGP Item Suite:99"}, "--refuse: no suite 'AEGP Item Suite:99' is known to the host"},
        {{"--fail", "AEGP Command Suite:1"}, "--fail needs NAME:VERSION:FUNCTION, not 'AEGP Command Suite:1'"},
        {{"--fail", "AEGP Command Suite:1:x"}, "--fail needs NAME:VERSION:FUNCTION, not 'AEGP Command Suite:1:x'"},
        {{"--fail", ":1:1"}, "--fail needs NAME:VERSION:FUNCTION, not ':1:1'"},
        {{"--fail", "AEGP Command Suite:9:1"}, "--fail: no suite 'AEGP Command Suite:9' is known to the host"},
        {{"--fail", "AEGP Command Suite:1:2"},
         "--fail: 'AEGP Command Suite:1:2' names no function the host implements; it implements 0, 1, 4, 5, 6"},
        {{"--fail", "AEGP Command Suite:1:-1"},
         "--fail: 'AEGP Command Suite:1:-1' names no function the host implements; it implements 0, 1, 4, 5, 6"},
        {{"--fail", "AEGP Marker Suite:1:0"},
         "--fail: 'AEGP Marker Suite:1:0' names no function the host implements; it implements no function of "
         "that suite"},
        {{"--plugin="}, "--plugin needs a path"},
        {{"--json", ""}, "--json needs a path"},
        {{"--active", "\xff\tx"}, "--active needs comp, folder, footage or none, not '\\xff\\x09x'"},
        {{"a\xff", "b"}, "more than one clipboard file: 'a\\xff' and 'b'"},
    };
    for (const Case& c : cases) {
        try {
            parseOptions(c.arguments);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& error) {
            // Each wrong command line must fail with exactly its own message; accepting it is a
            // test failure.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(Options, printableTextKeepsUtf8AndEscapesEverythingElse)
{
    struct Case {
        std::string bytes;
        std::string shown;
    };
    // Well-formed UTF-8 passes through unchanged. Every byte outside a valid sequence, and every
    // control byte including line feed, tab, carriage return and DEL, becomes a backslash, "x" and
    // two lowercase hex digits. A cut-off sequence escapes only its lead byte and keeps the ASCII
    // after it. An encoded surrogate is invalid, so all three of its bytes are escaped.
    const Case cases[] = {
        {"plain/path.txt", "plain/path.txt"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a\xff" "b", "a\\xffb"},
        {"cut \xc3", "cut \\xc3"},
        {"\xc3(", "\\xc3("},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"line\nbreak\r\t\x7f", "line\\x0abreak\\x0d\\x09\\x7f"},
        {std::string("nul\0", 4), "nul\\x00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printableText(c.bytes), c.shown) << c.shown;
}

} // namespace
