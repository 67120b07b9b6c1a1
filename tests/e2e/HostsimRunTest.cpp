// The built plug-in run end to end by the hostsim program: entry, menu update,
// command, death, unload. Every run must leave no suite held and no violation.

#include "HostsimProcess.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The two lines the entry points write first, in this order, on standard output. The tests check
// that every run loading the plug-in begins with them.
const QString entryLines = "EntryPointFunc64() invoked\nEntryPointFunc() invoked\n";
// The menu item's text. The summary quotes it, and the reasons in the refused-command cases name
// it.
const QString pasteText = "Paste zelto camera";

// The ASSERTs here end only this helper, not the calling test. A crash or a missing report stops
// it before the JSON is read.
void expectCleanRun(const HostsimRun& run)
{
    ASSERT_FALSE(run.crashed) << run.standardError;
    ASSERT_FALSE(run.json.isEmpty()) << "no JSON; stderr: " << run.standardError;
    EXPECT_EQ(run.json["unreleasedSuites"].toArray(), QJsonArray());
    EXPECT_EQ(run.json["violations"].toArray(), QJsonArray());
}

// Expects exactly one composition in the report and returns its layers.
QJsonArray layersOf(const HostsimRun& run)
{
    const QJsonArray compositions = run.json["compositions"].toArray();
    EXPECT_EQ(compositions.size(), 1);
    return compositions.first()["layers"].toArray();
}

// Builds the array of numbers that a stream's value or a keyframe's value is compared with.
QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

// A keyframe as the report writes it: time as [value, scale] and value as an array. keyframe(48,
// 24, {10}) is time 48/24, that is 2 seconds, with value 10.
QJsonObject keyframe(int timeValue, int timeScale, std::initializer_list<double> values)
{
    return QJsonObject{{"time", QJsonArray{timeValue, timeScale}}, {"value", numbers(values)}};
}

// The report's menu must hold exactly the one paste item.
QJsonObject pasteMenuEntry(const HostsimRun& run)
{
    const QJsonArray menu = run.json["menu"].toArray();
    EXPECT_EQ(menu.size(), 1);
    return menu.first().toObject();
}

// --- start-up

TEST(HostsimRun, entryPointsWriteTheirLinesInCallOrder)
{
    // With no clipboard argument, as in the disabled case "no text on the clipboard", the run
    // still loads the plug-in and registers its item.
    const HostsimRun run = runHostsim({});
    expectCleanRun(run);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
    // toInt(-1) makes a missing "entry" key fail instead of reading as 0. The other defaults below
    // work the same way.
    EXPECT_EQ(run.json["entry"].toInt(-1), 0);

    const QJsonObject item = pasteMenuEntry(run);
    EXPECT_EQ(item["text"].toString(), pasteText);
    EXPECT_EQ(item["menu"].toInt(), 3);
    EXPECT_EQ(item["position"].toInt(), -1);
    // toBool(true) makes a missing "checked" key fail.
    EXPECT_FALSE(item["checked"].toBool(true));
}

TEST(HostsimRun, explicitPluginPathLoadsTheSameLibrary)
{
    // The same library given by path must give the same start-up lines.
    const HostsimRun run = runHostsim({"--plugin", PLUGIN_PATH});
    expectCleanRun(run);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
}

TEST(HostsimRun, helpListsEveryOptionWithoutLoadingThePlugin)
{
    // --help must print usage and exit 0 without entering the plug-in, so no "invoked" line may
    // appear.
    const HostsimRun run = runHostsim({"--help"});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.standardOutput.contains("invoked")) << run.standardOutput;
    for (const char* option : {"CLIPBOARD_FILE", "--plugin PATH", "--json PATH", "--time V/S", "--par N/D",
                               "--active KIND", "--no-comp", "--leak C/S", "--refuse", "--fail"})
        EXPECT_TRUE(run.standardOutput.contains(option)) << option;
    // Each status is sought at the start of its own line with two leading spaces, so a digit
    // elsewhere in the text cannot satisfy the check.
    for (const char* status : {"\n  0  the command ran", "\n  1  the command ran", "\n  2  the host's own error",
                               "\n  3  the last menu update did not enable", "\n  4  the plug-in's entry point",
                               "\n  5  the update-menu hook", "\n  6  the host's checker found"})
        EXPECT_TRUE(run.standardOutput.contains(status)) << status;
    EXPECT_EQ(run.standardError, "");
}

