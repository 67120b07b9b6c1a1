/*
 * Tests the importer's block receivers against a simulated host. A receiver takes a parsed
 * keyframe block and maps its name to a layer stream. It fetches the stream and the layer's
 * current time, and for each row inserts a keyframe at that time plus the row's frame converted to
 * the time scale, then sets the keyframe's value. Position rows also fetch the active item's pixel
 * aspect ratio and divide X by it. The tests read the host's call log and stored keyframes to
 * check times, values, dispatch, rejected rows, failing host calls, suite release, the header
 * receiver, the asserter and one parse through the parser.
 */
#include "plugins/zelto3dImporter/MotionDataReceivers.h"

#include "ImportTestSupport.h"

#include "hostsim/Host.h"
#include "pluginutil/AEEffectParser.h"
#include "pluginutil/HostSuites.h"
#include "pluginutil/KeyframeRecords.h"
#include "pluginutil/ParserException.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <boost/ref.hpp>

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ImportTests {
namespace {

using Importer::AEKeyframeHeaderReceiver;
using Importer::BooleanValueAsserter;
using Importer::CameraMotionDataReceiver;
using Importer::MotionDataReceiver;

// Sets parameter to the name as well, and appends the rows in the given order. The valid flag can
// be turned off to show that dispatch ignores it.
PluginUtil::KeyframeBlock makeBlock(const char* name, const std::vector<QStringList>& rows, bool valid = true)
{
    PluginUtil::KeyframeBlock block;
    block.effectName.valid = valid;
    block.effectName.name = QString::fromUtf8(name);
    block.effectName.parameter = block.effectName.name;
    for (const QStringList& row : rows)
        block.rows.append(row);
    return block;
}

// The message of the ParserException that body throws; nullopt when it throws none.
template <typename Body>
std::optional<std::string> parserError(Body body)
{
    // The receivers' errors carry no source line, so every caught exception must have lineNumber
    // -1 and empty lineText. Exceptions of other types are not caught here.
    try {
        body();
    } catch (const PluginUtil::ParserException& error) {
        EXPECT_EQ(error.lineNumber, -1);
        EXPECT_EQ(error.lineText, "");
        return std::string(error.what());
    }
    return std::nullopt;
}

// A camera layer in the composition, made through a cache that stands for the paste
// command's; the receivers are built on copies of that cache.
class ReceiverTest : public HostTest {
protected:
    void SetUp() override
    {
        // Base time 48/24 and ratio 9/10 are what the worked expectations below rely on. Frame
        // offsets add to 48 and position X is divided by 0.9.
        composition().currentTime = HostTime{48, 24};
        composition().pixelAspectRatio = HostRatio{9, 10};
        host.setActiveItem(compItem);
        host.setMostRecentComposition(compItem);
        // Held in an optional so TearDown can destroy this cache before the host's final check.
        commandSuites.emplace(host.basicSuite());
        commandSuites->compSuite14()->createCameraInComp("zelto camera", HostPoint{0.0, 0.0},
                                                         composition().handle, &layer);
        ASSERT_NE(layer, nullptr);
        // Drops the setup calls, so each test's log starts with the receiver's own calls.
        host.clearCalls();
    }

    void TearDown() override
    {
        // Must come before HostTest::TearDown, which expects whatever holds suites to be released
        // already.
        commandSuites.reset();
        HostTest::TearDown();
    }

    std::vector<HostSim::Keyframe> keyframes(int32_t streamIndex) const
    {
        const HostSim::Layer* model = host.layer(layer);
        const auto stream = model->streams.find(streamIndex);
        // A stream that was never written has no entry. It yields an empty list rather than
        // failing the lookup.
        return stream == model->streams.end() ? std::vector<HostSim::Keyframe>{} : stream->second.keyframes();
    }

    std::optional<PluginUtil::HostSuites> commandSuites;
    HostLayerH layer = nullptr;
};

// --- Keyframe times and values

TEST_F(ReceiverTest, PositionRowBecomesOneKeyframeWithItsXDividedByThePixelAspectRatio)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    // Set explicitly, because the receiver starts at 1 unit per second until a header arrives.
    receiver.unitsPerSecond = 24.0f;
    receiver(makeBlock("Position", {{"0", "720", "540", "0"}}));

    // Frame 0 lands on the base time 48/24. X is 720 / (9/10) = 800, and Y and Z pass unchanged.
    const std::vector<HostSim::Keyframe> written = keyframes(HOST_STREAM_POSITION);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].time.value, 48);
    EXPECT_EQ(written[0].time.scale, 24u);
    EXPECT_EQ(written[0].value, (std::vector<double>{800.0, 540.0, 0.0}));
}

