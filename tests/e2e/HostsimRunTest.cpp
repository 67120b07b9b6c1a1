// The built plug-in run end to end by the hostsim program: entry, menu update,
// command, death, unload. Every run must leave no suite held and no violation.

#include "HostsimProcess.h"
#include "tests/support/CaseName.h"

#include <QJsonArray>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QString entryLines = "EntryPointFunc64() invoked\nEntryPointFunc() invoked\n";
const QString pasteText = "Paste zelto camera";

void expectCleanRun(const HostsimRun& run)
{
    ASSERT_FALSE(run.crashed) << run.standardError;
    ASSERT_FALSE(run.json.isEmpty()) << "no JSON; stderr: " << run.standardError;
    EXPECT_EQ(run.json["unreleasedSuites"].toArray(), QJsonArray());
    EXPECT_EQ(run.json["violations"].toArray(), QJsonArray());
}

QJsonArray layersOf(const HostsimRun& run)
{
    const QJsonArray compositions = run.json["compositions"].toArray();
    EXPECT_EQ(compositions.size(), 1);
    return compositions.first()["layers"].toArray();
}

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

QJsonObject keyframe(int timeValue, int timeScale, std::initializer_list<double> values)
{
    return QJsonObject{{"time", QJsonArray{timeValue, timeScale}}, {"value", numbers(values)}};
}

QJsonObject pasteMenuEntry(const HostsimRun& run)
{
    const QJsonArray menu = run.json["menu"].toArray();
    EXPECT_EQ(menu.size(), 1);
    return menu.first().toObject();
}

// --- start-up

TEST(HostsimRun, entryPointsWriteTheirLinesInCallOrder)
{
    const HostsimRun run = runHostsim({});
    expectCleanRun(run);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.json["entry"].toInt(-1), 0);

    const QJsonObject item = pasteMenuEntry(run);
    EXPECT_EQ(item["text"].toString(), pasteText);
    EXPECT_EQ(item["menu"].toInt(), 3);
    EXPECT_EQ(item["position"].toInt(), -1);
    EXPECT_FALSE(item["checked"].toBool(true));
}

TEST(HostsimRun, explicitPluginPathLoadsTheSameLibrary)
{
    const HostsimRun run = runHostsim({"--plugin", PLUGIN_PATH});
    expectCleanRun(run);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
}

TEST(HostsimRun, helpListsEveryOptionWithoutLoadingThePlugin)
{
    const HostsimRun run = runHostsim({"--help"});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.standardOutput.contains("invoked")) << run.standardOutput;
    for (const char* option : {"CLIPBOARD_FILE", "--plugin PATH", "--json PATH", "--time V/S", "--par N/D",
                               "--active KIND", "--no-comp", "--leak C/S", "--refuse"})
        EXPECT_TRUE(run.standardOutput.contains(option)) << option;
    EXPECT_EQ(run.standardError, "");
}

// --- a whole paste

class FullPaste : public testing::Test {
protected:
    // Frame f lands on {48 + f, 24}; a position's x is divided by the ratio 9/10, while a
    // scale, being a percentage, is kept as it stands.
    static HostsimRun pasteTwoNulls(const QStringList& clipboard, const std::optional<QByteArray>& input = {})
    {
        return runHostsim(QStringList{"--time", "48/24", "--par", "9/10"} + clipboard, input);
    }