// --- a whole paste

class FullPaste : public testing::Test {
protected:
    // Frame f lands on {48 + f, 24}; a position's x is divided by the ratio 9/10, while a
    // scale, being a percentage, is kept as it stands.
    static HostsimRun pasteTwoNulls(const QStringList& clipboard, const std::optional<QByteArray>& input = {})
    {
        // --time and --par come before the clipboard arguments. Under the rule above, camera
        // keyframes at 48/24, 60/24 and 72/24 are frames 0, 12 and 24, and an expected x of 800
        // comes from 720 in the text, since 720 / 0.9 = 800.
        return runHostsim(QStringList{"--time", "48/24", "--par", "9/10"} + clipboard, input);
    }

    // Everything expected of the two-nulls fixture: exit 0 and empty standard error, the command
    // enabled and handled, three layers in the order camera, named null, unnamed null, each
    // stream's keyframes, death 0 and no leak report.
    static void expectTheTwoNullTrack(const HostsimRun& run)
    {
        expectCleanRun(run);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(run.json["updateMenu"].toInt(-1), 0);
        EXPECT_EQ(run.json["result"].toInt(-1), 0);
        EXPECT_TRUE(run.json["handled"].toBool());
        EXPECT_TRUE(pasteMenuEntry(run)["enabled"].toBool());

        const QJsonArray layers = layersOf(run);
        // An ASSERT here ends the helper, so layers[0] to layers[2] below are never read out of
        // range.
        ASSERT_EQ(layers.size(), 3);

        const QJsonObject camera = layers[0].toObject();
        EXPECT_EQ(camera["name"].toString(), "zelto camera");
        EXPECT_EQ(camera["type"].toString(), "camera");
        EXPECT_EQ(camera["flags"].toInt(-1), 0) << "auto-orientation and point of interest switched off";
        EXPECT_EQ(camera["filmSize"].toObject(), (QJsonObject{{"units", 1}, {"size", 36.0}}));
        const QJsonObject cameraStreams = camera["streams"].toObject();
        // 1920 / 36 * 50 in single precision, quotient first.
        const double zoom = 2666.66650390625;
        // The same single-precision value is expected for the focus distance, but only zoom has
        // keyframes.
        EXPECT_EQ(cameraStreams["zoom"]["value"].toArray(), numbers({zoom}));
        EXPECT_EQ(cameraStreams["focusDistance"]["value"].toArray(), numbers({zoom}));
        EXPECT_EQ(cameraStreams["focusDistance"]["keyframes"].toArray(), QJsonArray());
        EXPECT_EQ(cameraStreams["zoom"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {2000}), keyframe(72, 24, {2500})}));
        EXPECT_EQ(cameraStreams["position"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {800, 540, -100}), keyframe(60, 24, {400, 270, -50.5})}));
        EXPECT_EQ(cameraStreams["xRotation"]["keyframes"].toArray(), QJsonArray{keyframe(48, 24, {10})});
        EXPECT_EQ(cameraStreams["yRotation"]["keyframes"].toArray(), QJsonArray{keyframe(48, 24, {-20})});
        // 0.10000000149011612 is 0.1 rounded to float and widened back to double, so the rotation
        // has gone through single precision.
        EXPECT_EQ(cameraStreams["rotation"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {0.10000000149011612}), keyframe(72, 24, {45})}));
        EXPECT_EQ(cameraStreams["scale"]["keyframes"].toArray(),
                  QJsonArray{keyframe(48, 24, {100, 100, 100})});
        // A QJsonObject's keys come back sorted. This list fixes the exact set of camera streams
        // written; anchorPoint, for one, is not among them.
        EXPECT_EQ(cameraStreams.keys(), (QStringList{"focusDistance", "position", "rotation", "scale", "xRotation",
                                                     "yRotation", "zoom"}));

        const QJsonObject named = layers[1].toObject();
        EXPECT_EQ(named["name"].toString(), "Marker A");
        EXPECT_EQ(named["type"].toString(), "null");
        EXPECT_EQ(named["flags"].toInt(), 0x800);
        // isNull is false for a missing key, so the report must write filmSize as an explicit null
        // for a null layer.
        EXPECT_TRUE(named["filmSize"].isNull());
        const QJsonObject namedStreams = named["streams"].toObject();
        EXPECT_EQ(namedStreams["anchorPoint"]["value"].toArray(), numbers({50, 50, 0}));
        EXPECT_EQ(namedStreams["anchorPoint"]["keyframes"].toArray(), QJsonArray());
        EXPECT_EQ(namedStreams["position"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {100, 45, 0}), keyframe(49, 24, {110, 54, -9})}));
        EXPECT_EQ(namedStreams["scale"]["keyframes"].toArray(), QJsonArray{keyframe(48, 24, {50, 50, 50})});
        // The named null's position has keyframes, and its static value is written as an explicit
        // null.
        EXPECT_TRUE(namedStreams["position"]["value"].isNull());

        const QJsonObject unnamed = layers[2].toObject();
        EXPECT_EQ(unnamed["name"].toString(), "zelto null 1");
        EXPECT_EQ(unnamed["flags"].toInt(), 0x800);
        const QJsonObject unnamedStreams = unnamed["streams"].toObject();
        EXPECT_EQ(unnamedStreams["position"]["keyframes"].toArray(), QJsonArray{keyframe(54, 24, {-20, 36, 72})});
        EXPECT_EQ(unnamedStreams["rotation"]["keyframes"].toArray(), QJsonArray{keyframe(54, 24, {-90})});
        // The unnamed null has exactly these three streams, so no scale, unlike the named one.
        EXPECT_EQ(unnamedStreams.keys(), (QStringList{"anchorPoint", "position", "rotation"}));

        // With nothing leaked, the death hook returns 0 and nothing is reported.
        EXPECT_EQ(run.json["death"].toInt(-1), 0);
        EXPECT_EQ(run.json["reports"].toArray(), QJsonArray());
    }
};