TEST_F(ReceiverTest, HostCallsOfOnePositionRowInOrderWithTheirArguments)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver.unitsPerSecond = 24.0f;
    receiver(makeBlock("Position", {{"12", "720", "540", "0"}}));

    std::vector<std::string> calls;
    for (const HostSim::CallRecord& call : host.calls()) {
        if (call.suite != "basic")
            calls.push_back(call.suite + " " + std::to_string(call.function) + "(" + call.detail + ")");
    }
    // The receiver works in this order. It gets the block's stream (plugin id 7, layer, stream
    // index), then the layer's current time 48/24. For the row it gets the active item and its
    // ratio 9/10, inserts at 48 + 12 = 60 on scale 24, which returns index 0, and sets (720 / 0.9
    // = 800, 540, 0).
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "AEGP Stream Suite:8 3(7, layer#1, 1 -> stream#1)",
                         "AEGP Layer Suite:11 14(layer#1, 1 -> {48, 24})",
                         "AEGP Item Suite:10 2(-> item#1)",
                         "AEGP Item Suite:10 17(item#1 -> {9, 10})",
                         "AEGP Keyframe Suite:3 2(stream#1, 0, {60, 24} -> 0)",
                         "AEGP Keyframe Suite:3 5(stream#1, 0, (800, 540, 0))",
                     }));
}

// base is the composition's current time and expected is the keyframe time the row must get.
struct TimeCase {
    const char* name;
    const char* frame;
    float unitsPerSecond;
    HostTime base;
    HostTime expected;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class KeyframeTimeTest : public ReceiverTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(KeyframeTimeTest, LandsAt)
{
    const TimeCase& c = GetParam();
    composition().currentTime = c.base;
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver.unitsPerSecond = c.unitsPerSecond;
    receiver(makeBlock("Rotation", {{c.frame, "5"}}));

    const std::vector<HostSim::Keyframe> written = keyframes(HOST_STREAM_ROTATION);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].time.value, c.expected.value);
    EXPECT_EQ(written[0].time.scale, c.expected.scale);
}

// The time is base.value plus frame / unitsPerSecond * base.scale, in single precision and
// truncated. For example, 100 / 24 = 4.1666665f and times 30 gives just under 125, so 124.
// Likewise -1 / 24 * 1000 = -41.67 truncates toward zero to -41, and 30 / 29.97 * 2997 gives 3000.
// A frame that is not an integer adds nothing, and a trailing no-break space is accepted.
// 2147483646 + 1 still fits in int32.
INSTANTIATE_TEST_SUITE_P(
    Receivers, KeyframeTimeTest,
    ::testing::Values(
        TimeCase{"frame_offset_from_the_base_time", "12", 24.0f, {48, 24}, {60, 24}},
        TimeCase{"division_before_multiplication_in_single_precision", "100", 24.0f, {0, 30}, {124, 30}},
        TimeCase{"truncation_toward_zero", "-1", 24.0f, {0, 1000}, {-41, 1000}},
        TimeCase{"frame_that_is_no_integer_lands_on_the_base", "abc", 24.0f, {48, 24}, {48, 24}},
        TimeCase{"frame_followed_by_a_no_break_space", "12\u00a0", 24.0f, {48, 24}, {60, 24}},
        TimeCase{"fractional_units_per_second", "30", 29.97f, {0, 2997}, {3000, 2997}},
        TimeCase{"sum_at_the_top_of_32_bits_is_kept", "1", 1.0f, {2147483646, 1}, {2147483647, 1}}),
    TestSupport::caseName);

