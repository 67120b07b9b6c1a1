/*
 * Checks the keyframe-data section parser against text read from a QTextStream: a fixed first
 * line, one empty line, five tab-separated name/value lines, two empty lines, keyframe blocks and
 * an end line. Table-driven suites pair malformed input with the exact message, 1-based line
 * number and line text the parser must report. Single tests follow what the header, block and end
 * callbacks receive, and where the stream is left afterwards. The parseSection helper gathers
 * headers, blocks, end states and an optional error into a SectionRun, and the named-value readers
 * are also tested on their own, with and without an error callback.
 */
#include "tests/parser/ParserTestSupport.h"
#include "tests/support/CaseName.h"

#include "pluginutil/AEEffectParser.h"

#include <QIODevice>

#include <boost/ref.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ParserTest;
using PluginUtil::AEEffectParser;
using PluginUtil::KeyframeBlock;
using PluginUtil::KeyframeHeader;

using TestSupport::caseName;

// Section head and parse loop: every way the head and the section as a whole can be rejected.
class SectionHeadFailureTest : public testing::TestWithParam<FailureCase> {};

// The whole table row goes to expectFailure from ParserTestSupport, and the checks live there.
TEST_P(SectionHeadFailureTest, isRejectedAtTheRightLine)
{
    expectFailure(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, SectionHeadFailureTest, testing::Values(
    FailureCase{"EmptyTextHasNoHeader", "", "Can't find header in text", 1, "", 0, 0},
    FailureCase{"FirstLineWithTrailingBlank", "Adobe After Effects 6.0 Keyframe Data \n\n" SECTION_VALUES,
                "Can't find header in text", 1, "Adobe After Effects 6.0 Keyframe Data ", 0, 0},
    FailureCase{"FirstLineInOtherCase", "adobe after effects 6.0 keyframe data\n\n" SECTION_VALUES,
                "Can't find header in text", 1, "adobe after effects 6.0 keyframe data", 0, 0},
    FailureCase{"FirstLineWithTextInFront", "\tAdobe After Effects 6.0 Keyframe Data\n\n" SECTION_VALUES,
                "Can't find header in text", 1, "\tAdobe After Effects 6.0 Keyframe Data", 0, 0},
    FailureCase{"FirstLineOfAnotherVersion", "Adobe After Effects 8.0 Keyframe Data\n\n" SECTION_VALUES,
                "Can't find header in text", 1, "Adobe After Effects 8.0 Keyframe Data", 0, 0},
    FailureCase{"OnlyTheCarriageReturnBeforeLineFeedIsDropped",
                "Adobe After Effects 6.0 Keyframe Data\r\r\n\n" SECTION_VALUES, "Can't find header in text", 1,
                "Adobe After Effects 6.0 Keyframe Data\r", 0, 0},
    FailureCase{"FailingLineTextIsUtf8", "Adobe After Effects 6.0 Keyframe Data \xC3\xBC\xE2\x80\x93\n",
                "Can't find header in text", 1, "Adobe After Effects 6.0 Keyframe Data \xC3\xBC\xE2\x80\x93", 0, 0},
    FailureCase{"TextOfOnlyTheFirstLineEndsAtUnitsLine", SECTION_FIRST_LINE,
                "Failed to parse the name Units Per Second", 3, "", 0, 0},
    FailureCase{"BlankOnLineTwo", SECTION_FIRST_LINE " \n" SECTION_VALUES "\n\n" SECTION_END,
                "Failed to skip empty line", 2, " ", 0, 0},
    FailureCase{"BlankInsteadOfTabInUnitsLine", SECTION_FIRST_LINE "\nUnits Per Second 29.97\n",
                "Failed to parse the name Units Per Second", 3, "Units Per Second 29.97", 0, 0},
    FailureCase{"ThreeFieldsInUnitsLine", SECTION_FIRST_LINE "\nUnits Per Second\t29.97\t1\n",
                "Failed to parse the name Units Per Second", 3, "Units Per Second\t29.97\t1", 0, 0},
    FailureCase{"UnitsNameInLowerCase", SECTION_FIRST_LINE "\nunits per second\t29.97\n",
                "Failed to parse the name Units Per Second", 3, "units per second\t29.97", 0, 0},
    FailureCase{"LettersAsUnitsValue", SECTION_FIRST_LINE "\nUnits Per Second\tfast\n",
                "Failed to parse value for Units Per Second", 3, "Units Per Second\tfast", 0, 0},
    FailureCase{"UnitsBeyondFloatRange", SECTION_FIRST_LINE "\nUnits Per Second\t1e39\n",
                "Failed to parse value for Units Per Second", 3, "Units Per Second\t1e39", 0, 0},
    FailureCase{"SourceWidthTakesIntegersOnly", SECTION_FIRST_LINE "\nUnits Per Second\t24\nSource Width\t1920.5\n",
                "Failed to parse value for Source Width", 4, "Source Width\t1920.5", 0, 0},
    FailureCase{"SourceWidthLineMissing",
                SECTION_FIRST_LINE "\nUnits Per Second\t24\nSource Height\t1080\nSource Pixel Aspect Ratio\t1\n",
                "Failed to parse the name Source Width", 4, "Source Height\t1080", 0, 0},
    FailureCase{"NegativeSourceHeight",
                SECTION_FIRST_LINE "\nUnits Per Second\t24\nSource Width\t1920\nSource Height\t-1080\n",
                "Failed to parse value for Source Height", 5, "Source Height\t-1080", 0, 0},
    FailureCase{"SourceRatioOfLetters",
                SECTION_FIRST_LINE "\nUnits Per Second\t24\nSource Width\t1920\nSource Height\t1080\n"
                                   "Source Pixel Aspect Ratio\tsquare\n",
                "Failed to parse value for Source Pixel Aspect Ratio", 6, "Source Pixel Aspect Ratio\tsquare", 0, 0},
    FailureCase{"CompRatioBeyondDoubleRange",
                SECTION_FIRST_LINE "\nUnits Per Second\t24\nSource Width\t1920\nSource Height\t1080\n"
                                   "Source Pixel Aspect Ratio\t1\nComp Pixel Aspect Ratio\t1e400\n",
                "Failed to parse value for Comp Pixel Aspect Ratio", 7, "Comp Pixel Aspect Ratio\t1e400", 0, 0},
    FailureCase{"BlankOnLineEight", SECTION_FIRST_LINE "\n" SECTION_VALUES " \n\n" SECTION_END,
                "Failed to skip empty line", 8, " ", 0, 0},
    FailureCase{"TabOnLineNine", SECTION_FIRST_LINE "\n" SECTION_VALUES "\n\t\n" SECTION_END,
                "Failed to skip empty line", 9, "\t", 0, 0},
    FailureCase{"OnlyOneEmptyLineAfterTheValues", SECTION_FIRST_LINE "\n" SECTION_VALUES "\n" POSITION_BLOCK SECTION_END,
                "Failed to skip empty line", 9, "Transform\tPosition", 0, 0},
    // Lines 8 and 9 pass as empty at the end; line 10 is a first line without fields.
    FailureCase{"TextEndingAfterTheValuesStillDeliversTheHeader", SECTION_FIRST_LINE "\n" SECTION_VALUES,
                "Can't parse effect description", 11, "", 1, 0},
    FailureCase{"ThirdEmptyLineIsTakenAsABlocksFirstLine", SECTION_HEAD "\n" POSITION_BLOCK SECTION_END,
                "Can't parse effect description", 11, "Transform\tPosition", 1, 0},
    FailureCase{"SectionWithoutEndLine", SECTION_HEAD POSITION_BLOCK, "Can't parse effect description", 15, "", 1,
                1}), caseName);

TEST(AEEffectParser, deliversTheHeaderValuesInTextOrder)
{
    // The value lines carry a leading tab, which the parser accepts because empty fields are
    // dropped.
    const SectionRun run = parseSection(SECTION_FIRST_LINE "\n"
                                        "\tUnits Per Second\t29.97\n"
                                        "\tSource Width\t1280\n"
                                        "\tSource Height\t4294967295\n"
                                        "\tSource Pixel Aspect Ratio\t0.9\n"
                                        "\tComp Pixel Aspect Ratio\t1.0925\n"
                                        "\n\n" SECTION_END);
    ASSERT_FALSE(run.error.has_value()) << run.error->what();
    ASSERT_EQ(1u, run.headers.size());
    const KeyframeHeader& header = run.headers.front();
    // Exact float equality holds because the parser stores a float, so "29.97" rounds to the same
    // float as the 29.97f literal.
    EXPECT_EQ(29.97f, header.unitsPerSecond);
    EXPECT_EQ(1280u, header.sourceWidth);
    // 4294967295 is the largest 32-bit unsigned value, so the height keeps the full range without
    // wrapping.
    EXPECT_EQ(4294967295u, header.sourceHeight);
    // Ratios stay in double precision.
    EXPECT_EQ(0.9, header.sourcePixelAspectRatio);
    EXPECT_EQ(1.0925, header.compPixelAspectRatio);
}

// One form of the Units Per Second line, including its own line end; the rest of the section is
// fixed around it.
struct UnitsLineCase {
    const char* name;
    const char* line;
};

// GoogleTest prints a parameter through PrintTo, so failure output and test names show only the
// case name.
void PrintTo(const UnitsLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnitsLineTest : public testing::TestWithParam<UnitsLineCase> {};

TEST_P(UnitsLineTest, emptyFieldsAreDropped)
{
    // Only the units line varies. Every form must still yield exactly the two fields name and
    // 29.97.
    const std::string text = std::string(SECTION_FIRST_LINE "\n") + GetParam().line
                             + "\tSource Width\t1920\n\tSource Height\t1080\n\tSource Pixel Aspect Ratio\t1\n"
                               "\tComp Pixel Aspect Ratio\t1\n\n\n" SECTION_END;
    const SectionRun run = parseSection(text.c_str());
    ASSERT_FALSE(run.error.has_value()) << run.error->what();
    ASSERT_EQ(1u, run.headers.size());
    EXPECT_EQ(29.97f, run.headers.front().unitsPerSecond);
}

// A leading tab, doubled or trailing tabs produce empty fields that are discarded, and "\r\n"
// loses its "\r", so all four lines parse alike.
INSTANTIATE_TEST_SUITE_P(Table, UnitsLineTest, testing::Values(
    UnitsLineCase{"NoLeadingTab", "Units Per Second\t29.97\n"},
    UnitsLineCase{"TwoTabsBeforeValueAndOneAfter", "Units Per Second\t\t29.97\t\n"},
    UnitsLineCase{"LeadingTab", "\tUnits Per Second\t29.97\n"},
    UnitsLineCase{"CrLfLineEnd", "Units Per Second\t29.97\r\n"}), caseName);

struct EndStateCase {
    const char* name;
    const char* text;
    // Number of blocks the block callback must receive before the end line.
    size_t blocks;
    // The value the end callback must get: true only when nothing at all follows the end line.
    bool atEnd;
    // What the stream gives next, null when nothing follows.
    const char* nextLine;
};

void PrintTo(const EndStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndStateTest : public testing::TestWithParam<EndStateCase> {};

TEST_P(EndStateTest, endCallbackTellsWhetherTextFollowsAndStreamStandsBehindEndLine)
{
    const EndStateCase& c = GetParam();
    // The stream reads a local QString, so after parsing the test can read on and see exactly
    // where the parser stopped.
    QString text = QString::fromUtf8(c.text);
    QTextStream stream(&text, QIODevice::ReadOnly);
    const SectionRun run = parseSection(stream);
    ASSERT_FALSE(run.error.has_value()) << run.error->what();
    EXPECT_EQ(1u, run.headers.size());
    EXPECT_EQ(c.blocks, run.blocks.size());
    // One element means the end callback ran exactly once for the section.
    EXPECT_EQ(std::vector<bool>{c.atEnd}, run.endStates);
    // QTextStream::readLine returns a null QString at end of stream but an empty non-null one for
    // an empty line, which tells "nothing follows" from "an empty line follows".
    const QString next = stream.readLine();
    if (c.nextLine)
        EXPECT_EQ(QString::fromUtf8(c.nextLine), next);
    else
        EXPECT_TRUE(next.isNull()) << next.toStdString();
}

// The end line is recognised with a line feed, with CRLF, with no line end, or with surrounding
// tabs. It can stand directly after the head with no blocks. A single following "\n" already
// counts as text, so atEnd is false and readLine returns "".
INSTANTIATE_TEST_SUITE_P(Table, EndStateTest, testing::Values(
    EndStateCase{"EndLineWithLineFeedEndsTheText", SECTION_HEAD POSITION_BLOCK "End of Keyframe Data\n", 1, true,
                 nullptr},
    EndStateCase{"EndLineWithCrLfEndsTheText", SECTION_HEAD POSITION_BLOCK "End of Keyframe Data\r\n", 1, true,
                 nullptr},
    EndStateCase{"EndLineWithoutLineEndEndsTheText", SECTION_HEAD POSITION_BLOCK "End of Keyframe Data", 1, true,
                 nullptr},
    EndStateCase{"EndLineWithTabsAroundIsTheEndLine", SECTION_HEAD POSITION_BLOCK "\tEnd of Keyframe Data\t\n", 1,
                 true, nullptr},
    EndStateCase{"EndLineAsLineTenMeansNoBlocks", SECTION_HEAD SECTION_END, 0, true, nullptr},
    EndStateCase{"EmptyLineAfterEndLineIsText", SECTION_HEAD SECTION_END "\n", 0, false, ""},
    EndStateCase{"NextSectionAfterEndLineIsText", SECTION_HEAD SECTION_END SECTION_HEAD, 0, false,
                 "Adobe After Effects 6.0 Keyframe Data"},
    EndStateCase{"WholeSectionWithCrLfLineEnds",
                 "Adobe After Effects 6.0 Keyframe Data\r\n\r\n\tUnits Per Second\t24\r\n\tSource Width\t1920\r\n"
                 "\tSource Height\t1080\r\n\tSource Pixel Aspect Ratio\t1\r\n\tComp Pixel Aspect Ratio\t1\r\n\r\n\r\n"
                 "Transform\tRotation\r\n\tFrame\tdegrees\t\r\n\t0\t90\t\r\n\r\nEnd of Keyframe Data\r\n",
                 1, true, nullptr}), caseName);

// Empty callbacks must not change which text is accepted or rejected, nor where the stream stops.
TEST(AEEffectParser, withoutCallbacksReadsAndRejectsTheSameText)
{
    const auto parseWithoutCallbacks = [](const char* utf8) {
        QString text = QString::fromUtf8(utf8);
        QTextStream stream(&text, QIODevice::ReadOnly);
        // Default-constructed callbacks are empty. Parsing still runs through the whole section
        // with them.
        AEEffectParser(stream, PluginUtil::HeaderCallback(), PluginUtil::BlockCallback(), PluginUtil::EndCallback())
            .parse();
        // After a successful parse, the stream stands right behind the end line, so this returns
        // "next".
        return stream.readLine();
    };
    EXPECT_EQ(QString("next"), parseWithoutCallbacks(SECTION_HEAD POSITION_BLOCK SECTION_END "next\n"));
    try {
        // "Layer" stands where a block's first line or the end line is expected. With a single
        // field it fails as an effect name.
        parseWithoutCallbacks(SECTION_HEAD POSITION_BLOCK "Layer\n");
        FAIL() << "the section was accepted";
    } catch (const PluginUtil::ParserException& error) {
        EXPECT_STREQ("Can't parse effect name", error.what());
        EXPECT_EQ(14, error.lineNumber);
        EXPECT_EQ("Layer", error.lineText);
    }
}

// A copyable counter, so the test can tell whether the parser calls the caller's object or its own
// copy.
struct CountingReceiver {
    int blocks = 0;
    void operator()(const KeyframeBlock&) { ++blocks; }
};

// The first parse stops after the first section's end line, having delivered its two blocks. The
// second parse continues on the same stream with the second section.
TEST(AEEffectParser, receiverPassedByReferenceKeepsItsStateAndOneByValueIsCopied)
{
    QString text = QString::fromUtf8(SECTION_HEAD POSITION_BLOCK POSITION_BLOCK SECTION_END SECTION_HEAD
                                         POSITION_BLOCK SECTION_END);
    QTextStream stream(&text, QIODevice::ReadOnly);
    CountingReceiver shared;
    // boost::ref makes the parser call the caller's object, so shared.blocks reaches 2.
    AEEffectParser(stream, PluginUtil::HeaderCallback(), boost::ref(shared), PluginUtil::EndCallback()).parse();
    EXPECT_EQ(2, shared.blocks);

    CountingReceiver copied;
    // Passed by value, the one block of the second section is counted in the parser's copy, so the
    // caller's copy stays 0.
    AEEffectParser(stream, PluginUtil::HeaderCallback(), copied, PluginUtil::EndCallback()).parse();
    EXPECT_EQ(0, copied.blocks);
}

// Besides line counting, this checks that the end state reflects whether another section follows.
TEST(AEEffectParser, twoSectionsOnOneStreamEachCountFromTheirFirstLine)
{
    QString text = QString::fromUtf8(SECTION_HEAD POSITION_BLOCK SECTION_END
                                     "Adobe After Effects 6.0 Keyframe Data\n"
                                     "\n"
                                     "\tUnits Per Second\t25\n"
                                     "\tSource Width\t1280\n"
                                     "\tSource Height\t720\n"
                                     "\tSource Pixel Aspect Ratio\t1\n"
                                     "\tComp Pixel Aspect Ratio\t1\n"
                                     "\n\n"
                                     "Transform\tScale\n\tFrame\tX percent\tY percent\tZ percent\n"
                                     "\t0\t100\t100\t100\n\t10\t50\t50\t100\n\n" SECTION_END);
    QTextStream stream(&text, QIODevice::ReadOnly);

    const SectionRun first = parseSection(stream);
    ASSERT_FALSE(first.error.has_value()) << first.error->what();
    // False because the second section's text follows the first end line.
    EXPECT_EQ(std::vector<bool>{false}, first.endStates);
    ASSERT_EQ(1u, first.blocks.size());
    EXPECT_EQ(QString("Position"), first.blocks.front().effectName.name);

    // The second call starts from where the first left the stream, at the second section's first
    // line.
    const SectionRun second = parseSection(stream);
    ASSERT_FALSE(second.error.has_value()) << second.error->what();
    EXPECT_EQ(std::vector<bool>{true}, second.endStates);
    ASSERT_EQ(1u, second.headers.size());
    EXPECT_EQ(25.0f, second.headers.front().unitsPerSecond);
    ASSERT_EQ(1u, second.blocks.size());
    EXPECT_EQ(QString("Scale"), second.blocks.front().effectName.name);
    EXPECT_EQ(2, second.blocks.front().rows.size());
}

TEST(AEEffectParser, errorInSecondSectionsHeadIsCountedFromThatSection)
{
    QString text = QString::fromUtf8(SECTION_HEAD POSITION_BLOCK SECTION_END SECTION_FIRST_LINE "not empty\n");
    QTextStream stream(&text, QIODevice::ReadOnly);
    ASSERT_FALSE(parseSection(stream).error.has_value());

    const SectionRun second = parseSection(stream);
    ASSERT_TRUE(second.error.has_value());
    EXPECT_STREQ("Failed to skip empty line", second.error->what());
    // 2, not the position in the whole text, because line numbers restart with each parse call.
    EXPECT_EQ(2, second.error->lineNumber);
    EXPECT_EQ("not empty", second.error->lineText);
}

// The header is delivered once the two empty lines after the values are consumed and before the
// first block line is read.
TEST(AEEffectParser, throwingHeaderCallbackStopsBeforeAnyBlockLine)
{
    QString text = QString::fromUtf8(SECTION_HEAD POSITION_BLOCK SECTION_END);
    QTextStream stream(&text, QIODevice::ReadOnly);
    int blocks = 0;
    bool ended = false;
    AEEffectParser parser(
        stream, [](const KeyframeHeader&) { throw std::runtime_error("header refused"); },
        [&blocks](const KeyframeBlock&) { ++blocks; }, [&ended](bool) { ended = true; });
    // The callback's exception propagates unchanged, no block is read and the end callback never
    // runs.
    EXPECT_THROW(parser.parse(), std::runtime_error);
    EXPECT_EQ(0, blocks);
    EXPECT_FALSE(ended);
    // The stream stands at the first block's first line, which proves nothing past the head was
    // consumed.
    EXPECT_EQ(QString("Transform\tPosition"), stream.readLine());
}

TEST(AEEffectParser, throwingBlockCallbackStopsBeforeTheNextBlocksFirstLine)
{
    // The first block is followed by a second, Scale block, which must stay unread.
    QString text = QString::fromUtf8(SECTION_HEAD POSITION_BLOCK "Transform\tScale\n\tFrame\tX\n\t0\t1\n\n" SECTION_END);
    QTextStream stream(&text, QIODevice::ReadOnly);
    bool ended = false;
    AEEffectParser parser(
        stream, PluginUtil::HeaderCallback(),
        [](const KeyframeBlock&) { throw PluginUtil::ParserException("MotionDataReceiver: incorrect row format"); },
        [&ended](bool) { ended = true; });
    try {
        parser.parse();
        FAIL() << "the block callback's exception was lost";
    } catch (const PluginUtil::ParserException& error) {
        // Passed through unchanged, not turned into a parse error at a line.
        EXPECT_STREQ("MotionDataReceiver: incorrect row format", error.what());
        // A ParserException made from a message alone carries line number -1, showing that the
        // parser added no line information.
        EXPECT_EQ(-1, error.lineNumber);
    }
    EXPECT_FALSE(ended);
    // The first block is delivered before the next block's first line is read, so that line is
    // still in the stream.
    EXPECT_EQ(QString("Transform\tScale"), stream.readLine());
}

// Input to readNamedUInt as already-split fields, with the expected result.
struct NamedUIntCase {
    const char* name;
    QStringList fields;
    // The value expected in the target afterwards, 77 where the reader must not write.
    uint32_t stored;
    // The single message expected from the error callback, or null when none is expected.
    const char* message;
};

void PrintTo(const NamedUIntCase& c, std::ostream* os)
{
    *os << c.name;
}

class NamedValueReaderTest : public testing::TestWithParam<NamedUIntCase> {};

TEST_P(NamedValueReaderTest, storesAndReportsAsItShould)
{
    const NamedUIntCase& c = GetParam();
    // A sentinel that shows whether the reader wrote the target at all.
    const uint32_t untouched = 77;
    std::vector<std::string> messages;
    uint32_t value = untouched;
    PluginUtil::readNamedUInt(c.fields, "Source Width", &value,
                              [&messages](const QString& message) { messages.push_back(message.toStdString()); });
    EXPECT_EQ(c.stored, value);
    // At most one message per call: either exactly the expected one or none.
    EXPECT_EQ(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}, messages);

    // Without an error callback the same value is stored and nothing is reported.
    value = untouched;
    // With an empty error callback, failures go unreported but the stored value is the same.
    PluginUtil::readNamedUInt(c.fields, "Source Width", &value, PluginUtil::ErrorCallback());
    EXPECT_EQ(c.stored, value);
}

// A wrong name, or anything but exactly two fields, leaves the target at 77 and reports a name
// error. A matching name with an unconvertible value writes 0 and reports a value error.
INSTANTIATE_TEST_SUITE_P(Table, NamedValueReaderTest, testing::Values(
    NamedUIntCase{"NameAndValue", {"Source Width", "1920"}, 1920u, nullptr},
    NamedUIntCase{"UnconvertibleValueStoresZero", {"Source Width", "wide"}, 0u,
                  "Failed to parse value for Source Width"},
    NamedUIntCase{"OtherNameLeavesValue", {"Source Height", "1080"}, 77u, "Failed to parse the name Source Width"},
    NamedUIntCase{"NoFieldsLeaveValue", {}, 77u, "Failed to parse the name Source Width"},
    NamedUIntCase{"NameAloneLeavesValue", {"Source Width"}, 77u, "Failed to parse the name Source Width"},
    NamedUIntCase{"ThreeFieldsLeaveValue", {"Source Width", "1920", "1080"}, 77u,
                  "Failed to parse the name Source Width"}), caseName);

// A failed conversion overwrites the old 5 with 0 rather than leaving it, even with no callback to
// report it.
TEST(NamedValueReader, floatAndDoubleReadersStoreZeroSilentlyWithoutCallback)
{
    float unitsPerSecond = 5.0f;
    PluginUtil::readNamedFloat({"Units Per Second", "fast"}, "Units Per Second", &unitsPerSecond,
                               PluginUtil::ErrorCallback());
    EXPECT_EQ(0.0f, unitsPerSecond);

    double ratio = 5.0;
    PluginUtil::readNamedDouble({"Comp Pixel Aspect Ratio", "wide"}, "Comp Pixel Aspect Ratio", &ratio,
                                PluginUtil::ErrorCallback());
    EXPECT_EQ(0.0, ratio);
    // The same target then takes a good value, stored at double precision.
    PluginUtil::readNamedDouble({"Comp Pixel Aspect Ratio", "1.0925"}, "Comp Pixel Aspect Ratio", &ratio,
                                PluginUtil::ErrorCallback());
    EXPECT_EQ(1.0925, ratio);
}

} // namespace
