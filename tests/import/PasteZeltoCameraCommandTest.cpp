/*
 * Tests the paste-camera command against a simulated host and a simulated Windows clipboard. Each
 * test puts text on the clipboard and runs execute(). It then checks the return code, what reached
 * standard error, the layers, streams and keyframes the host simulation holds, and the host calls
 * it recorded. The PasteTest fixture resets the clipboard, makes the test composition both active
 * and most recent, and builds a fresh command for every test; its helpers read layers and streams
 * back. Parameterised suites cover zoom derivation, null naming, parse errors that keep the layers
 * made before them, failing host calls, and when isEnabled() is off.
 */
#include "plugins/zelto3dImporter/PasteZeltoCameraCommand.h"

#include "ImportTestSupport.h"

#include "hostsim/Host.h"
#include "hostsim/winclipboard/ClipboardControl.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ImportTests {
namespace {

// Column header shared by every position block, so each of its rows must carry a time and three
// values.
const std::string positionColumns = "X pixels\tY pixels\tZ pixels";
// Camera section: position keys at times 0 and 24, one X-rotation key and one zoom key. The zoom
// stream's plain value is checked apart from its keyframe and comes from film size and focal
// length, not from this block.
const std::string cameraBlocks =
    Track::block("Transform\tPosition", positionColumns, {"0\t960\t540\t-2666.67", "24\t970\t540\t-2600"}) +
    Track::block("Transform\tX Rotation", "degrees", {"0\t1.5"}) +
    Track::block("Camera Options\tZoom", "pixels", {"0\t2666.67"});
// Content of each nulls section. Position and scale are both accepted there, while a zoom block is
// not (see zoom_in_a_nulls_section).
const std::string nullBlocks = Track::block("Transform\tPosition", positionColumns, {"0\t10\t20\t30", "1\t11\t21\t31"}) +
                               Track::block("Transform\tScale", "X\tY\tZ", {"0\t100\t100\t100"});
// With the default source width of 1920 these lines give 1920 / 36 * 35, which is
// 1866.6666259765625 once held in single precision.
const std::string cameraValues = "*FilmSize: 36\r\n*FocalLength: 35\r\n";

// No blank line follows the last nulls section: appending "\r\n" turns this into a parse error
// (text_after_the_last_nulls_section).
std::string oneNullText()
{
    return Track::header(cameraValues + "*NumberOfNulls: 1\r\n*NullObject: Tracker A\r\n") +
           Track::section(cameraBlocks) + Track::section(nullBlocks);
}

// Return code of execute() together with whatever the command wrote to standard error during that
// call.
struct RunResult {
    HostErr result;
    std::string standardError;
};

class PasteTest : public HostTest {
protected:
    // Clipboard and host state are set before the command is built, and pluginId is set before any
    // execute().
    void SetUp() override
    {
        WinClipboardSim::reset();
        host.setActiveItem(compItem);
        host.setMostRecentComposition(compItem);
        command = std::make_unique<Importer::PasteZeltoCameraCommand>(host.basicSuite());
        command->pluginId = testPluginId;
    }

    // The command is destroyed before the base teardown, so the stream suite it keeps for its
    // lifetime is released first.
    void TearDown() override
    {
        command.reset();
        WinClipboardSim::reset();
        HostTest::TearDown();
    }

    // The clipboard simulation holds UTF-16, so UTF-8 test text is converted through QString.
    static void setClipboard(const std::string& utf8)
    {
        WinClipboardSim::setUnicodeText(QString::fromStdString(utf8).toStdU16String());
    }

    // The result is built while the capture object is still alive, so every line the command wrote
    // is included.
    RunResult execute()
    {
        CapturedCerr captured;
        const HostErr result = command->execute();
        return {result, captured.text()};
    }

    RunResult paste(const std::string& utf8)
    {
        setClipboard(utf8);
        return execute();
    }

    // Layers in creation order; the camera is index 0 in every case where it was made.
    const std::vector<std::unique_ptr<HostSim::Layer>>& layers() { return composition().layers; }

    // A stream the command never fetched yields an empty list, so tests can expect a count of 0
    // without checking that the stream exists.
    static std::vector<HostSim::Keyframe> keyframes(const HostSim::Layer& layer, int32_t streamIndex)
    {
        const auto stream = layer.streams.find(streamIndex);
        return stream == layer.streams.end() ? std::vector<HostSim::Keyframe>{} : stream->second.keyframes();
    }