struct ValueCase {
    const char* name;
    const char* field;
    double expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class KeyframeValueTest : public ReceiverTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(KeyframeValueTest, Becomes)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock("X Rotation", {{"0", GetParam().field}}));

    const std::vector<HostSim::Keyframe> written = keyframes(HOST_STREAM_ROTATE_X);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].value, std::vector<double>{GetParam().expected});
}

// Values are read as float and widened, so 0.1 becomes 0.10000000149011612. Text that does not
// parse, values beyond the float range and infinity all give 0. Only the ASCII minus sign makes a
// value negative.
INSTANTIATE_TEST_SUITE_P(
    Receivers, KeyframeValueTest,
    ::testing::Values(ValueCase{"goes_through_single_precision", "0.1", 0.10000000149011612},
                      ValueCase{"not_a_number_gives_0", "abc", 0.0},
                      ValueCase{"beyond_the_float_range_gives_0", "1e39", 0.0},
                      ValueCase{"infinity_is_beyond_the_float_range", "inf", 0.0},
                      ValueCase{"negative", "-12.5", -12.5},
                      ValueCase{"unicode_minus_sign_is_no_minus_sign", "\u2212" "12.5", 0.0}),
    TestSupport::caseName);

TEST_F(ReceiverTest, ScaleValuesPassUnchangedWithoutAskingForThePixelAspectRatio)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock("Scale", {{"0", "90", "100", "110"}}));

    const std::vector<HostSim::Keyframe> written = keyframes(HOST_STREAM_SCALE);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].value, (std::vector<double>{90.0, 100.0, 110.0}));
    // Only position rows need the ratio, and the empty Item Suite log shows scale rows never ask
    // for it.
    EXPECT_EQ(callsInto("AEGP Item Suite:10"), std::vector<std::string>{});
}

TEST_F(ReceiverTest, PixelAspectRatioIsAskedForEveryPositionRow)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock("Position", {{"0", "9", "1", "2"}, {"1", "18", "3", "4"}}));

    // The active item and its ratio are fetched again for each row, not once per block. The values
    // are 9 / 0.9 = 10 and 18 / 0.9 = 20.
    EXPECT_EQ(callsInto("AEGP Item Suite:10"),
              (std::vector<std::string>{"2(-> item#1)", "17(item#1 -> {9, 10})", "2(-> item#1)",
                                        "17(item#1 -> {9, 10})"}));
    const std::vector<HostSim::Keyframe> written = keyframes(HOST_STREAM_POSITION);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].value, (std::vector<double>{10.0, 1.0, 2.0}));
    EXPECT_EQ(written[1].value, (std::vector<double>{20.0, 3.0, 4.0}));
}

// --- Dispatch

struct DispatchCase {
    const char* name;
    const char* blockName;
    QStringList row;
    int32_t stream;
};

void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

// Each known block name, with a row as wide as its stream needs: four fields for the three-valued
// streams and two for the single-valued ones.
const DispatchCase dispatchCases[] = {
    {"Position", "Position", {"0", "1", "2", "3"}, HOST_STREAM_POSITION},
    {"XRotation", "X Rotation", {"0", "1"}, HOST_STREAM_ROTATE_X},
    {"YRotation", "Y Rotation", {"0", "1"}, HOST_STREAM_ROTATE_Y},
    {"Rotation", "Rotation", {"0", "1"}, HOST_STREAM_ROTATION},
    {"Scale", "Scale", {"0", "1", "2", "3"}, HOST_STREAM_SCALE},
};

