#include "tests/parser/ParserTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ParserTest;

using TestSupport::caseName;

// Converts expected UTF-8 literals to a QStringList; an empty vector gives an empty list.
QStringList toList(const std::vector<const char*>& fields)
{
    QStringList list;
    for (const char* field : fields)
        list.append(QString::fromUtf8(field));
    return list;
}

// One block between a well-formed head and the end line.
struct BlockCase {
    const char* name;
    const char* blockText;
    bool valid;
    // Null pointers stand for null strings: the field must keep its default.
    const char* effectName;
    // Expected index, which is 0 when the first line gives no number.
    int32_t index;
    const char* parameter;
    // Expected column fields. The column line's first field must be "Frame", with or without a
    // leading tab, and it may stand alone.
    std::vector<const char*> columns;
    // One inner vector per value line. Rows end at an empty line or a line of tabs only; any other
    // line is a row, even a single field or blanks alone.
    std::vector<std::vector<const char*>> rows;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

// A null expected pointer requires a null QString, so an empty name, such as the one " #3" gives,
// still differs from an untouched default.
void expectNullOr(const char* expected, const QString& actual)
{
    if (expected)
        EXPECT_EQ(QString::fromUtf8(expected), actual);
    else
        EXPECT_TRUE(actual.isNull()) << actual.toStdString();
}

class PropertyBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(PropertyBlockTest, isReadIntoOneFreshBlock)
{
    const BlockCase& c = GetParam();
    // Joined as a std::string because blockText is not a literal and cannot be spliced with the
    // macros.
    const std::string text = std::string(SECTION_HEAD) + c.blockText + SECTION_END;
    const SectionRun run = parseSection(text.c_str());
    ASSERT_FALSE(run.error.has_value()) << run.error->what() << " at line " << run.error->lineNumber;
    // One block and one end callback with true show that the terminator closed the block and that
    // the section reached its end line.
    ASSERT_EQ(1u, run.blocks.size());
    EXPECT_EQ(std::vector<bool>{true}, run.endStates);