    // nullopt means the stream was never fetched at all; the zoomSet checks rely on this to tell
    // "never set" apart from any value.
    static std::optional<std::vector<double>> streamValue(const HostSim::Layer& layer, int32_t streamIndex)
    {
        const auto stream = layer.streams.find(streamIndex);
        return stream == layer.streams.end() ? std::nullopt : stream->second.value();
    }

    std::vector<std::string> layerNames()
    {
        std::vector<std::string> names;
        for (const auto& layer : layers())
            names.push_back(layer->name);
        return names;
    }

    std::unique_ptr<Importer::PasteZeltoCameraCommand> command;
};

// --- Whole texts that import

TEST_F(PasteTest, OneNullBuildsTheCameraAndTheNullWithTheirKeyframes)
{
    // The full path: header with one named null, then the camera section, then one nulls section.
    const RunResult run = paste(oneNullText());
    EXPECT_EQ(run.result, HOST_ERR_NONE);
    EXPECT_EQ(run.standardError, "");
    ASSERT_EQ(layers().size(), 2u);

    const HostSim::Layer& camera = *layers()[0];
    EXPECT_EQ(camera.kind, HostSim::LayerKind::Camera);
    EXPECT_EQ(camera.name, "zelto camera");
    // The camera gets two flags switched off (see the next test), so none remain set.
    EXPECT_EQ(camera.flags, 0) << "auto-orientation and point-of-interest orientation off";
    // The 1 here is the same first argument seen in the recorded film-size call "4(layer#1, 1,
    // 36)".
    EXPECT_EQ(camera.filmSize, std::make_optional(std::make_pair(int32_t{1}, 36.0)));
    const std::vector<HostSim::Keyframe> cameraPositions = keyframes(camera, HOST_STREAM_POSITION);
    ASSERT_EQ(cameraPositions.size(), 2u);
    EXPECT_EQ(cameraPositions[1].time.value, 24);
    // Track values go through single precision, so -2666.67 is compared as a float widened to
    // double.
    EXPECT_EQ(cameraPositions[0].value,
              (std::vector<double>{960.0, 540.0, static_cast<double>(-2666.67f)}));
    EXPECT_EQ(keyframes(camera, HOST_STREAM_ROTATE_X).size(), 1u);
    EXPECT_EQ(keyframes(camera, HOST_STREAM_ZOOM).size(), 1u);
    // 1920 / 36 = 53.333…, times 35 = 1866.666…, rounded to float 1866.6666259765625. Zoom and
    // focus distance get this same value.
    EXPECT_EQ(streamValue(camera, HOST_STREAM_ZOOM), std::vector<double>{1866.6666259765625});
    EXPECT_EQ(streamValue(camera, HOST_STREAM_FOCUS_DISTANCE), std::vector<double>{1866.6666259765625});

    const HostSim::Layer& null = *layers()[1];
    EXPECT_EQ(null.kind, HostSim::LayerKind::Null);
    EXPECT_EQ(null.name, "Tracker A");
    EXPECT_EQ(null.flags, HOST_LAYER_FLAG_LAYER_IS_3D);
    // The null is created with a zero duration, matching the "{0, 0}" argument in the recorded
    // creation call.
    EXPECT_EQ(null.duration.value, 0);
    EXPECT_EQ(null.duration.scale, 0u);
    EXPECT_EQ(streamValue(null, HOST_STREAM_ANCHORPOINT), (std::vector<double>{50.0, 50.0, 0.0}));
    EXPECT_EQ(keyframes(null, HOST_STREAM_POSITION).size(), 2u);
    const std::vector<HostSim::Keyframe> scales = keyframes(null, HOST_STREAM_SCALE);
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].value, (std::vector<double>{100.0, 100.0, 100.0}));
}