TEST_F(FullPaste, buildsCameraAndNullsWithTheirKeyframes)
{
    // The fixture has CRLF line ends and is passed as a file path.
    const HostsimRun run = pasteTwoNulls({fixturePath("two-nulls-crlf.txt")});
    expectTheTwoNullTrack(run);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
}

TEST_F(FullPaste, readsTheClipboardTextFromStandardInput)
{
    // "-" has hostsim read the clipboard text from standard input; the same bytes must give the
    // same result.
    expectTheTwoNullTrack(pasteTwoNulls({"-"}, readFixture("two-nulls-crlf.txt")));
}

TEST_F(FullPaste, summaryNamesEachLayerWithItsKindAndKeyframeCounts)
{
    // Checks the readable summary on standard output rather than the JSON.
    const HostsimRun run = pasteTwoNulls({fixturePath("two-nulls-crlf.txt")});
    const QString& out = run.standardOutput;
    EXPECT_TRUE(out.contains("\nupdate-menu: 0\n")) << out;
    EXPECT_TRUE(out.contains("\"Paste zelto camera\" (command ")) << out;
    EXPECT_TRUE(out.contains("position -1): enabled\n")) << out;
    EXPECT_TRUE(out.contains("result: 0 (handled)")) << out;
    EXPECT_TRUE(out.contains("\"zelto camera\", camera, flags 0x0, film size 36 (units 1)")) << out;
    EXPECT_TRUE(out.contains("zoom: 2 keyframes, value 2666.66650390625")) << out;
    EXPECT_TRUE(out.contains("\"Marker A\", null, flags 0x800")) << out;
    EXPECT_TRUE(out.contains("\"zelto null 1\", null, flags 0x800")) << out;
    EXPECT_TRUE(out.contains("violations: none")) << out;
}

// --- malformed text: the command reports on standard error and returns 1

struct ParseErrorCase {
    const char* name;
    QByteArray text;
    QStringList standardError;
    int layers; // made before the error, and kept
};

// gtest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const ParseErrorCase& c)
{
    return out << c.name;
}