    static void expectTheTwoNullTrack(const HostsimRun& run)
    {
        expectCleanRun(run);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(run.json["result"].toInt(-1), 0);
        EXPECT_TRUE(run.json["handled"].toBool());
        EXPECT_TRUE(pasteMenuEntry(run)["enabled"].toBool());

        const QJsonArray layers = layersOf(run);
        ASSERT_EQ(layers.size(), 3);

        const QJsonObject camera = layers[0].toObject();
        EXPECT_EQ(camera["name"].toString(), "zelto camera");
        EXPECT_EQ(camera["type"].toString(), "camera");
        EXPECT_EQ(camera["flags"].toInt(-1), 0) << "auto-orientation and point of interest switched off";
        EXPECT_EQ(camera["filmSize"].toObject(), (QJsonObject{{"units", 1}, {"size", 36.0}}));
        const QJsonObject cameraStreams = camera["streams"].toObject();
        // 1920 / 36 * 50 in single precision, quotient first.
        const double zoom = 2666.66650390625;
        EXPECT_EQ(cameraStreams["zoom"]["value"].toArray(), numbers({zoom}));
        EXPECT_EQ(cameraStreams["focusDistance"]["value"].toArray(), numbers({zoom}));
        EXPECT_EQ(cameraStreams["focusDistance"]["keyframes"].toArray(), QJsonArray());
        EXPECT_EQ(cameraStreams["zoom"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {2000}), keyframe(72, 24, {2500})}));
        EXPECT_EQ(cameraStreams["position"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {800, 540, -100}), keyframe(60, 24, {400, 270, -50.5})}));
        EXPECT_EQ(cameraStreams["xRotation"]["keyframes"].toArray(), QJsonArray{keyframe(48, 24, {10})});
        EXPECT_EQ(cameraStreams["yRotation"]["keyframes"].toArray(), QJsonArray{keyframe(48, 24, {-20})});
        EXPECT_EQ(cameraStreams["rotation"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {0.10000000149011612}), keyframe(72, 24, {45})}));
        EXPECT_EQ(cameraStreams["scale"]["keyframes"].toArray(),
                  QJsonArray{keyframe(48, 24, {100, 100, 100})});
        EXPECT_EQ(cameraStreams.keys(), (QStringList{"focusDistance", "position", "rotation", "scale", "xRotation",
                                                     "yRotation", "zoom"}));

        const QJsonObject named = layers[1].toObject();
        EXPECT_EQ(named["name"].toString(), "Marker A");
        EXPECT_EQ(named["type"].toString(), "null");
        EXPECT_EQ(named["flags"].toInt(), 0x800);
        EXPECT_TRUE(named["filmSize"].isNull());
        const QJsonObject namedStreams = named["streams"].toObject();
        EXPECT_EQ(namedStreams["anchorPoint"]["value"].toArray(), numbers({50, 50, 0}));
        EXPECT_EQ(namedStreams["anchorPoint"]["keyframes"].toArray(), QJsonArray());
        EXPECT_EQ(namedStreams["position"]["keyframes"].toArray(),
                  (QJsonArray{keyframe(48, 24, {100, 45, 0}), keyframe(49, 24, {110, 54, -9})}));
        EXPECT_EQ(namedStreams["scale"]["keyframes"].toArray(), QJsonArray{keyframe(48, 24, {50, 50, 50})});
        EXPECT_TRUE(namedStreams["position"]["value"].isNull());

        const QJsonObject unnamed = layers[2].toObject();
        EXPECT_EQ(unnamed["name"].toString(), "zelto null 1");
        EXPECT_EQ(unnamed["flags"].toInt(), 0x800);
        const QJsonObject unnamedStreams = unnamed["streams"].toObject();
        EXPECT_EQ(unnamedStreams["position"]["keyframes"].toArray(), QJsonArray{keyframe(54, 24, {-20, 36, 72})});
        EXPECT_EQ(unnamedStreams["rotation"]["keyframes"].toArray(), QJsonArray{keyframe(54, 24, {-90})});
        EXPECT_EQ(unnamedStreams.keys(), (QStringList{"anchorPoint", "position", "rotation"}));

        EXPECT_EQ(run.json["death"].toInt(-1), 0);
        EXPECT_EQ(run.json["reports"].toArray(), QJsonArray());
    }
};

TEST_F(FullPaste, buildsCameraAndNullsWithTheirKeyframes)
{
    const HostsimRun run = pasteTwoNulls({fixturePath("two-nulls-crlf.txt")});
    expectTheTwoNullTrack(run);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
}

TEST_F(FullPaste, readsTheClipboardTextFromStandardInput)
{
    expectTheTwoNullTrack(pasteTwoNulls({"-"}, readFixture("two-nulls-crlf.txt")));
}