TEST_F(PasteTest, LayerSetUpCallsGoToTheHostInOrder)
{
    // Sections without blocks leave only the layer set-up calls in the record.
    paste(Track::header(cameraValues + "*NumberOfNulls: 1\r\n") + Track::section("") + Track::section(""));

    // Each record reads "function(arguments -> out value)": the composition query comes first,
    // then the camera's creation.
    EXPECT_EQ(callsInto("AEGP Comp Suite:14"),
              (std::vector<std::string>{"31(-> comp#1)", "17(\"zelto camera\", (0, 0), comp#1 -> layer#1)"}));
    EXPECT_EQ(callsInto("AEGP Comp Suite:15"),
              std::vector<std::string>{"25(\"zelto null 0\", comp#1, {0, 0} -> layer#2)"});
    // The camera's two flags are switched off before anything else happens on it, and the null's
    // one flag is switched on.
    EXPECT_EQ(callsInto("AEGP Layer Suite:11"),
              (std::vector<std::string>{"11(layer#1, 0x100, 0)", "11(layer#1, 0x2000, 0)", "11(layer#2, 0x800, 1)"}));
    EXPECT_EQ(callsInto("AEGP Camera Suite:2"), std::vector<std::string>{"4(layer#1, 1, 36)"});
    // Both camera streams are fetched before either one gets the shared zoom value. Only then is
    // the null's stream 0 fetched and given the anchor point.
    EXPECT_EQ(callsInto("AEGP Stream Suite:8"),
              (std::vector<std::string>{"3(7, layer#1, 13 -> stream#1)", "3(7, layer#1, 11 -> stream#2)",
                                        "15(7, stream#1, (1866.6666259765625))", "15(7, stream#2, (1866.6666259765625))",
                                        "3(7, layer#2, 0 -> stream#3)", "15(7, stream#3, (50, 50, 0))"}));
}

// sourceWidth is the width text handed to Track::section and defaults to 1920.
struct ZoomCase {
    const char* name;
    const char* focalLength;
    double zoom;
    const char* sourceWidth = "1920";
};

// Lets gtest print a parameter by its case name instead of its raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class ZoomTest : public PasteTest, public ::testing::WithParamInterface<ZoomCase> {};

// 1920 / 36 first, then times the focal length, all in single precision.
TEST_P(ZoomTest, FocusDistanceAndZoomGetTheSameSinglePrecisionValue)
{
    // No nulls count, so one camera section plus one trailing blank line completes the paste (see
    // NoNullsTest).
    const RunResult run = paste(Track::header("*FilmSize: 36\r\n*FocalLength: " + std::string(GetParam().focalLength) +
                                              "\r\n") +
                                Track::section("", GetParam().sourceWidth) + "\r\n");
    EXPECT_EQ(run.result, HOST_ERR_NONE);
    ASSERT_EQ(layers().size(), 1u);
    EXPECT_EQ(streamValue(*layers()[0], HOST_STREAM_FOCUS_DISTANCE), std::vector<double>{GetParam().zoom});
    EXPECT_EQ(streamValue(*layers()[0], HOST_STREAM_ZOOM), std::vector<double>{GetParam().zoom});
}

// 1920 / 36 * 50 = 2666.666…, which is 2666.66650390625 as a float. A width followed by a no-break
// space still reads as 1920, and a zoom of 0 is finite, so it is accepted.
INSTANTIATE_TEST_SUITE_P(Paste, ZoomTest,
                         ::testing::Values(ZoomCase{"focal_length_50", "50", 2666.66650390625},
                                           ZoomCase{"focal_length_35", "35", 1866.6666259765625},
                                           // U+2212 MINUS SIGN is no minus sign: no number, so 0.
                                           ZoomCase{"focal_length_after_a_unicode_minus_sign_reads_as_0",
                                                    "\xe2\x88\x92" "35", 0.0},
                                           ZoomCase{"source_width_followed_by_a_no_break_space", "35",
                                                    1866.6666259765625, "1920\xc2\xa0"}),
                         TestSupport::caseName);

// sections is how many nulls sections follow the camera section.
struct NullNamesCase {
    const char* name;
    std::string headerLines;
    int sections;
    std::vector<std::string> layerNames;
};

void PrintTo(const NullNamesCase& c, std::ostream* os) { *os << c.name; }

class NullNamesTest : public PasteTest, public ::testing::WithParamInterface<NullNamesCase> {};

TEST_P(NullNamesTest, NullsAreCreatedInOrderWithTheirNames)
{
    std::string text = Track::header(cameraValues + GetParam().headerLines) + Track::section(cameraBlocks);
    for (int i = 0; i < GetParam().sections; ++i)
        text += Track::section(nullBlocks);
    const RunResult run = paste(text);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.result, HOST_ERR_NONE);
    EXPECT_EQ(layerNames(), GetParam().layerNames);
    // Starts at 1 to skip the camera; every null must have received both position keys from its
    // own section.
    for (size_t i = 1; i < layers().size(); ++i)
        EXPECT_EQ(keyframes(*layers()[i], HOST_STREAM_POSITION).size(), 2u) << i;
}