class MalformedText : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(MalformedText, reportsParseErrorAndReturnsOne)
{
    const ParseErrorCase& c = GetParam();
    // Every case feeds its text through standard input.
    const HostsimRun run = runHostsim({"-"}, c.text);
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 1);
    // lines drops the trailing empty piece, so each expected list has one entry per error line.
    EXPECT_EQ(lines(run.standardError), c.standardError);
    // Result 1 with handled set: the command ran, failed on the text and still claimed the
    // command.
    EXPECT_EQ(run.json["result"].toInt(-1), 1);
    EXPECT_TRUE(run.json["handled"].toBool());
    // Only the layers made before the error remain: the camera alone for an early error, all three
    // when the error comes after the last null.
    EXPECT_EQ(layersOf(run).size(), c.layers);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
}

// Each expected list is the whole of standard error. An unrecognised header line is reported and
// skipped, and only the row of the wrong width stops the parse.
INSTANTIATE_TEST_SUITE_P(
    E2E, MalformedText,
    testing::Values(
        ParseErrorCase{"row of the wrong width after an unrecognised header line", readFixture("bad-row.txt"),
                       {"HeaderParser: ignoring unrecognised line: '*Comment: by hand'",
                        "Parse error: MotionDataReceiver: incorrect row format"},
                       1},
        ParseErrorCase{"text after the last null's section", readFixture("two-nulls-crlf.txt") + "\r\n",
                       {"Parse error: BooleanValueAsserter: incorrect value."}, 3},
        ParseErrorCase{"first line longer than the header line",
                       readFixture("two-nulls-crlf.txt").replace("Data\r\n*FilmSize", "Data v2\r\n*FilmSize"),
                       {"Parse error: HeaderParser: missing header line"}, 1}),
    TestSupport::caseName);

TEST(HostsimRun, malformedTextKeepsWhatWasMadeBeforeTheError)
{
    // The camera made before the bad row keeps its film size and its one position keyframe, at
    // time 0/24, and never gets a zoom stream.
    const HostsimRun run = runHostsim({fixturePath("bad-row.txt")});
    expectCleanRun(run);
    const QJsonObject camera = layersOf(run).first().toObject();
    EXPECT_EQ(camera["filmSize"].toObject(), (QJsonObject{{"units", 1}, {"size", 36.0}}));
    EXPECT_EQ(camera["streams"]["position"]["keyframes"].toArray(), QJsonArray{keyframe(0, 24, {1, 2, 3})});
    EXPECT_FALSE(camera["streams"].toObject().contains("zoom"));
}

// --- the command not enabled: not run, exit 3

struct DisabledCase {
    const char* name;
    QStringList arguments;
    std::optional<QByteArray> standardInput;
};

std::ostream& operator<<(std::ostream& out, const DisabledCase& c)
{
    return out << c.name;
}

class DisabledMenu : public testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledMenu, leavesTheCommandUnrunAndTheProjectUntouched)
{
    const DisabledCase& c = GetParam();
    const HostsimRun run = runHostsim(c.arguments, c.standardInput);
    expectCleanRun(run);
    // Exit 3: the last menu update left the command disabled, so hostsim never ran it.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.json["updateMenu"].toInt(-1), 0);
    // Compared with QJsonValue(false), so a missing "enabled" key, which reads as undefined,
    // cannot pass.
    EXPECT_EQ(pasteMenuEntry(run)["enabled"], QJsonValue(false));
    // result is null in the report when the command was never run.
    EXPECT_TRUE(run.json["result"].isNull());
    EXPECT_FALSE(run.json["handled"].toBool(true));
    EXPECT_EQ(layersOf(run), QJsonArray());
    EXPECT_EQ(run.standardOutput.left(entryLines.size()), entryLines);
    EXPECT_TRUE(run.standardOutput.contains("position -1): disabled\nresult: not run (the command is disabled)\n"))
        << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
}

const QString twoNulls = fixturePath("two-nulls-crlf.txt");

// The enabled test turns down text that does not begin exactly with the header line, letter case
// included, and any active item that is a folder, footage or nothing.
INSTANTIATE_TEST_SUITE_P(
    E2E, DisabledMenu,
    testing::Values(DisabledCase{"no text on the clipboard", {}, std::nullopt},
                    DisabledCase{"text without the header line", {fixturePath("no-header.txt")}, std::nullopt},
                    DisabledCase{"header line after a blank", {"-"}, " " + readFixture("two-nulls-crlf.txt")},
                    DisabledCase{"header line in other case", {"-"},
                                 readFixture("two-nulls-crlf.txt").replace("*Zelto 3D", "*zelto 3D")},
                    DisabledCase{"active item is a folder", {"--active", "folder", twoNulls}, std::nullopt},
                    DisabledCase{"active item is footage", {"--active", "footage", twoNulls}, std::nullopt},
                    DisabledCase{"no active item", {"--active", "none", twoNulls}, std::nullopt}),
    TestSupport::caseName);

