/*
 * Turns hostsim's arguments into Options, throwing UsageError with a one-line message for the
 * first problem found. Each argument is carried through QCommandLineParser as Latin-1, so every
 * byte survives, and bytesOf turns each value back into the same bytes. Once the parser accepts
 * the line, each option's values are checked in turn. For a repeated option every value must be
 * good and the last one counts, while --refuse and --fail keep each value. Text the user typed is
 * shown in messages through printableText, which writes control bytes and bytes that start no
 * well-formed UTF-8 character as \xNN.
 */
#include "hostsim/program/Options.h"

#include "hostapi/SuiteList.h"
#include "hostsim/Host.h"
#include "hostsim/program/JsonWriter.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>

namespace HostSim {

const char* const usageText =
    "usage: hostsim [options] [CLIPBOARD_FILE]\n"
    "\n"
    "Loads the plug-in, calls its entry point, updates the menus, chooses \"Paste zelto camera\"\n"
    "when that update enabled it, shuts the plug-in down and unloads it, then reports the project.\n"
    "\n"
    "  CLIPBOARD_FILE   UTF-8 text put on the clipboard as Unicode text, unchanged (no line-end\n"
    "                   translation), at most 2147483647 UTF-16 units; \"-\" reads standard input;\n"
    "                   without it the clipboard holds no text. A NUL character is kept, with a\n"
    "                   warning: the plug-in reads the text only up to it\n"
    "  --plugin PATH    the plug-in library (default: zelto3dimporter.aex beside hostsim)\n"
    "  --json PATH      write the run as JSON\n"
    "  --time V/S       the composition's current time record (default 0/24)\n"
    "  --par N/D        the composition's pixel aspect ratio (default 1/1)\n"
    "  --active KIND    the active item: comp, folder, footage or none (default comp)\n"
    "  --no-comp        no most recently used composition\n"
    "  --leak C/S       the allocation count and total size the memory suite reports (default 0/0)\n"
    "  --refuse \"NAME:VERSION\"  the host refuses that suite (repeatable)\n"
    "  --fail \"NAME:VERSION:FUNCTION\"  that function of the suite (its position in the table)\n"
    "                   fails with the host's generic error and no effect (repeatable)\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status:\n"
    "  0  the command ran and returned 0\n"
    "  1  the command ran and returned non-zero\n"
    "  2  the host's own error, whatever the plug-in did: a bad command line, a clipboard file\n"
    "     it can't use, a plug-in it can't load, a summary or JSON it can't write\n"
    "  3  the last menu update did not enable the command, so it was not run\n"
    "  4  the plug-in's entry point returned non-zero, whatever happened after\n"
    "  5  the update-menu hook returned non-zero, so the command was not run\n"
    "  6  the host's checker found something, whatever the plug-in returned: a violation, a\n"
    "     suite still held at the end, or a death hook that returned non-zero\n";

namespace {

template <typename Number>
bool parseNumber(std::string_view text, Number& number)
{
    // Accepts one leading '+', which from_chars rejects, and requires the whole text to be
    // consumed: "+7" gives 7, while "", "+", "7x" and out-of-range values fail; "-1" fails for an
    // unsigned Number.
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
    // The split is at the first slash, so "1/2/3" fails because "2/3" is not a number; "10/24"
    // gives {10, 24}.
    const auto slash = text.find('/');
    std::int32_t first = 0;
    Second second = 0;
    if (slash == std::string::npos || !parseNumber(std::string_view(text).substr(0, slash), first) ||
        !parseNumber(std::string_view(text).substr(slash + 1), second))
        throw UsageError(option + " needs two whole numbers A/B, not '" + printableText(text) + "'");
    return {first, second};
}

bool isKnownSuite(const std::string& name, std::int32_t version)
{
#define HOSTSIM_KNOWN_SUITE(accessor, suiteName, suiteVersion, Table) \
    if (name == suiteName && version == suiteVersion)                  \
        return true;
    // HOST_SUITE_LIST expands the macro once per listed suite, each time adding a test of name and
    // version that returns true on a match.
    HOST_SUITE_LIST(HOSTSIM_KNOWN_SUITE)
#undef HOSTSIM_KNOWN_SUITE
    return false;
}

// "NAME:VERSION" of a suite the host knows, read from `text`; the message of a malformed
// one shows the option's whole `value` and the `form` it should have.
std::pair<std::string, std::int32_t> parseSuite(const std::string& option, const char* form, const std::string& text,
                                                const std::string& value)
{
    // The split is at the last colon, so a name may itself contain colons: "A:B:2" gives the name
    // "A:B" and version 2. A colon at position 0 would leave an empty name.
    const auto colon = text.rfind(':');
    std::int32_t version = 0;
    if (colon == std::string::npos || colon == 0 || !parseNumber(std::string_view(text).substr(colon + 1), version))
        throw UsageError(option + " needs " + form + ", not '" + printableText(value) + "'");
    std::string name = text.substr(0, colon);
    if (!isKnownSuite(name, version))
        throw UsageError(option + ": no suite '" + printableText(text) + "' is known to the host");
    return {std::move(name), version};
}

FailedFunction parseFailedFunction(const std::string& text)
{
    const char* const form = "NAME:VERSION:FUNCTION";
    // The function number is split off at the last colon and the rest is read as NAME:VERSION,
    // while the whole text is passed along for messages: "S:3:4" gives function 4 of suite "S",
    // version 3.
    const auto colon = text.rfind(':');
    int function = 0;
    if (colon == std::string::npos || !parseNumber(std::string_view(text).substr(colon + 1), function))
        throw UsageError(std::string("--fail needs ") + form + ", not '" + printableText(text) + "'");
    auto [name, version] = parseSuite("--fail", form, text.substr(0, colon), text);
    const std::vector<int>& implemented = implementedFunctions(name, version);
    // A function the host does not implement is refused, and the message lists those it does, such
    // as "it implements 0, 2, 5".
    if (std::find(implemented.begin(), implemented.end(), function) == implemented.end()) {
        std::string message = "--fail: '" + printableText(text) + "' names no function the host implements; ";
        if (implemented.empty())
            message += "it implements no function of that suite";
        for (std::size_t i = 0; i < implemented.size(); ++i)
            message += (i ? ", " : "it implements ") + std::to_string(implemented[i]);
        throw UsageError(message);
    }
    return {std::move(name), version, function};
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
    throw UsageError("--active needs comp, folder, footage or none, not '" + printableText(text) + "'");
}

std::string bytesOf(const QString& carried)
{
    // toLatin1 reverses the fromLatin1 in parseOptions, turning each character back into its own
    // byte.
    const QByteArray bytes = carried.toLatin1();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The parser's own texts name an unknown option without its dashes; ours name it as typed.
std::string parseFailure(const QCommandLineParser& parser, const std::vector<std::string>& arguments)
{
    std::vector<std::string> options; // before "--", after which all is positional
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        options.push_back(argument);
    }
    // The parser gives the name without dashes. One dash is assumed unless an argument before "--"
    // is "--name" or "--name=...": "--foo" gives "unknown option '--foo'".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const std::string name = bytesOf(unknown.first());
        std::string spelled = "-" + name;
        for (const std::string& option : options)
            if (option == "--" + name || option.rfind("--" + name + "=", 0) == 0)
                spelled = "--" + name;
        return "unknown option '" + printableText(spelled) + "'";
    }
    // "--help=1" gives "--help takes no value".
    for (const std::string& option : options)
        for (const char* flag : {"--no-comp", "--help"})
            if (option.rfind(std::string(flag) + "=", 0) == 0)
                return std::string(flag) + " takes no value";
    // The parser takes whatever follows an option as its value, so only the last can lack one.
    if (!options.empty() && options.back().rfind("--", 0) == 0)
        return printableText(options.back()) + " needs a value";
    // Any other failure keeps the parser's own text.
    return parser.errorText().toStdString();
}

} // namespace