// Names: defaults use the null's index from 0, and given names fill the first slots in order.
// NullObject lines before the count line still count, names beyond the count are dropped, and a
// colon inside a name is kept ("Punkt Ü: 1").
INSTANTIATE_TEST_SUITE_P(
    Paste, NullNamesTest,
    ::testing::Values(
        NullNamesCase{"default_names_count_from_0", "*NumberOfNulls: 2\r\n", 2,
                      {"zelto camera", "zelto null 0", "zelto null 1"}},
        NullNamesCase{"given_names_first_then_defaults", "*NumberOfNulls: 3\r\n*NullObject: Tracker A\r\n", 3,
                      {"zelto camera", "Tracker A", "zelto null 1", "zelto null 2"}},
        NullNamesCase{"only_the_first_n_names_are_used",
                      "*NullObject: Punkt \xc3\x9c: 1\r\n*NullObject: Second\r\n*NumberOfNulls: 1\r\n", 1,
                      {"zelto camera", "Punkt \xc3\x9c: 1"}}),
    TestSupport::caseName);

// A three-byte and a four-byte UTF-8 character must arrive as one UTF-16 unit and a surrogate
// pair.
TEST_F(PasteTest, NullNameReachesTheHostAsUtf16)
{
    paste(Track::header(cameraValues + "*NumberOfNulls: 1\r\n*NullObject: \xe2\x82\xac\xf0\x9f\x8e\xa5\r\n") +
          Track::section("") + Track::section(""));
    ASSERT_EQ(layers().size(), 2u);
    EXPECT_EQ(layers()[1]->utf16Name, u"\u20ac\U0001F3A5");
}

// --- Texts that end in a parse error, keeping what was made before

struct ParseErrorCase {
    // Case name, clipboard text, the expected message after "Parse error: ", and the layer names
    // left in the composition.
    const char* name;
    std::string text;
    std::string message;
    std::vector<std::string> layerNames;
    // Position keyframes on each layer, in layer order.
    std::vector<size_t> positionKeyframes;
    // Whether the camera's zoom and focus-distance streams were given a value before the error.
    bool zoomSet;
};

void PrintTo(const ParseErrorCase& c, std::ostream* os) { *os << c.name; }

class ParseErrorTest : public PasteTest, public ::testing::WithParamInterface<ParseErrorCase> {};

// Every parse error returns 1 and prints one line, while layers and keyframes written before the
// error stay.
TEST_P(ParseErrorTest, ReportsTheMessageAndReturnsOne)
{
    const ParseErrorCase& c = GetParam();
    const RunResult run = paste(c.text);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.standardError, "Parse error: " + c.message + "\n");
    EXPECT_EQ(layerNames(), c.layerNames);
    // Bounded by both sizes, so a case may list fewer counts than there are layers.
    for (size_t i = 0; i < layers().size() && i < c.positionKeyframes.size(); ++i)
        EXPECT_EQ(keyframes(*layers()[i], HOST_STREAM_POSITION).size(), c.positionKeyframes[i]) << "layer " << i;
    // Zoom and focus distance are set together or not at all.
    if (!layers().empty()) {
        EXPECT_EQ(streamValue(*layers()[0], HOST_STREAM_ZOOM).has_value(), c.zoomSet);
        EXPECT_EQ(streamValue(*layers()[0], HOST_STREAM_FOCUS_DISTANCE).has_value(), c.zoomSet);
    }
}

// Header for two nulls; its cases supply fewer or broken sections.
const std::string twoNullsHeader = Track::header(cameraValues + "*NumberOfNulls: 2\r\n");
const std::string noNullsText = Track::header(cameraValues) + Track::section(cameraBlocks);