class DispatchTest : public ReceiverTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, NullReceiverWritesTheNamedStream)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock(GetParam().blockName, {GetParam().row}));
    EXPECT_EQ(keyframes(GetParam().stream).size(), 1u);
    // Exactly one stream exists on the layer, so the block writes nothing besides the stream it
    // names.
    EXPECT_EQ(host.layer(layer)->streams.size(), 1u);
}

TEST_P(DispatchTest, CameraReceiverWritesTheNamedStream)
{
    CameraMotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock(GetParam().blockName, {GetParam().row}));
    EXPECT_EQ(keyframes(GetParam().stream).size(), 1u);
    EXPECT_EQ(host.layer(layer)->streams.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Receivers, DispatchTest, ::testing::ValuesIn(dispatchCases),
                         TestSupport::caseName);

TEST_F(ReceiverTest, CameraReceiverWritesZoomAsOneValue)
{
    CameraMotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock("Zoom", {{"0", "2666.67"}}));
    const std::vector<HostSim::Keyframe> written = keyframes(HOST_STREAM_ZOOM);
    ASSERT_EQ(written.size(), 1u);
    // Zoom goes through float like every other value, so the expected value is 2666.67f widened.
    EXPECT_EQ(written[0].value, std::vector<double>{static_cast<double>(2666.67f)});
}

TEST_F(ReceiverTest, DispatchLooksAtTheNameAlone)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    // Invalid, with an index and a different parameter: none of this changes the choice, and
    // Rotation still writes the rotation stream.
    PluginUtil::KeyframeBlock effect = makeBlock("Rotation", {{"0", "1"}}, false);
    effect.effectName.index = 3;
    effect.effectName.parameter = QStringLiteral("Angle");
    receiver(effect);
    EXPECT_EQ(keyframes(HOST_STREAM_ROTATION).size(), 1u);
}

TEST_F(ReceiverTest, NamesOutsideTheTableAreRefusedWithoutAHostCall)
{
    // Matching is exact and case-sensitive, and Zoom is known only to the camera receiver. None of
    // these names makes a host call, not even for the stream.
    for (const char* name : {"position", "Zoom", "", "Blur", "Orientation"}) {
        SCOPED_TRACE(name);
        MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
        EXPECT_EQ(parserError([&] { receiver(makeBlock(name, {{"0", "1"}})); }),
                  "MotionDataReceiver: unrecognised parameter.");
    }
    EXPECT_EQ(host.calls().size(), 0u);
}

TEST_F(ReceiverTest, CameraReceiverRefusesNamesOutsideItsTable)
{
    CameraMotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    EXPECT_EQ(parserError([&] { receiver(makeBlock("zoom", {{"0", "1"}})); }),
              "MotionDataReceiver: unrecognised parameter.");
}

// --- Rows

TEST_F(ReceiverTest, BlockWithoutRowsStillAsksForTheStreamAndTheBaseTime)
{
    // With no rows, the stream and base time are still fetched once each, but nothing is inserted.
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver(makeBlock("Rotation", {}));
    EXPECT_EQ(callsInto("AEGP Stream Suite:8"), std::vector<std::string>{"3(7, layer#1, 3 -> stream#1)"});
    EXPECT_EQ(callsInto("AEGP Layer Suite:11"), std::vector<std::string>{"14(layer#1, 1 -> {48, 24})"});
    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3"), std::vector<std::string>{});
}

struct RejectedRowCase {
    const char* name;
    const char* blockName;
    QStringList badRow;
    int32_t stream;
    HostTime base;
    float unitsPerSecond;
    const char* message;
};

void PrintTo(const RejectedRowCase& c, std::ostream* os) { *os << c.name; }

class RejectedRowTest : public ReceiverTest, public ::testing::WithParamInterface<RejectedRowCase> {};