Options parseOptions(const std::vector<std::string>& arguments)
{
    // Latin-1 carries each byte as one character and back, so a file name that is not
    // UTF-8 passes through the parser unchanged.
    QStringList carried{QStringLiteral("hostsim")};
    // The parser takes the first entry as the program's name, so one is put in front of the real
    // arguments.
    for (const std::string& argument : arguments)
        carried.append(QString::fromLatin1(argument.data(), qsizetype(argument.size())));

    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption plugin("plugin", QString(), "PATH");
    const QCommandLineOption json("json", QString(), "PATH");
    const QCommandLineOption time("time", QString(), "V/S");
    const QCommandLineOption par("par", QString(), "N/D");
    const QCommandLineOption active("active", QString(), "KIND");
    const QCommandLineOption noComp("no-comp");
    const QCommandLineOption leak("leak", QString(), "C/S");
    const QCommandLineOption refuse("refuse", QString(), "NAME:VERSION");
    const QCommandLineOption fail("fail", QString(), "NAME:VERSION:FUNCTION");
    QCommandLineParser parser;
    parser.addOptions({help, plugin, json, time, par, active, noComp, leak, refuse, fail});
    // parse() returns false on a bad line instead of printing and exiting, as process() would, so
    // the failure becomes a UsageError.
    if (!parser.parse(carried))
        throw UsageError(parseFailure(parser, arguments));

    Options options;
    // Help returns at once, so no other option is checked: "--help --time x" still succeeds.
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    const QStringList files = parser.positionalArguments();
    // The message names only the first two of the extra files.
    if (files.size() > 1)
        throw UsageError("more than one clipboard file: '" + printableText(bytesOf(files[0])) + "' and '" +
                         printableText(bytesOf(files[1])) + "'");
    if (!files.isEmpty())
        options.clipboardFile = bytesOf(files.first());

    // A repeated option: every value must be good, the last one counts.
    for (const QString& value : parser.values(plugin)) {
        options.pluginPath = bytesOf(value);
        // "--plugin=" gives an empty value, refused here as it would be for any occurrence.
        if (options.pluginPath.empty())
            throw UsageError("--plugin needs a path");
    }
    for (const QString& value : parser.values(json)) {
        options.jsonPath = bytesOf(value);
        if (options.jsonPath->empty())
            throw UsageError("--json needs a path");
    }
    for (const QString& value : parser.values(time)) {
        // The time value is signed and the scale unsigned, so "-5/24" is accepted and "12/0" is
        // refused just below.
        const auto [timeValue, scale] = parsePair<std::uint32_t>("--time", bytesOf(value));
        if (scale == 0)
            throw UsageError("--time needs a scale above 0");
        options.currentTime = {timeValue, scale};
    }
    for (const QString& value : parser.values(par)) {
        const auto [numerator, denominator] = parsePair<std::uint32_t>("--par", bytesOf(value));
        if (denominator == 0)
            throw UsageError("--par needs a denominator above 0");
        options.pixelAspectRatio = {numerator, denominator};
    }
    for (const QString& value : parser.values(active))
        options.activeItem = parseActiveItem(bytesOf(value));
    options.mostRecentComposition = !parser.isSet(noComp);
    for (const QString& value : parser.values(leak)) {
        // Both parts are signed 32-bit numbers, and nothing here rejects negative ones.
        const auto [count, size] = parsePair<std::int32_t>("--leak", bytesOf(value));
        options.leakedAllocations = count;
        options.leakedSize = size;
    }
    for (const QString& value : parser.values(refuse)) {
        const std::string text = bytesOf(value);
        // The same text serves as both the part to read and the value to show, since --refuse has
        // nothing after VERSION.
        options.refusedSuites.push_back(parseSuite("--refuse", "NAME:VERSION", text, text));
    }
    for (const QString& value : parser.values(fail))
        options.failedFunctions.push_back(parseFailedFunction(bytesOf(value)));
    return options;
}

// Keeps each well-formed UTF-8 character whole but writes bytes that start none, and control
// bytes, as \xNN: "a\tb" gives "a\x09b", "\xc3\xa9" stays as it is, and a lone "\xff" gives
// "\xff".
std::string printableText(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = utf8SequenceLength(bytes.substr(i));
        // A control byte is its own one-byte character, so the length alone does not catch it.
        if (length == 0 || byte < 0x20 || byte == 0x7f) {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
            ++i;
            continue;
        }
        text.append(bytes.substr(i, length));
        i += length;
    }
    return text;
}

} // namespace HostSim