// With nulls, text after the last section fails, and one section too few fails before the next
// null is made. A blank line instead creates that null and then finds no header. A bad header line
// still leaves a camera with no keys. A non-finite zoom is detected after the camera section has
// been read, so the camera keeps 2 position keys and no null is made. The width "0" over film size
// 0 gives 0 / 0.
INSTANTIATE_TEST_SUITE_P(
    Paste, ParseErrorTest,
    ::testing::Values(
        ParseErrorCase{"no_nulls_and_nothing_after_the_cameras_section", noNullsText,
                       "BooleanValueAsserter: incorrect value.", {"zelto camera"}, {2}, false},
        ParseErrorCase{"text_after_the_last_nulls_section", oneNullText() + "\r\n",
                       "BooleanValueAsserter: incorrect value.", {"zelto camera", "Tracker A"}, {2, 2}, true},
        ParseErrorCase{"fewer_sections_than_nulls", twoNullsHeader + Track::section(cameraBlocks) +
                                                        Track::section(nullBlocks),
                       "BooleanValueAsserter: incorrect value.", {"zelto camera", "zelto null 0"}, {2, 2}, true},
        ParseErrorCase{"empty_line_where_the_next_nulls_section_is_due",
                       twoNullsHeader + Track::section(cameraBlocks) + Track::section(nullBlocks) + "\r\n",
                       "Can't find header in text", {"zelto camera", "zelto null 0", "zelto null 1"}, {2, 2, 0},
                       true},
        ParseErrorCase{"empty_line_between_the_cameras_and_the_first_nulls_section",
                       Track::header(cameraValues + "*NumberOfNulls: 1\r\n") + Track::section(cameraBlocks) + "\r\n" +
                           Track::section(nullBlocks),
                       "Can't find header in text", {"zelto camera", "zelto null 0"}, {2, 0}, true},
        ParseErrorCase{"unrecognised_parameter_after_written_blocks",
                       Track::header(cameraValues + "*NumberOfNulls: 1\r\n") + Track::section(cameraBlocks) +
                           Track::section(nullBlocks + Track::block("Transform\tOrientation", "X\tY\tZ", {"0\t1\t2\t3"})),
                       "MotionDataReceiver: unrecognised parameter.", {"zelto camera", "zelto null 0"}, {2, 2}, true},
        ParseErrorCase{"zoom_in_a_nulls_section",
                       Track::header(cameraValues + "*NumberOfNulls: 1\r\n") + Track::section(cameraBlocks) +
                           Track::section(Track::block("Camera Options\tZoom", "pixels", {"0\t100"})),
                       "MotionDataReceiver: unrecognised parameter.", {"zelto camera", "zelto null 0"}, {2, 0}, true},
        ParseErrorCase{"row_of_the_wrong_width_after_good_rows",
                       Track::header(cameraValues + "*NumberOfNulls: 1\r\n") + Track::section(cameraBlocks) +
                           Track::section(Track::block("Transform\tPosition", positionColumns,
                                                       {"0\t1\t2\t3", "1\t1\t2\t3", "2\t1\t2"})),
                       "MotionDataReceiver: incorrect row format", {"zelto camera", "zelto null 0"}, {2, 2}, true},
        ParseErrorCase{"first_line_with_more_after_the_header_text",
                       "*Zelto 3D Track Importer 1.0 Data, more\r\n" + cameraValues + "*EndHeader\r\n" +
                           Track::section(cameraBlocks) + "\r\n",
                       "HeaderParser: missing header line", {"zelto camera"}, {0}, false},
        ParseErrorCase{"film_size_missing_gives_no_finite_zoom",
                       Track::header("*FocalLength: 35\r\n*NumberOfNulls: 1\r\n") + Track::section(cameraBlocks) +
                           Track::section(nullBlocks),
                       "PasteZeltoCameraCommand: the zoom is not a finite number", {"zelto camera"}, {2}, false},
        ParseErrorCase{"units_per_second_after_a_unicode_minus_sign",
                       Track::header(cameraValues + "*NumberOfNulls: 1\r\n") +
                           Track::section(cameraBlocks, "1920", "\xe2\x88\x92" "24") + Track::section(nullBlocks),
                       "Failed to parse value for Units Per Second", {"zelto camera"}, {0}, false},
        ParseErrorCase{"zero_width_over_zero_film_size",
                       Track::header("*FilmSize: 0\r\n*FocalLength: 35\r\n") + Track::section(cameraBlocks, "0") +
                           "\r\n",
                       "PasteZeltoCameraCommand: the zoom is not a finite number", {"zelto camera"}, {2}, false}),
    TestSupport::caseName);

TEST_F(PasteTest, FilmSizeThatIsNotANumberNeverReachesTheCamera)
{
    // A film size of nan makes the zoom non-finite.
    const RunResult run = paste(Track::header("*FilmSize: nan\r\n*FocalLength: 35\r\n") +
                                Track::section(cameraBlocks) + "\r\n");
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.standardError, "Parse error: PasteZeltoCameraCommand: the zoom is not a finite number\n");
    ASSERT_EQ(layers().size(), 1u);
    // The film-size call is skipped entirely, so the camera keeps no film size at all.
    EXPECT_EQ(layers()[0]->filmSize, std::nullopt);
    EXPECT_EQ(callsInto("AEGP Camera Suite:2"), std::vector<std::string>{});
    EXPECT_EQ(keyframes(*layers()[0], HOST_STREAM_POSITION).size(), 2u) << "the section is still read";
}

struct NoNullsCase {
    const char* name;
    std::string headerLines;
};