// The good row before the bad one keeps its keyframe; the bad row gets none.
TEST_P(RejectedRowTest, EndsTheBlockKeepingEarlierKeyframes)
{
    const RejectedRowCase& c = GetParam();
    composition().currentTime = c.base;
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver.unitsPerSecond = c.unitsPerSecond;
    // The good row's width follows the stream: four fields for position, two otherwise.
    const QStringList goodRow =
        c.stream == HOST_STREAM_POSITION ? QStringList{"0", "1", "2", "3"} : QStringList{"0", "1"};

    // The bad row is rejected before any keyframe call. The two calls are the first row's insert
    // and value set, and the third row is never reached.
    EXPECT_EQ(parserError([&] { receiver(makeBlock(c.blockName, {goodRow, c.badRow, goodRow})); }), c.message);
    EXPECT_EQ(keyframes(c.stream).size(), 1u);
    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3").size(), 2u);
}

// In the range cases, 2147483647 frames at 1 unit per second on scale 24 is about 5.2e10, and
// -2147483647 * 24 is below the int32 minimum. In the last two cases the frame offset itself fits,
// but adding it to the base overflows: 2147483647 + 1 and -2147483648 - 1.
INSTANTIATE_TEST_SUITE_P(
    Receivers, RejectedRowTest,
    ::testing::Values(
        RejectedRowCase{"one_value_row_with_three_fields", "Rotation", {"1", "2", "3"}, HOST_STREAM_ROTATION,
                        {0, 24}, 24.0f, "MotionDataReceiver: incorrect row format"},
        RejectedRowCase{"position_row_with_three_fields", "Position", {"1", "2", "3"}, HOST_STREAM_POSITION,
                        {0, 24}, 24.0f, "MotionDataReceiver: incorrect row format"},
        RejectedRowCase{"position_row_with_five_fields", "Position", {"1", "2", "3", "4", "5"},
                        HOST_STREAM_POSITION, {0, 24}, 24.0f, "MotionDataReceiver: incorrect row format"},
        RejectedRowCase{"value_that_is_not_a_finite_number", "Rotation", {"1", "nan"}, HOST_STREAM_ROTATION,
                        {0, 24}, 24.0f, "MotionDataReceiver: value is not a finite number"},
        RejectedRowCase{"position_value_that_is_not_a_finite_number", "Position", {"1", "2", "nan", "3"},
                        HOST_STREAM_POSITION, {0, 24}, 24.0f, "MotionDataReceiver: value is not a finite number"},
        RejectedRowCase{"time_beyond_32_bits_before_the_base", "Rotation", {"2147483647", "1"},
                        HOST_STREAM_ROTATION, {0, 24}, 1.0f, "MotionDataReceiver: keyframe time out of range"},
        RejectedRowCase{"time_beyond_32_bits_below_zero", "Rotation", {"-2147483647", "1"}, HOST_STREAM_ROTATION,
                        {0, 24}, 1.0f, "MotionDataReceiver: keyframe time out of range"},
        RejectedRowCase{"base_addition_beyond_32_bits", "Rotation", {"1", "1"}, HOST_STREAM_ROTATION,
                        {2147483647, 1}, 1.0f, "MotionDataReceiver: keyframe time out of range"},
        RejectedRowCase{"base_addition_below_32_bits", "Rotation", {"-1", "1"}, HOST_STREAM_ROTATION,
                        {-2147483647 - 1, 1}, 1.0f, "MotionDataReceiver: keyframe time out of range"}),
    TestSupport::caseName);

TEST_F(ReceiverTest, UnitsPerSecondOfZeroRejectsEveryRowOfTheSection)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    receiver.unitsPerSecond = 0.0f;
    // Frame 0 as well: 0 / 0 is no time either.
    for (const char* frame : {"0", "12"}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(parserError([&] { receiver(makeBlock("Rotation", {{frame, "1"}})); }),
                  "MotionDataReceiver: keyframe time out of range");
    }
    // Neither round reached an insert.
    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3"), std::vector<std::string>{});
}

TEST_F(ReceiverTest, WriterRefusesACountOtherThanOneOrThreeAfterInsertingTheRowsKeyframe)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    // Called directly with two values per row, a count that no block name maps to.
    EXPECT_EQ(parserError([&] { receiver.writeKeyframes({{"0", "1", "2"}}, HOST_STREAM_ROTATION, 2); }),
              "MotionDataReceiver: invalid number of elements");
    // The insert at the row's time 48/24 happens before the count is refused, and no value is set.
    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3"), std::vector<std::string>{"2(stream#1, 0, {48, 24} -> 0)"});
}