// --no-comp: the command is still handled and returns 0, but it makes no layer.
TEST(HostsimRun, withoutRecentCompositionTheCommandRunsAndMakesNothing)
{
    const HostsimRun run = runHostsim({"--no-comp", fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json["result"].toInt(-1), 0);
    EXPECT_TRUE(run.json["handled"].toBool());
    EXPECT_EQ(layersOf(run), QJsonArray());
    EXPECT_EQ(run.standardError, "");
}

// --- shutdown

TEST(HostsimRun, leakedHostMemoryIsReportedAtDeath)
{
    // --leak plants allocations still held at death. The death hook reports them in one line with
    // their count and total, and still returns 0.
    const HostsimRun run = runHostsim({"--leak", "3/4096"});
    expectCleanRun(run);
    EXPECT_EQ(run.json["reports"].toArray(), QJsonArray{"Vendrakel leaked 3 allocations, for a total of 4096k."});
    EXPECT_EQ(run.json["death"].toInt(-1), 0);
    // The summary indents each report line by two spaces.
    EXPECT_TRUE(run.standardOutput.contains("  Vendrakel leaked 3 allocations, for a total of 4096k.\n"))
        << run.standardOutput;
}

TEST(HostsimRun, nothingLeakedNothingReported)
{
    // A normal paste leaks nothing, so reports stays empty and the summary says none.
    const HostsimRun run = runHostsim({fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.json["reports"].toArray(), QJsonArray());
    EXPECT_TRUE(run.standardOutput.contains("reports: none\n")) << run.standardOutput;
}

// --- the update-menu hook fails: the command is not run, exit 5

TEST(HostsimRun, failedMenuUpdateLeavesTheCommandUnsetAndUnrun)
{
    // The enabled test asks for the item suite; refused, the hook fails before enabling or disabling.
    const HostsimRun run = runHostsim({"--refuse", "AEGP Item Suite:10", fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    // Exit 5: the update-menu hook returned nonzero. Its operation threw, so it returns
    // hostErrorFromException, although the test asks only for nonzero.
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.json["entry"].toInt(-1), 0);
    EXPECT_NE(run.json["updateMenu"].toInt(0), 0);
    // enabled is null because the hook failed before setting the item either way, so the summary
    // says neither.
    EXPECT_TRUE(pasteMenuEntry(run)["enabled"].isNull());
    EXPECT_TRUE(run.json["result"].isNull());
    EXPECT_FALSE(run.json["handled"].toBool(true));
    EXPECT_EQ(layersOf(run), QJsonArray());
    // The summary quotes the hook's own code, so the code is read back from the JSON and not fixed
    // here.
    const QString updateResult = QString::number(run.json["updateMenu"].toInt());
    EXPECT_TRUE(run.standardOutput.contains("\nupdate-menu: " + updateResult + "\n")) << run.standardOutput;
    EXPECT_TRUE(run.standardOutput.contains("position -1): neither enabled nor disabled\n")) << run.standardOutput;
    EXPECT_TRUE(run.standardOutput.contains("result: not run (the update-menu hook returned " + updateResult + ")\n"))
        << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
}

// --- the command fails inside: exit 1 with its result

TEST(HostsimRun, commandThatThrowsFailsWithItsResult)
{
    // With the stream suite refused, set-up and menu update succeed but the command throws.
    // commandHook returns hostErrorFromException (1000), keeps handled set and writes one line to
    // standard error, and hostsim exits 1.
    const HostsimRun run = runHostsim({"--refuse", "AEGP Stream Suite:8", fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.json["updateMenu"].toInt(-1), 0);
    EXPECT_EQ(run.json["result"].toInt(0), 1000);
    EXPECT_TRUE(run.json["handled"].toBool());
    EXPECT_EQ(run.standardError, "Command \"Paste zelto camera\" failed: Missing suite error.\n");
}

// --- a host that refuses a suite the entry needs: exit 4

struct RefusedSuiteCase {
    const char* name;
    const char* suite;
    QString notRun; // the summary's reason
};

std::ostream& operator<<(std::ostream& out, const RefusedSuiteCase& c)
{
    return out << c.name;
}

class RefusedSuite : public testing::TestWithParam<RefusedSuiteCase> {};

TEST_P(RefusedSuite, entryFailsWithoutCrashAndAddsNoCommand)
{
    // Refusing a suite the set-up needs makes the entry fail with a nonzero result instead of a
    // crash. No item reaches the menus, and the summary gives the reason the command did not run.
    const HostsimRun run = runHostsim({"--refuse", GetParam().suite, fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 4);
    // toInt(0) makes a missing "entry" key fail the nonzero check.
    EXPECT_NE(run.json["entry"].toInt(0), 0);
    EXPECT_EQ(run.json["menu"].toArray(), QJsonArray());
    EXPECT_TRUE(run.json["result"].isNull());
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
    EXPECT_TRUE(run.standardOutput.contains("\nresult: not run (" + GetParam().notRun + ")\n")) << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
}

// With the register suite refused, no hook was registered; with the command suite refused, no
// command was inserted.
INSTANTIATE_TEST_SUITE_P(
    E2E, RefusedSuite,
    testing::Values(RefusedSuiteCase{"register suite", "AEGP Register Suite:6", "no update-menu hook was registered"},
                    RefusedSuiteCase{"command suite", "AEGP Command Suite:1",
                                     "no command \"Paste zelto camera\" in the menus"}),
    TestSupport::caseName);

// --- what the checker found outranks the plug-in's results: exit 6. Violations and suites
// still held, which the plug-in never causes, are planted in-process (tests/program).

struct FindingCase {
    const char* name;
    QStringList arguments;
};

std::ostream& operator<<(std::ostream& out, const FindingCase& c)
{
    return out << c.name;
}

class CheckerFinding : public testing::TestWithParam<FindingCase> {};

TEST_P(CheckerFinding, failsARunWhoseCommandSucceeded)
{
    // The command succeeds and builds all three layers, yet exit 6: the failure found at death
    // outranks the command's result.
    const HostsimRun run = runHostsim(GetParam().arguments + QStringList{fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 6);
    EXPECT_EQ(run.json["result"].toInt(-1), 0);
    EXPECT_EQ(layersOf(run).size(), 3);
    // In both cases a suite the death hook needs is refused, so death is nonzero while the
    // violations list stays empty.
    EXPECT_NE(run.json["death"].toInt(0), 0);
    EXPECT_TRUE(run.standardOutput.contains("\nviolations: none\n")) << run.standardOutput;
}

INSTANTIATE_TEST_SUITE_P(
    E2E, CheckerFinding,
    testing::Values(FindingCase{"death hook that could not report a leak",
                                {"--refuse", "AEGP Utility Suite:7", "--leak", "3/4096"}},
                    FindingCase{"death hook without the memory suite", {"--refuse", "AEGP Memory Suite:1"}}),
    TestSupport::caseName);

// --- a menu insertion the host refused goes unnoticed by the plug-in, and is no violation

TEST(HostsimRun, refusedMenuInsertionLeavesTheCommandOutOfTheMenus)
{
    // --fail names a suite and one of its functions to fail. The menu insertion is refused, yet
    // the entry still returns 0.
    const HostsimRun run = runHostsim({"--fail", "AEGP Command Suite:1:1", fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    // Exit 3 again: with no item in the menus, nothing was enabled.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.json["entry"].toInt(-1), 0);
    EXPECT_EQ(run.json["updateMenu"].toInt(-1), 0);
    EXPECT_EQ(run.json["menu"].toArray(), QJsonArray());
    EXPECT_EQ(layersOf(run), QJsonArray());
    EXPECT_TRUE(run.standardOutput.contains("result: not run (no command \"Paste zelto camera\" in the menus)\n"))
        << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
}

// --- the host's own errors: one line on standard error, exit 2, the plug-in never entered

struct HostErrorCase {
    const char* name;
    QStringList arguments;
    std::optional<QByteArray> standardInput;
};

std::ostream& operator<<(std::ostream& out, const HostErrorCase& c)
{
    return out << c.name;
}

class HostOwnError : public testing::TestWithParam<HostErrorCase> {};

TEST_P(HostOwnError, isOneLineOnStandardErrorWithExitTwo)
{
    // A host error stops hostsim before the plug-in runs. Standard output stays empty, entry lines
    // included, and standard error is a single line beginning "hostsim: ".
    const HostsimRun run = runHostsim(GetParam().arguments, GetParam().standardInput);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 2);
    const QStringList errorLines = lines(run.standardError);
    ASSERT_EQ(errorLines.size(), 1) << run.standardError;
    EXPECT_TRUE(errorLines.first().startsWith("hostsim: ")) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
}

// A --fail value needs three parts, the last naming a function inside the suite; two parts, an
// unknown suite or a function outside the suite are all host errors.
INSTANTIATE_TEST_SUITE_P(
    E2E, HostOwnError,
    testing::Values(HostErrorCase{"unknown option", {"--colour"}, std::nullopt},
                    HostErrorCase{"option without its value", {"--time"}, std::nullopt},
                    HostErrorCase{"time without a scale", {"--time", "12"}, std::nullopt},
                    HostErrorCase{"ratio with a zero denominator", {"--par", "1/0"}, std::nullopt},
                    HostErrorCase{"unknown active item kind", {"--active", "layer"}, std::nullopt},
                    HostErrorCase{"suite the host does not know", {"--refuse", "AEGP Nothing Suite:1"}, std::nullopt},
                    HostErrorCase{"failure without its function", {"--fail", "AEGP Command Suite:1"}, std::nullopt},
                    HostErrorCase{"failure in a suite the host does not know", {"--fail", "AEGP Nothing Suite:1:0"},
                                  std::nullopt},
                    HostErrorCase{"failure of a function outside the suite", {"--fail", "AEGP Command Suite:1:99"},
                                  std::nullopt},
                    HostErrorCase{"two clipboard files", {fixturePath("bad-row.txt"), fixturePath("no-header.txt")}, std::nullopt},
                    HostErrorCase{"missing clipboard file", {fixturePath("no-such-file.txt")}, std::nullopt},
                    HostErrorCase{"clipboard file that is not UTF-8", {"-"}, QByteArray("*Zelto 3D \xff\n")},
                    HostErrorCase{"clipboard file that is a folder", {E2E_FIXTURES_DIR}, std::nullopt},
                    HostErrorCase{"plug-in that is no library", {"--plugin", fixturePath("no-header.txt")}, std::nullopt},
                    HostErrorCase{"library without a property list", {"--plugin", HOSTSIM_PATH}, std::nullopt},
                    HostErrorCase{"library without the entry it names", {"--plugin", NO_ENTRY_PLUGIN_PATH}, std::nullopt}),
    TestSupport::caseName);

// --- clipboard input that the plug-in can't read whole: said on standard error

QByteArray utf16LittleEndian(const QByteArray& ascii)
{
    // Widens ASCII to UTF-16 little-endian by putting a zero byte after each byte: "*" becomes
    // 0x2a 0x00, so the first NUL is at byte offset 1.
    QByteArray bytes;
    for (const char c : ascii)
        bytes.append(c).append('\0');
    return bytes;
}

struct InputCase {
    const char* name;
    QStringList arguments;
    HostsimIo io;
    int exitCode;
    QStringList standardError;
};

std::ostream& operator<<(std::ostream& out, const InputCase& c)
{
    return out << c.name;
}

// An io that feeds these bytes as standard input and keeps the other defaults.
HostsimIo fed(const QByteArray& bytes)
{
    HostsimIo io;
    io.standardInput = bytes;
    return io;
}

// An io whose standard input comes from a file, used here with /dev/zero for endless input.
HostsimIo readFrom(const QString& file)
{
    HostsimIo io;
    io.standardInputFile = file;
    return io;
}

class ClipboardInput : public testing::TestWithParam<InputCase> {};

TEST_P(ClipboardInput, saysWhatThePluginWillNotSee)
{
    const InputCase& c = GetParam();
    const HostsimRun run = runHostsimWith(c.arguments, c.io);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError;
    EXPECT_EQ(lines(run.standardError), c.standardError);
    // At exit 2 hostsim stops before the plug-in, so standard output must be empty; any other exit
    // went through the plug-in and must be clean.
    if (c.exitCode == 2)
        EXPECT_EQ(run.standardOutput, "");
    else
        expectCleanRun(run);
}

// %1 takes the position of the first NUL as line, column and byte offset.
const QString nulWarning = "hostsim: warning: the clipboard text ends at the NUL character at %1; the plug-in sees "
                           "only what comes before it";
const QByteArray headerLine = "*Zelto 3D Track Importer 1.0 Data\n";

INSTANTIATE_TEST_SUITE_P(
    E2E, ClipboardInput,
    testing::Values(
        // The track before the NUL is whole, so the paste succeeds on it alone.
        InputCase{"NUL after a whole track", {"-"}, fed(readFixture("two-nulls-crlf.txt") + QByteArray("\0garbage", 8)),
                  0, {nulWarning.arg("line 81, column 1 (byte offset 1315)")}},
        InputCase{"UTF-16 without byte-order mark", {"-"}, fed(utf16LittleEndian(headerLine)), 3,
                  {nulWarning.arg("line 1, column 2 (byte offset 1)"),
                   "hostsim: warning: the clipboard text looks like UTF-16 (little-endian) without a byte-order mark; "
                   "hostsim reads UTF-8 only"}},
        InputCase{"UTF-16 with byte-order mark", {"-"}, fed("\xff\xfe" + utf16LittleEndian(headerLine)), 2,
                  {"hostsim: standard input is UTF-16 text (it starts with a little-endian byte-order mark); hostsim "
                   "reads UTF-8 only"}},
        InputCase{"text that ends inside a character", {"-"}, fed(headerLine + "Ende \xc3"), 2,
                  {"hostsim: standard input is not UTF-8 text: invalid UTF-8 at line 2, column 6 (byte offset 39)"}},
        InputCase{"endless clipboard file", {"/dev/zero"}, {}, 2,
                  {"hostsim: clipboard file /dev/zero is too long for the clipboard: more than 2147483647 UTF-16 "
                   "units"}},
        InputCase{"endless standard input", {"-"}, readFrom("/dev/zero"), 2,
                  {"hostsim: standard input is too long for the clipboard: more than 2147483647 UTF-16 units"}}),
    TestSupport::caseName);

// --- file names are bytes

TEST(HostsimRun, clipboardFileNameThatIsNotUtf8Opens)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // \xff makes the file name invalid UTF-8. QFile::encodeName gives the folder's own bytes, so
    // the whole path stays bytes.
    const QByteArray path = QFile::encodeName(folder.path()) + "/two-nulls-\xff.txt";
    {
        // Written with std::ofstream on the byte path, so no Qt file-name conversion touches it;
        // the inner scope closes the file before hostsim reads it.
        std::ofstream copy(path.toStdString(), std::ios::binary);
        const QByteArray text = readFixture("two-nulls-crlf.txt");
        copy.write(text.constData(), text.size());
        ASSERT_TRUE(copy.good());
    }
    HostsimIo io;
    // Passed as the last argument, byte for byte, through the shell.
    io.rawArgument = path;
    const HostsimRun run = runHostsimWith({}, io);
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(layersOf(run).size(), 3);

    // A missing file whose name holds \xff and \x01: the error message shows each such byte as
    // \xNN after the folder's path.
    io.rawArgument = QFile::encodeName(folder.path()) + "/missing-\xff\x01.txt";
    const HostsimRun missing = runHostsimWith({}, io);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(lines(missing.standardError), QStringList{"hostsim: cannot read clipboard file " + folder.path() +
                                                        "/missing-\\xff\\x01.txt: No such file or directory"});
}

// --- the summary is part of the result

TEST(HostsimRun, summaryThatCannotBeWrittenIsTheHostsError)
{
    HostsimIo io;
    // /dev/full fails every write, so hostsim cannot write the summary and must exit 2 with one
    // line. The JSON report is written to its own file and stays whole.
    io.standardOutputFile = "/dev/full";
    const HostsimRun run = runHostsimWith({fixturePath("two-nulls-crlf.txt")}, io);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(lines(run.standardError), QStringList{"hostsim: cannot write the summary to standard output"});
    // The JSON is still whole.
    EXPECT_EQ(run.json["result"].toInt(-1), 0);
}

} // namespace