    const PluginUtil::KeyframeBlock& block = run.blocks.front();
    EXPECT_EQ(c.valid, block.effectName.valid);
    expectNullOr(c.effectName, block.effectName.name);
    EXPECT_EQ(c.index, block.effectName.index);
    expectNullOr(c.parameter, block.effectName.parameter);
    EXPECT_EQ(toList(c.columns), block.columns);
    QList<QStringList> rows;
    for (const auto& row : c.rows)
        rows.append(toList(row));
    EXPECT_EQ(rows, block.rows);
}

// "Transform" or "Camera Options" with one more field gives that field as both name and parameter,
// with index 0. "Effects" with two more fields splits the first at " #": "Blur #2" gives name
// "Blur", index 2 and the third field as parameter. A missing or non-numeric number keeps only the
// name and leaves valid false. No hash mark, two hash marks, an empty line or a line of tabs leave
// every default. Fields split on tabs and empty ones are dropped, so leading and trailing tabs
// vanish while inner blanks stay.
INSTANTIATE_TEST_SUITE_P(Table, PropertyBlockTest, testing::Values(
    BlockCase{"TransformNamesPropertyTwice",
              "Transform\tPosition\n\tFrame\tX pixels\tY pixels\tZ pixels\t\n\t0\t960\t540\t0\t\n\t12\t970\t541\t0\t\n\n",
              true, "Position", 0, "Position", {"Frame", "X pixels", "Y pixels", "Z pixels"},
              {{"0", "960", "540", "0"}, {"12", "970", "541", "0"}}},
    BlockCase{"BlanksStayInsideFields", "Transform\tX Rotation\n\tFrame\tdegrees\n\t0\t-45.5\n\n", true, "X Rotation",
              0, "X Rotation", {"Frame", "degrees"}, {{"0", "-45.5"}}},
    BlockCase{"CameraOptionsNamesPropertyTwice", "Camera Options\tZoom\n\tFrame\tpixels\n\t0\t1600\n\n", true, "Zoom",
              0, "Zoom", {"Frame", "pixels"}, {{"0", "1600"}}},
    BlockCase{"EffectsGivesNameIndexAndParameter", "Effects\tBlur #2\tBlurriness\n\tFrame\tpixels\n\t3\t10\n\n", true,
              "Blur", 2, "Blurriness", {"Frame", "pixels"}, {{"3", "10"}}},
    // White space after the number is skipped as for every integer, U+00A0 included.
    BlockCase{"EffectsNumberFollowedByNoBreakSpace", "Effects\tBlur #2\xC2\xA0\tBlurriness\n\tFrame\tpixels\n\n", true,
              "Blur", 2, "Blurriness", {"Frame", "pixels"}, {}},
    BlockCase{"EffectsWithNothingBeforeHashMark", "Effects\t #3\tAmount\n\tFrame\tpercent\n\n", true, "", 3,
              "Amount", {"Frame", "percent"}, {}},
    BlockCase{"EffectsWithoutNumberKeepsNameOnly", "Effects\tBlur #\tBlurriness\n\tFrame\tpixels\n\n", false, "Blur", 0,
              nullptr, {"Frame", "pixels"}, {}},
    BlockCase{"EffectsWithLettersAsNumberKeepsNameOnly", "Effects\tBlur #two\tBlurriness\n\tFrame\tpixels\n\n", false,
              "Blur", 0, nullptr, {"Frame", "pixels"}, {}},
    BlockCase{"EffectsWithoutHashMarkKeepsDefaults", "Effects\tBlur\tBlurriness\n\tFrame\tpixels\n\n", false, nullptr,
              0, nullptr, {"Frame", "pixels"}, {}},
    BlockCase{"EffectsWithTwoHashMarksKeepsDefaults", "Effects\tBlur #1 #2\tBlurriness\n\tFrame\tpixels\n\n", false,
              nullptr, 0, nullptr, {"Frame", "pixels"}, {}},
    BlockCase{"EmptyFirstLineGivesDefaults", "\n\tFrame\tX pixels\n\t0\t1\n\n", false, nullptr, 0, nullptr,
              {"Frame", "X pixels"}, {{"0", "1"}}},
    BlockCase{"FirstLineOfTabsGivesDefaults", "\t\t\n\tFrame\tX pixels\n\t0\t1\n\n", false, nullptr, 0, nullptr,
              {"Frame", "X pixels"}, {{"0", "1"}}},
    BlockCase{"ColumnLineWithoutLeadingTab", "Transform\tRotation\nFrame\tdegrees\n\t0\t90\n\n", true, "Rotation", 0,
              "Rotation", {"Frame", "degrees"}, {{"0", "90"}}},
    BlockCase{"ColumnLineOfFrameAlone", "Transform\tRotation\n\tFrame\n\t0\t90\n\n", true, "Rotation", 0, "Rotation",
              {"Frame"}, {{"0", "90"}}},
    BlockCase{"TerminatorRightAfterColumnLineMeansNoRows", "Transform\tRotation\n\tFrame\tdegrees\n\n", true,
              "Rotation", 0, "Rotation", {"Frame", "degrees"}, {}},
    BlockCase{"LineOfTabsEndsTheRows", "Transform\tRotation\n\tFrame\tdegrees\n\t0\t90\n\t\t\t\n", true, "Rotation", 0,
              "Rotation", {"Frame", "degrees"}, {{"0", "90"}}},
    BlockCase{"LineOfBlanksIsARow", "Transform\tRotation\n\tFrame\tdegrees\n\t0\t90\n   \n\n", true, "Rotation", 0,
              "Rotation", {"Frame", "degrees"}, {{"0", "90"}, {"   "}}},
    BlockCase{"RowsAreTakenWhateverTheirWidth", "Transform\tRotation\n\tFrame\tdegrees\n5\n\t1\t2\t3\t4\t5\n\n", true,
              "Rotation", 0, "Rotation", {"Frame", "degrees"}, {{"5"}, {"1", "2", "3", "4", "5"}}},
    BlockCase{"RowsWithCrLfAndMixedLineEnds", "Transform\tRotation\r\n\tFrame\tdegrees\n\t0\t90\r\n\t1\t91\n\r\n",
              true, "Rotation", 0, "Rotation", {"Frame", "degrees"}, {{"0", "90"}, {"1", "91"}}}), caseName);

class PropertyBlockFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(PropertyBlockFailureTest, isRejectedAtTheRightLine)
{
    expectFailure(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, PropertyBlockFailureTest, testing::Values(
    FailureCase{"EndLineWithTrailingBlankIsNoEndLine", SECTION_HEAD "End of Keyframe Data \n",
                "Can't parse effect name", 10, "End of Keyframe Data ", 1, 0},
    FailureCase{"EndLineWithSecondFieldIsNoEndLine", SECTION_HEAD "End of Keyframe Data\tnow\n",
                "Can't parse effect name", 10, "End of Keyframe Data\tnow", 1, 0},
    FailureCase{"TransformInLowerCase", SECTION_HEAD "transform\tPosition\n\tFrame\tX\n\n" SECTION_END,
                "Can't parse effect name", 10, "transform\tPosition", 1, 0},
    FailureCase{"TransformWithThreeFields", SECTION_HEAD "Transform\tPosition\tX\n\tFrame\tX\n\n" SECTION_END,
                "Can't parse effect name", 10, "Transform\tPosition\tX", 1, 0},
    FailureCase{"EffectsWithTwoFields", SECTION_HEAD "Effects\tBlur #1\n\tFrame\tX\n\n" SECTION_END,
                "Can't parse effect name", 10, "Effects\tBlur #1", 1, 0},
    FailureCase{"EffectsWithEightFields",
                SECTION_HEAD "Effects\tPuppet #2\tarap #3\tMesh\tMesh #1\tDeform\tPin #1\tPosition\n" SECTION_END,
                "Can't parse effect name", 10, "Effects\tPuppet #2\tarap #3\tMesh\tMesh #1\tDeform\tPin #1\tPosition", 1,
                0},
    FailureCase{"SingleFieldOtherThanEndLine", SECTION_HEAD "Layer\n" POSITION_BLOCK SECTION_END,
                "Can't parse effect name", 10, "Layer", 1, 0},
    FailureCase{"ColumnLineLedByLowerCaseFrame", SECTION_HEAD "Transform\tPosition\n\tframe\tX pixels\n\n" SECTION_END,
                "Can't parse effect description", 11, "\tframe\tX pixels", 1, 0},
    FailureCase{"ColumnLineEmpty", SECTION_HEAD "Transform\tPosition\n\n\t0\t1\n\n" SECTION_END,
                "Can't parse effect description", 11, "", 1, 0},
    FailureCase{"ExtraEmptyLineBetweenBlocks",
                SECTION_HEAD POSITION_BLOCK "\nTransform\tScale\n\tFrame\tX percent\n\n" SECTION_END,
                "Can't parse effect description", 15, "Transform\tScale", 1, 1},
    FailureCase{"ExtraEmptyLineBeforeEndLine", SECTION_HEAD POSITION_BLOCK "\n" SECTION_END,
                "Can't parse effect description", 15, "End of Keyframe Data", 1, 1},
    FailureCase{"MissingFirstLineTakesColumnLineAsFirstLine",
                SECTION_HEAD POSITION_BLOCK "\tFrame\tX percent\n\t0\t100\n\n" SECTION_END, "Can't parse effect name",
                14, "\tFrame\tX percent", 1, 1},
    // Row lines and the terminator count: the bad block's first line is line 16.
    FailureCase{"EveryRowAndTerminatorCounts",
                SECTION_HEAD "Transform\tRotation\n\tFrame\tdegrees\n\t0\t1\n\t1\t2\n\t2\t3\n\t\nLayer\n" SECTION_END,
                "Can't parse effect name", 16, "Layer", 1, 1},
    // The block at the end is delivered; the next first line and column line are reads at the end.
    FailureCase{"TextEndingInsideTheRowsDeliversTheBlock", SECTION_HEAD "Transform\tRotation\n\tFrame\tdegrees\n\t0\t90",
                "Can't parse effect description", 15, "", 1, 1}), caseName);

// The second block's empty first line must leave every default even right after a valid "Effects"
// block. Its terminator follows the column line directly, so its rows stay empty.
TEST(PropertyBlock, everyBlockStartsFresh)
{
    const SectionRun run = parseSection(SECTION_HEAD "Effects\tBlur #2\tBlurriness\n\tFrame\tpixels\n\t0\t5\n\n"
                                                     "\n\tFrame\tdegrees\n\n" SECTION_END);
    ASSERT_FALSE(run.error.has_value()) << run.error->what();
    ASSERT_EQ(2u, run.blocks.size());
    EXPECT_TRUE(run.blocks[0].effectName.valid);
    const PluginUtil::KeyframeBlock& second = run.blocks[1];
    EXPECT_FALSE(second.effectName.valid);
    EXPECT_TRUE(second.effectName.name.isNull());
    EXPECT_EQ(0, second.effectName.index);
    EXPECT_TRUE(second.effectName.parameter.isNull());
    EXPECT_EQ(QStringList({"Frame", "degrees"}), second.columns);
    EXPECT_TRUE(second.rows.isEmpty());
}

} // namespace