TEST_F(ReceiverTest, RowLimitStopsAfterTestingTheWidthOfTheFirstRowBeyondIt)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    // With a limit of 2, only two rows become keyframes. The third row's width is still tested
    // before the loop stops.
    receiver.maxKeyframes = 2;
    // The fourth row is never looked at.
    receiver.writeKeyframes({{"0", "1"}, {"1", "1"}, {"2", "1"}, {"3"}}, HOST_STREAM_ROTATION, 1);
    EXPECT_EQ(keyframes(HOST_STREAM_ROTATION).size(), 2u);

    // A short third row is reported, although it lies beyond the limit.
    EXPECT_EQ(parserError([&] {
                  receiver.writeKeyframes({{"0", "1"}, {"1", "1"}, {"2"}, {"3", "1"}}, HOST_STREAM_ROTATION, 1);
              }),
              "MotionDataReceiver: incorrect row format");
}

// --- Pixel aspect ratio

struct RatioCase {
    const char* name;
    HostRatio ratio;
};

void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class UnusableRatioTest : public ReceiverTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(UnusableRatioTest, RejectsPositionRowsOnlyLeavingNoKeyframe)
{
    // A zero in either part of the ratio refuses position rows before any insert.
    composition().pixelAspectRatio = GetParam().ratio;
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    EXPECT_EQ(parserError([&] { receiver(makeBlock("Position", {{"0", "1", "2", "3"}})); }),
              "MotionDataReceiver: invalid pixel aspect ratio");
    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3"), std::vector<std::string>{});
    EXPECT_EQ(keyframes(HOST_STREAM_POSITION).size(), 0u);

    // The same receiver still accepts scale rows afterwards, because they need no ratio.
    receiver(makeBlock("Scale", {{"0", "1", "2", "3"}}));
    EXPECT_EQ(keyframes(HOST_STREAM_SCALE).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Receivers, UnusableRatioTest,
                         ::testing::Values(RatioCase{"zero_numerator", {0, 1}},
                                           RatioCase{"zero_denominator", {1, 0}}),
                         TestSupport::caseName);

TEST_F(ReceiverTest, PositionRowsNeedAnActiveItemWithARatioAndLeaveNoKeyframeWithout)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    // With no active item, the position row fails before the ratio is asked for.
    host.setActiveItem(nullptr);
    EXPECT_EQ(parserError([&] { receiver(makeBlock("Position", {{"0", "1", "2", "3"}})); }),
              "MotionDataReceiver: no active item for the pixel aspect ratio");

    // A folder has no pixel aspect ratio.
    host.setActiveItem(host.addFolder("Folder"));
    EXPECT_EQ(parserError([&] { receiver(makeBlock("Position", {{"0", "1", "2", "3"}})); }),
              "MotionDataReceiver: invalid pixel aspect ratio");

    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3"), std::vector<std::string>{});
    EXPECT_EQ(keyframes(HOST_STREAM_POSITION).size(), 0u);
}

// --- Host calls that fail: nothing is done with an out-value the host did not give

struct ReceiverFailedCallCase {
    const char* name;
    const char* suite;
    int32_t version;
    int function;
    const char* message;
    std::vector<std::string> keyframeCalls;
    size_t keyframesMade;
};

void PrintTo(const ReceiverFailedCallCase& c, std::ostream* os) { *os << c.name; }

class ReceiverFailedCallTest : public ReceiverTest, public ::testing::WithParamInterface<ReceiverFailedCallCase> {};