void PrintTo(const NoNullsCase& c, std::ostream* os) { *os << c.name; }

class NoNullsTest : public PasteTest, public ::testing::WithParamInterface<NoNullsCase> {};

// Without nulls, the camera section must be followed by a blank line. Both pastes run in one test,
// so the failed paste's camera stays as layer 0 without zoom, and the successful one is layer 1.
TEST_P(NoNullsTest, OneEmptyLineAfterTheCamerasSectionIsEnough)
{
    const RunResult failed = paste(Track::header(cameraValues + GetParam().headerLines) + Track::section(cameraBlocks));
    EXPECT_EQ(failed.result, 1);
    EXPECT_EQ(failed.standardError, "Parse error: BooleanValueAsserter: incorrect value.\n");

    const RunResult succeeded =
        paste(Track::header(cameraValues + GetParam().headerLines) + Track::section(cameraBlocks) + "\r\n");
    EXPECT_EQ(succeeded.result, HOST_ERR_NONE);
    EXPECT_EQ(succeeded.standardError, "");
    ASSERT_EQ(layerNames(), (std::vector<std::string>{"zelto camera", "zelto camera"}));
    EXPECT_EQ(streamValue(*layers()[0], HOST_STREAM_ZOOM), std::nullopt);
    EXPECT_EQ(streamValue(*layers()[1], HOST_STREAM_ZOOM), std::vector<double>{1866.6666259765625});
}

// A missing count, 0 and a negative count all behave as no nulls.
INSTANTIATE_TEST_SUITE_P(Paste, NoNullsTest,
                         ::testing::Values(NoNullsCase{"no_count_line", ""},
                                           NoNullsCase{"count_of_0", "*NumberOfNulls: 0\r\n"},
                                           NoNullsCase{"negative_count", "*NumberOfNulls: -3\r\n"}),
                         TestSupport::caseName);

// isEnabled() sees valid text, but execute() reads the clipboard again after the camera layer is
// made. The camera is left with no film size and no streams.
TEST_F(PasteTest, ClipboardEmptiedAfterTheMenuUpdateLeavesABareCameraLayer)
{
    setClipboard(oneNullText());
    EXPECT_TRUE(command->isEnabled());
    WinClipboardSim::setNoText();

    const RunResult run = execute();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.standardError, "Parse error: HeaderParser: missing header line\n");
    ASSERT_EQ(layerNames(), std::vector<std::string>{"zelto camera"});
    EXPECT_EQ(layers()[0]->filmSize, std::nullopt);
    EXPECT_TRUE(layers()[0]->streams.empty());
}

// isEnabled() only matches the start of the text, while execute() needs the header line to be
// exactly the header text.
TEST_F(PasteTest, PrefixOnlyFirstLineIsEnabledButDoesNotImport)
{
    setClipboard("*Zelto 3D Track Importer 1.0 Data, more\r\n*EndHeader\r\n");
    EXPECT_TRUE(command->isEnabled());
    const RunResult run = execute();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.standardError, "Parse error: HeaderParser: missing header line\n");
    EXPECT_EQ(layerNames(), std::vector<std::string>{"zelto camera"});
}

// --- The composition query

TEST_F(PasteTest, NoCompositionReturnsTheQueryResultAndDoesNothingElse)
{
    // With no composition the command returns success and never opens the clipboard.
    host.setMostRecentComposition(nullptr);
    const RunResult run = paste(oneNullText());
    EXPECT_EQ(run.result, HOST_ERR_NONE);
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(WinClipboardSim::counters().opens, 0);
}

TEST_F(PasteTest, FailedCompositionQueryReturnsItsErrorSaysSoAndDoesNothingElse)
{
    // The injected error code 9 is returned as-is, not 1, and its message has no "Parse error"
    // prefix.
    host.failFunction("AEGP Comp Suite", 14, 31, 9);
    const RunResult run = paste(oneNullText());
    EXPECT_EQ(run.result, 9);
    EXPECT_EQ(run.standardError,
              "PasteZeltoCameraCommand: the host gave no most recently used composition (error 9)\n");
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(WinClipboardSim::counters().opens, 0);
}

// --- Host calls that fail inside the paste

struct PasteFailedCallCase {
    // Host function to fail (suite, version, function number), clipboard text, expected message,
    // and the layers left afterwards.
    const char* name;
    const char* suite;
    int32_t version;
    int function;
    std::string text;
    std::string message;
    std::vector<std::string> layerNames;
    // Whether the camera's zoom stream was given a value before the failure.
    bool zoomSet;
};