TEST_F(FullPaste, summaryNamesEachLayerWithItsKindAndKeyframeCounts)
{
    const HostsimRun run = pasteTwoNulls({fixturePath("two-nulls-crlf.txt")});
    const QString& out = run.standardOutput;
    EXPECT_TRUE(out.contains("\"Paste zelto camera\" (command ")) << out;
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

std::ostream& operator<<(std::ostream& out, const ParseErrorCase& c)
{
    return out << c.name;
}

class MalformedText : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(MalformedText, reportsParseErrorAndReturnsOne)
{
    const ParseErrorCase& c = GetParam();
    const HostsimRun run = runHostsim({"-"}, c.text);
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lines(run.standardError), c.standardError);
    EXPECT_EQ(run.json["result"].toInt(-1), 1);
    EXPECT_TRUE(run.json["handled"].toBool());
    EXPECT_EQ(layersOf(run).size(), c.layers);
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
}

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
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(pasteMenuEntry(run)["enabled"].toBool(true));
    EXPECT_TRUE(run.json["result"].isNull());
    EXPECT_FALSE(run.json["handled"].toBool(true));
    EXPECT_EQ(layersOf(run), QJsonArray());
    EXPECT_EQ(run.standardOutput.left(entryLines.size()), entryLines);
    EXPECT_EQ(run.standardError, "");
}

const QString twoNulls = fixturePath("two-nulls-crlf.txt");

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
    const HostsimRun run = runHostsim({"--leak", "3/4096"});
    expectCleanRun(run);
    EXPECT_EQ(run.json["reports"].toArray(), QJsonArray{"Vendrakel leaked 3 allocations, for a total of 4096k."});
    EXPECT_EQ(run.json["death"].toInt(-1), 0);
    EXPECT_TRUE(run.standardOutput.contains("  Vendrakel leaked 3 allocations, for a total of 4096k.\n"))
        << run.standardOutput;
}

TEST(HostsimRun, nothingLeakedNothingReported)
{
    const HostsimRun run = runHostsim({fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.json["reports"].toArray(), QJsonArray());
    EXPECT_TRUE(run.standardOutput.contains("reports: none\n")) << run.standardOutput;
}

// --- a host that refuses a suite the entry needs

class RefusedSuite : public testing::TestWithParam<const char*> {};

TEST_P(RefusedSuite, entryFailsWithoutCrashAndAddsNoCommand)
{
    const HostsimRun run = runHostsim({"--refuse", GetParam(), fixturePath("two-nulls-crlf.txt")});
    expectCleanRun(run);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.json["entry"].toInt(0), 0);
    EXPECT_EQ(run.json["menu"].toArray(), QJsonArray());
    EXPECT_TRUE(run.json["result"].isNull());
    EXPECT_TRUE(run.standardOutput.startsWith(entryLines)) << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
}

INSTANTIATE_TEST_SUITE_P(E2E, RefusedSuite, testing::Values("AEGP Register Suite:6", "AEGP Command Suite:1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).find("Register") != std::string::npos
                                        ? "registerSuite"
                                        : "commandSuite";
                         });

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
    const HostsimRun run = runHostsim(GetParam().arguments, GetParam().standardInput);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 2);
    const QStringList errorLines = lines(run.standardError);
    ASSERT_EQ(errorLines.size(), 1) << run.standardError;
    EXPECT_TRUE(errorLines.first().startsWith("hostsim: ")) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
}

INSTANTIATE_TEST_SUITE_P(
    E2E, HostOwnError,
    testing::Values(HostErrorCase{"unknown option", {"--colour"}, std::nullopt},
                    HostErrorCase{"option without its value", {"--time"}, std::nullopt},
                    HostErrorCase{"time without a scale", {"--time", "12"}, std::nullopt},
                    HostErrorCase{"ratio with a zero denominator", {"--par", "1/0"}, std::nullopt},
                    HostErrorCase{"unknown active item kind", {"--active", "layer"}, std::nullopt},
                    HostErrorCase{"suite the host does not know", {"--refuse", "AEGP Nothing Suite:1"}, std::nullopt},
                    HostErrorCase{"two clipboard files", {fixturePath("bad-row.txt"), fixturePath("no-header.txt")}, std::nullopt},
                    HostErrorCase{"missing clipboard file", {fixturePath("no-such-file.txt")}, std::nullopt},
                    HostErrorCase{"clipboard file that is not UTF-8", {"-"}, QByteArray("*Zelto 3D \xff\n")},
                    HostErrorCase{"plug-in that is no library", {"--plugin", fixturePath("no-header.txt")}, std::nullopt},
                    HostErrorCase{"library without a property list", {"--plugin", HOSTSIM_PATH}, std::nullopt},
                    HostErrorCase{"library without the entry it names", {"--plugin", NO_ENTRY_PLUGIN_PATH}, std::nullopt}),
    TestSupport::caseName);

} // namespace