TEST_P(ReceiverFailedCallTest, EndsTheBlock)
{
    const ReceiverFailedCallCase& c = GetParam();
    // Only that one function of that suite version fails. Every other call goes through.
    host.failFunction(c.suite, c.version, c.function);
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    EXPECT_EQ(parserError([&] { receiver(makeBlock("Position", {{"0", "1", "2", "3"}, {"1", "1", "2", "3"}})); }),
              c.message);
    EXPECT_EQ(callsInto("AEGP Keyframe Suite:3"), c.keyframeCalls);
    EXPECT_EQ(keyframes(HOST_STREAM_POSITION).size(), c.keyframesMade);
}

// Which function fails decides how far the block gets. A failed stream call (3) or current time
// call (14) stops it before any row. A failed active item call (2) or ratio call (17) stops it at
// the first row before its insert. A failed insert (keyframe 2) is logged with no returned index.
// A failed value set (5) leaves the inserted keyframe, with X = 1 / 0.9 = 1.1111111111111112, but
// the second row is never written.
INSTANTIATE_TEST_SUITE_P(
    Receivers, ReceiverFailedCallTest,
    ::testing::Values(
        ReceiverFailedCallCase{"stream", "AEGP Stream Suite", 8, 3, "MotionDataReceiver: the host gave no stream for the block",
                       {}, 0},
        ReceiverFailedCallCase{"current_time", "AEGP Layer Suite", 11, 14,
                       "MotionDataReceiver: the host gave no current time for the layer", {}, 0},
        ReceiverFailedCallCase{"keyframe_insert", "AEGP Keyframe Suite", 3, 2,
                       "MotionDataReceiver: the host did not insert the keyframe", {"2(stream#1, 0, {48, 24})"}, 0},
        ReceiverFailedCallCase{"active_item", "AEGP Item Suite", 10, 2,
                       "MotionDataReceiver: no active item for the pixel aspect ratio", {}, 0},
        ReceiverFailedCallCase{"pixel_aspect_ratio", "AEGP Item Suite", 10, 17,
                       "MotionDataReceiver: invalid pixel aspect ratio", {}, 0},
        // The host keeps the keyframe it inserted, but the block ends: no further row is written.
        ReceiverFailedCallCase{"keyframe_value", "AEGP Keyframe Suite", 3, 5,
                       "MotionDataReceiver: the host did not set the keyframe value",
                       {"2(stream#1, 0, {48, 24} -> 0)", "5(stream#1, 0, (1.1111111111111112, 2, 3))"}, 1}),
    TestSupport::caseName);

// --- Header receiver, asserter and the suite cache

TEST_F(ReceiverTest, HeaderReceiverKeepsTheHeaderAndHandsOnItsUnitsPerSecond)
{
    MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    AEKeyframeHeaderReceiver headerReceiver(&receiver);
    // Before any header, the header receiver holds zeros and the data receiver stays at 1 unit per
    // second.
    EXPECT_EQ(headerReceiver.header.unitsPerSecond, 0.0f);
    EXPECT_EQ(headerReceiver.header.sourceWidth, 0u);
    EXPECT_EQ(receiver.unitsPerSecond, 1.0f);

    const PluginUtil::KeyframeHeader header{25.0f, 1920, 1080, 1.5, 2.0};
    // The header is kept whole, and its units per second is passed on to the data receiver.
    headerReceiver(header);
    EXPECT_EQ(receiver.unitsPerSecond, 25.0f);
    EXPECT_EQ(headerReceiver.header.unitsPerSecond, 25.0f);
    EXPECT_EQ(headerReceiver.header.sourceWidth, 1920u);
    EXPECT_EQ(headerReceiver.header.sourceHeight, 1080u);
    EXPECT_EQ(headerReceiver.header.sourcePixelAspectRatio, 1.5);
    EXPECT_EQ(headerReceiver.header.compPixelAspectRatio, 2.0);
}

TEST(BooleanValueAsserterTest, PassesOnlyTheExpectedEndState)
{
    for (bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        // Accepts only the value given at construction. The other value throws a ParserException.
        const BooleanValueAsserter asserter(expected);
        EXPECT_EQ(parserError([&] { asserter(expected); }), std::nullopt);
        EXPECT_EQ(parserError([&] { asserter(!expected); }), "BooleanValueAsserter: incorrect value.");
    }
}