void PrintTo(const PasteFailedCallCase& c, std::ostream* os) { *os << c.name; }

class PasteFailedCallTest : public PasteTest, public ::testing::WithParamInterface<PasteFailedCallCase> {};

TEST_P(PasteFailedCallTest, EndsThePasteWithoutUsingTheMissingOutValue)
{
    const PasteFailedCallCase& c = GetParam();
    // No error code is given here; every case still expects a result of 1.
    host.failFunction(c.suite, c.version, c.function);
    const RunResult run = paste(c.text);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.standardError, "Parse error: " + c.message + "\n");
    EXPECT_EQ(layerNames(), c.layerNames);
    if (!layers().empty()) {
        EXPECT_EQ(streamValue(*layers()[0], HOST_STREAM_ZOOM).has_value(), c.zoomSet);
    }
}

// Without blocks, the first stream fetch is the focus-distance one. With blocks, the camera's
// block streams are fetched first, which is why the same failing function gives two different
// messages below.
const std::string sectionsWithoutBlocks =
    Track::header(cameraValues + "*NumberOfNulls: 1\r\n") + Track::section("") + Track::section("");

// A failed camera creation leaves no layers. A failed null creation comes after the camera is
// complete, with its zoom set. Every other failure stops inside the camera's set-up.
INSTANTIATE_TEST_SUITE_P(
    Paste, PasteFailedCallTest,
    ::testing::Values(
        PasteFailedCallCase{"camera_layer", "AEGP Comp Suite", 14, 17, oneNullText(),
                       "PasteZeltoCameraCommand: the host did not create the camera layer", {}, false},
        PasteFailedCallCase{"null_layer", "AEGP Comp Suite", 15, 25, oneNullText(),
                       "PasteZeltoCameraCommand: the host did not create the null layer", {"zelto camera"}, true},
        PasteFailedCallCase{"focus_distance_stream", "AEGP Stream Suite", 8, 3, sectionsWithoutBlocks,
                       "PasteZeltoCameraCommand: the host gave no focus-distance stream", {"zelto camera"}, false},
        PasteFailedCallCase{"a_cameras_block_stream", "AEGP Stream Suite", 8, 3, oneNullText(),
                       "MotionDataReceiver: the host gave no stream for the block", {"zelto camera"}, false},
        // A call whose failure would leave the import incomplete ends it too, so that a
        // result of 0 always means a complete import.
        PasteFailedCallCase{"camera_flag", "AEGP Layer Suite", 11, 11, oneNullText(),
                       "PasteZeltoCameraCommand: the host did not switch the camera's auto-orientation off", {"zelto camera"},
                       false},
        PasteFailedCallCase{"film_size", "AEGP Camera Suite", 2, 4, oneNullText(),
                       "PasteZeltoCameraCommand: the host did not set the film size", {"zelto camera"}, false},
        PasteFailedCallCase{"stream_value", "AEGP Stream Suite", 8, 15, oneNullText(),
                       "PasteZeltoCameraCommand: the host did not set the focus distance", {"zelto camera"}, false},
        PasteFailedCallCase{"keyframe_value", "AEGP Keyframe Suite", 3, 5, oneNullText(),
                       "MotionDataReceiver: the host did not set the keyframe value", {"zelto camera"}, false}),
    TestSupport::caseName);

// Flags are set only on a layer the host actually created.
TEST_F(PasteTest, FailedCameraLayerGetsNoFlags)
{
    host.failFunction("AEGP Comp Suite", 14, 17);
    paste(oneNullText());
    EXPECT_EQ(callsInto("AEGP Layer Suite:11"), std::vector<std::string>{});
}

// A refused suite throws out of execute() instead of becoming a parse error. Nothing is printed,
// and the camera layer made before the throw remains.
TEST_F(PasteTest, RefusedSuiteIsLeftToTheCallerAfterTheCameraLayer)
{
    host.refuseSuite("AEGP Camera Suite", 2);
    setClipboard(oneNullText());
    CapturedCerr captured;
    try {
        command->execute();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing suite error.");
    }
    EXPECT_EQ(captured.text(), "");
    EXPECT_EQ(layerNames(), std::vector<std::string>{"zelto camera"});
}

// --- Suite caches