TEST_F(ReceiverTest, ReceiverReleasesExactlyWhatItAcquiredAndLeavesTheCommandsCacheAlone)
{
    // The command cache acquires the stream suite first, so the receiver's own acquire can be told
    // apart by the count.
    commandSuites->streamSuite8();
    const int commandStreamAcquires = host.acquireCount("AEGP Stream Suite", 8);
    {
        MotionDataReceiver receiver(layer, *commandSuites, testPluginId);
        receiver(makeBlock("Position", {{"0", "1", "2", "3"}}));
        receiver(makeBlock("Rotation", {{"0", "1"}}));
        // One acquire per suite across both blocks, because the receiver reuses what it acquired
        // for the first block.
        EXPECT_EQ(host.acquireCount("AEGP Keyframe Suite", 3), 1);
        EXPECT_EQ(host.acquireCount("AEGP Item Suite", 10), 1);
        // The receiver acquires its own stream suite even though the command cache already holds
        // one.
        EXPECT_EQ(host.acquireCount("AEGP Stream Suite", 8), commandStreamAcquires + 1);
    }
    for (const auto& suite : {std::make_pair("AEGP Keyframe Suite", 3), std::make_pair("AEGP Item Suite", 10),
                              std::make_pair("AEGP Layer Suite", 11)}) {
        SCOPED_TRACE(suite.first);
        EXPECT_EQ(host.releaseCount(suite.first, suite.second), 1);
    }
    // One stream suite release only: the receiver's own.
    EXPECT_EQ(host.releaseCount("AEGP Stream Suite", 8), 1);
    std::vector<std::string> held = host.heldSuites();
    std::sort(held.begin(), held.end());
    // The command cache keeps its comp and stream suites until TearDown resets it.
    EXPECT_EQ(held, (std::vector<std::string>{"AEGP Comp Suite:14", "AEGP Stream Suite:8"}));
}

// One section through the parser, as the paste command wires it.
TEST_F(ReceiverTest, SectionThroughTheParserWritesEveryBlockAtTheSectionsRate)
{
    // The section runs at 12 units per second, which the header receiver passes on before the
    // blocks. The second position row gives 48 + 12 / 12 * 24 = 72 and X = 9 / 0.9 = 10. The
    // rotation row at frame 6 gives 48 + 6 / 12 * 24 = 60.
    QString text = QString::fromStdString(
        Track::section(Track::block("Transform\tPosition", "X pixels\tY pixels\tZ pixels",
                                    {"0\t720\t540\t0", "12\t9\t1\t2"}) +
                           Track::block("Transform\tRotation", "degrees", {"6\t45"}),
                       "1920", "12") +
        "\r\n");
    QTextStream stream(&text);
    CameraMotionDataReceiver receiver(layer, *commandSuites, testPluginId);
    AEKeyframeHeaderReceiver headerReceiver(&receiver);
    // boost::ref hands the parser references, so it writes into these two receivers rather than
    // into copies of them.
    PluginUtil::AEEffectParser parser(stream, boost::ref(headerReceiver), boost::ref(receiver),
                                      BooleanValueAsserter(false));
    parser.parse();

    EXPECT_EQ(headerReceiver.header.sourceWidth, 1920u);
    const std::vector<HostSim::Keyframe> positions = keyframes(HOST_STREAM_POSITION);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[1].time.value, 72);
    EXPECT_EQ(positions[1].value, (std::vector<double>{10.0, 1.0, 2.0}));
    const std::vector<HostSim::Keyframe> rotations = keyframes(HOST_STREAM_ROTATION);
    ASSERT_EQ(rotations.size(), 1u);
    EXPECT_EQ(rotations[0].time.value, 60);
    EXPECT_EQ(rotations[0].value, std::vector<double>{45.0});
}

} // namespace
} // namespace ImportTests