TEST_F(PasteTest, EachNullsReceiverReleasesItsSuitesBeforeTheNextNullIsMade)
{
    const RunResult run = paste(twoNullsHeader + Track::section(cameraBlocks) + Track::section(nullBlocks) +
                                Track::section(nullBlocks));
    ASSERT_EQ(run.result, HOST_ERR_NONE);

    // One keyframe suite per receiver: the camera's and each null's.
    EXPECT_EQ(host.acquireCount("AEGP Keyframe Suite", 3), 3);
    EXPECT_EQ(host.releaseCount("AEGP Keyframe Suite", 3), 3);
    // The command keeps its own stream suite until it goes.
    EXPECT_EQ(host.acquireCount("AEGP Stream Suite", 8), 4);
    EXPECT_EQ(host.releaseCount("AEGP Stream Suite", 8), 3);

    // Every call as "<suite> <function>": the first null's release comes before the second null.
    std::vector<std::string> calls;
    // Each record is formatted as suite, function number and detail, so it can be matched as one
    // string.
    for (const HostSim::CallRecord& call : host.calls())
        calls.push_back(call.suite + " " + std::to_string(call.function) + " " + call.detail);
    // Locates the creation of the second null.
    const auto secondNull = std::find(calls.begin(), calls.end(),
                                      "AEGP Comp Suite:15 25 \"zelto null 1\", comp#1, {0, 0} -> layer#3");
    ASSERT_NE(secondNull, calls.end());
    // Exactly one keyframe-suite release before that point: the first null's receiver has let go,
    // while the camera's receiver has not yet.
    EXPECT_EQ(std::count(calls.begin(), secondNull, "basic 1 AEGP Keyframe Suite:3"), 1)
        << "the first null's receiver, and not yet the camera's";
}

// --- Enabled state

struct DisabledTextCase {
    // nullopt puts no text on the clipboard at all, which differs from an empty string.
    const char* name;
    std::optional<std::string> text;
};

void PrintTo(const DisabledTextCase& c, std::ostream* os) { *os << c.name; }

class DisabledTextTest : public PasteTest, public ::testing::WithParamInterface<DisabledTextCase> {};

// A clipboard check failing alone turns the command off before any host call is made.
TEST_P(DisabledTextTest, IsDisabledWithoutAskingTheHost)
{
    if (GetParam().text)
        setClipboard(*GetParam().text);
    else
        WinClipboardSim::setNoText();
    EXPECT_FALSE(command->isEnabled());
    EXPECT_TRUE(host.calls().empty());
}

// The match is case-sensitive and must start at the very first character. Neither a blank nor an
// empty line may come first, and the whole header text is required.
INSTANTIATE_TEST_SUITE_P(
    Paste, DisabledTextTest,
    ::testing::Values(DisabledTextCase{"no_text", std::nullopt}, DisabledTextCase{"empty_text", ""},
                      DisabledTextCase{"leading_blank", " " + oneNullText()},
                      DisabledTextCase{"leading_empty_line", "\r\n" + oneNullText()},
                      DisabledTextCase{"other_letter_case", "*zelto 3D Track Importer 1.0 Data\r\n"},
                      DisabledTextCase{"part_of_the_header_text", "*Zelto 3D Track Importer 1.0"}),
    TestSupport::caseName);

// The bare header text without a line break is enough. The item queries run in order (active item,
// then its type), and only a composition enables the command; no item, a folder or footage do not.
TEST_F(PasteTest, IsEnabledOnlyOverAnActiveComposition)
{
    setClipboard("*Zelto 3D Track Importer 1.0 Data");
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(callsInto("AEGP Item Suite:10"), (std::vector<std::string>{"2(-> item#1)", "5(item#1 -> 2)"}));

    host.setActiveItem(nullptr);
    EXPECT_FALSE(command->isEnabled());
    host.setActiveItem(host.addFolder("Folder"));
    EXPECT_FALSE(command->isEnabled());
    host.setActiveItem(host.addFootage("Footage"));
    EXPECT_FALSE(command->isEnabled());
}

// A failure of either item query turns the command off instead of throwing.
TEST_F(PasteTest, IsEnabledIsOffWhenTheItemQueriesFail)
{
    setClipboard(oneNullText());
    host.failFunction("AEGP Item Suite", 10, 5);
    EXPECT_FALSE(command->isEnabled());
    host.failFunction("AEGP Item Suite", 10, 2);
    EXPECT_FALSE(command->isEnabled());
}

// A refused suite throws out of isEnabled() to the caller.
TEST_F(PasteTest, IsEnabledLeavesARefusedSuiteToTheCaller)
{
    setClipboard(oneNullText());
    host.refuseSuite("AEGP Item Suite", 10);
    EXPECT_THROW(command->isEnabled(), std::runtime_error);
}

} // namespace
} // namespace ImportTests
