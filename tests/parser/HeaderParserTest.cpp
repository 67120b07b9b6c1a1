/*
 * Checks how HeaderParser reads a track header from a QTextStream: the exact first line, value
 * lines up to the end line, null object names, and the reports it writes for lines it does not
 * know. Each suite feeds a table of texts through a read-only stream and builds the parser. It
 * then compares the thrown ParserException, the float and int32 fields, the stored and derived
 * null names, or the captured std::cerr text. The last two tests show that the stream is left on
 * the line after the end line, so a keyframe section can be parsed from the same stream.
 */
#include "plugins/zelto3dImporter/HeaderParser.h"

#include "tests/parser/ParserTestSupport.h"
#include "tests/support/CaseName.h"

#include "pluginutil/ParserException.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ParserTest;
using Importer::HeaderParser;

// The exact first line the parser demands, line end included. It is a macro, not a constant, so
// that tables can join it to other literals.
#define TRACK_FIRST_LINE "*Zelto 3D Track Importer 1.0 Data\n"

using TestSupport::caseName;

// Header lines between the first line and "*EndHeader".
QString headerText(const char* lines)
{
    // Each line in the argument must carry its own "\n". An empty argument gives just the first
    // line followed by the end line.
    return QString::fromUtf8(TRACK_FIRST_LINE) + QString::fromUtf8(lines) + QStringLiteral("*EndHeader\n");
}

TEST(HeaderParser, clipboardHeaderHoldsItsTextFromLoad)
{
    // A size of 33 is the first line's characters alone, so the value holds no line end and no
    // trailing blank.
    EXPECT_EQ(QString("*Zelto 3D Track Importer 1.0 Data"), Importer::clipboardHeader);
    EXPECT_EQ(33, Importer::clipboardHeader.size());
}

struct HeaderFailureCase {
    const char* name;
    const char* text;
    const char* message;
};

// Googletest uses this overload when it prints a parameter, and only the case name is written.
void PrintTo(const HeaderFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderFailureTest : public testing::TestWithParam<HeaderFailureCase> {};

// Header errors carry no line position: every case expects lineNumber -1 and an empty lineText
// along with the exact message.
TEST_P(HeaderFailureTest, isRejectedWithoutALine)
{
    const HeaderFailureCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    QTextStream stream(&text, QIODevice::ReadOnly);
    CerrCapture cerr;
    try {
        HeaderParser header(stream);
        FAIL() << "the header was accepted";
    } catch (const PluginUtil::ParserException& error) {
        EXPECT_STREQ(c.message, error.what());
        EXPECT_EQ(-1, error.lineNumber);
        EXPECT_EQ("", error.lineText);
    }
}

// The first five rows fail on the first line, which must match exactly: no trailing blank, the
// same case, and first in the text. The next five pass the first line but never meet an exact end
// line, even when the first line has no line end. The last three break the colon rule: a value
// line needs exactly one colon, so none or two give "invalid format".
INSTANTIATE_TEST_SUITE_P(Table, HeaderFailureTest, testing::Values(
    HeaderFailureCase{"EmptyText", "", "HeaderParser: missing header line"},
    HeaderFailureCase{"FirstLineWithTrailingBlank", "*Zelto 3D Track Importer 1.0 Data \n*EndHeader\n",
                      "HeaderParser: missing header line"},
    HeaderFailureCase{"FirstLineInOtherCase", "*zelto 3d track importer 1.0 data\n*EndHeader\n",
                      "HeaderParser: missing header line"},
    HeaderFailureCase{"FirstLineAfterAnEmptyLine", "\n" TRACK_FIRST_LINE "*EndHeader\n",
                      "HeaderParser: missing header line"},
    HeaderFailureCase{"KeyframeSectionInsteadOfHeader", SECTION_HEAD SECTION_END, "HeaderParser: missing header line"},
    HeaderFailureCase{"OnlyTheFirstLine", "*Zelto 3D Track Importer 1.0 Data", "HeaderParser: missing end of header"},
    HeaderFailureCase{"OnlyTheFirstLineWithLineEnd", TRACK_FIRST_LINE, "HeaderParser: missing end of header"},
    HeaderFailureCase{"ValuesWithoutEndLine", TRACK_FIRST_LINE "*FilmSize: 36\n*NumberOfNulls: 1\n",
                      "HeaderParser: missing end of header"},
    HeaderFailureCase{"EndLineWithTrailingBlankIsNoEndLine", TRACK_FIRST_LINE "*EndHeader \n",
                      "HeaderParser: missing end of header"},
    HeaderFailureCase{"EndLineInOtherCase", TRACK_FIRST_LINE "*endheader\n", "HeaderParser: missing end of header"},
    HeaderFailureCase{"FilmSizeWithoutColon", TRACK_FIRST_LINE "*FilmSize 36\n*EndHeader\n",
                      "HeaderParser: invalid format"},
    HeaderFailureCase{"FocalLengthWithTwoColons", TRACK_FIRST_LINE "*FocalLength: 1:2\n*EndHeader\n",
                      "HeaderParser: invalid format"},
    HeaderFailureCase{"NullCountWithTwoColons", TRACK_FIRST_LINE "*NumberOfNulls:: 2\n*EndHeader\n",
                      "HeaderParser: invalid format"}), caseName);

struct HeaderValuesCase {
    const char* name;
    const char* lines;
    float filmSize;
    float focalLength;
    int32_t numberOfNulls;
};

void PrintTo(const HeaderValuesCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderValuesTest : public testing::TestWithParam<HeaderValuesCase> {};

TEST_P(HeaderValuesTest, readsTheNumberAfterTheOnlyColon)
{
    const HeaderValuesCase& c = GetParam();
    QString text = headerText(c.lines);
    QTextStream stream(&text, QIODevice::ReadOnly);
    CerrCapture cerr;
    const HeaderParser header(stream);
    EXPECT_EQ(c.filmSize, header.filmSize);
    EXPECT_EQ(c.focalLength, header.focalLength);
    EXPECT_EQ(c.numberOfNulls, header.numberOfNulls);
}

// The null count every row expects when the parsed number does not fit int32 or is not a number.
const int32_t int32Min = std::numeric_limits<int32_t>::min();

// A value is read as a float after the only colon, whatever stands between the key and that colon.
// Unparsable text, an empty value and 1e39, which is above the float maximum of about 3.4e38, all
// give 0. The null count is that float truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
// 2000000000 is exact in float and survives, while 1e10, -1e10 and nan give int32Min.
INSTANTIATE_TEST_SUITE_P(Table, HeaderValuesTest, testing::Values(
    HeaderValuesCase{"AllThreeValues", "*FilmSize: 36\n*FocalLength: 50\n*NumberOfNulls: 4\n", 36.0f, 50.0f, 4},
    HeaderValuesCase{"MissingValueLinesLeaveZero", "", 0.0f, 0.0f, 0},
    HeaderValuesCase{"FilmSizeWithUnitBeforeColon", "*FilmSize (mm): 36\n", 36.0f, 0.0f, 0},
    HeaderValuesCase{"FilmSizeWithoutBlankAfterColon", "*FilmSize:36\n", 36.0f, 0.0f, 0},
    HeaderValuesCase{"DecimalPartKept", "*FocalLength: 35.5\n", 0.0f, 35.5f, 0},
    HeaderValuesCase{"EmptyValueGivesZero", "*FocalLength:\n", 0.0f, 0.0f, 0},
    HeaderValuesCase{"LettersGiveZero", "*FocalLength: long\n", 0.0f, 0.0f, 0},
    HeaderValuesCase{"ValueBeyondFloatRangeGivesZero", "*FilmSize: 1e39\n", 0.0f, 0.0f, 0},
    HeaderValuesCase{"LaterLineOverwrites", "*FilmSize: 36\n*FilmSize: 24\n", 24.0f, 0.0f, 0},
    HeaderValuesCase{"NullCountTruncatedTowardZero", "*NumberOfNulls: 2.9\n", 0.0f, 0.0f, 2},
    HeaderValuesCase{"NegativeNullCountTruncatedTowardZero", "*NumberOfNulls: -2.9\n", 0.0f, 0.0f, -2},
    HeaderValuesCase{"NullCountOfLettersIsZero", "*NumberOfNulls: some\n", 0.0f, 0.0f, 0},
    HeaderValuesCase{"TwoBillionNulls", "*NumberOfNulls: 2000000000\n", 0.0f, 0.0f, 2000000000},
    HeaderValuesCase{"NullCountAboveInt32Range", "*NumberOfNulls: 1e10\n", 0.0f, 0.0f, int32Min},
    HeaderValuesCase{"NullCountBelowInt32Range", "*NumberOfNulls: -1e10\n", 0.0f, 0.0f, int32Min},
    // 2147483647 rounds to 2^31 in single precision.
    HeaderValuesCase{"LargestInt32CountRoundsOutOfRange", "*NumberOfNulls: 2147483647\n", 0.0f, 0.0f, int32Min},
    HeaderValuesCase{"NullCountNotANumber", "*NumberOfNulls: nan\n", 0.0f, 0.0f, int32Min}), caseName);

struct NullNamesCase {
    const char* name;
    const char* lines;
    std::vector<const char*> namesRead;
    std::vector<const char*> namesUsed;
};

void PrintTo(const NullNamesCase& c, std::ostream* os)
{
    *os << c.name;
}

class NullNamesTest : public testing::TestWithParam<NullNamesCase> {};

TEST_P(NullNamesTest, namesComeFromTheTextThenFromThePattern)
{
    const NullNamesCase& c = GetParam();
    QString text = headerText(c.lines);
    QTextStream stream(&text, QIODevice::ReadOnly);
    CerrCapture cerr;
    const HeaderParser header(stream);
    QStringList read;
    for (const char* name : c.namesRead)
        read.append(QString::fromUtf8(name));
    EXPECT_EQ(read, header.nullNames);
    QStringList used;
    // A negative count or int32Min makes this loop run zero times, so those rows expect no names
    // used.
    for (int32_t i = 0; i < header.numberOfNulls; ++i)
        used.append(header.nullName(i));
    QStringList expected;
    for (const char* name : c.namesUsed)
        expected.append(QString::fromUtf8(name));
    EXPECT_EQ(expected, used);
}

// A name line must begin with "*NullObject: ", blank and case included, and everything after that
// blank is the name, unchanged. Names are stored in text order, before or after the count, and
// names beyond the count are kept. An index without a stored name gets the pattern with its own
// index: with a count of 3 and one name, indices 1 and 2 give "zelto null 1" and "zelto null 2".
INSTANTIATE_TEST_SUITE_P(Table, NullNamesTest, testing::Values(
    NullNamesCase{"NoNameLinesGiveThePattern", "*NumberOfNulls: 2\n", {}, {"zelto null 0", "zelto null 1"}},
    NullNamesCase{"PatternCountsFromTheNullsPosition", "*NumberOfNulls: 3\n*NullObject: Tracker A\n", {"Tracker A"},
                  {"Tracker A", "zelto null 1", "zelto null 2"}},
    NullNamesCase{"NamesBeyondTheCountStay", "*NumberOfNulls: 1\n*NullObject: first\n*NullObject: second\n",
                  {"first", "second"}, {"first"}},
    NullNamesCase{"NamesBeforeTheCountCount", "*NullObject: a\n*NullObject: b\n*NumberOfNulls: 2\n", {"a", "b"},
                  {"a", "b"}},
    NullNamesCase{"EmptyNameIsAName", "*NumberOfNulls: 2\n*NullObject: \n", {""}, {"", "zelto null 1"}},
    NullNamesCase{"NameKeepsColonsAndBlanks", "*NumberOfNulls: 1\n*NullObject:  a: b :c \n", {" a: b :c "},
                  {" a: b :c "}},
    NullNamesCase{"NameKeepsNonAsciiText", "*NumberOfNulls: 1\n*NullObject: K\xC3\xBC" "che\n", {"K\xC3\xBC" "che"},
                  {"K\xC3\xBC" "che"}},
    NullNamesCase{"NameLineWithoutBlankIsUnrecognised", "*NumberOfNulls: 1\n*NullObject:x\n", {}, {"zelto null 0"}},
    NullNamesCase{"NameLineInOtherCaseIsUnrecognised", "*NumberOfNulls: 1\n*nullobject: x\n", {}, {"zelto null 0"}},
    NullNamesCase{"NegativeCountUsesNoNames", "*NumberOfNulls: -3\n*NullObject: x\n", {"x"}, {}},
    NullNamesCase{"CountOutOfRangeUsesNoNames", "*NumberOfNulls: 1e10\n", {}, {}}), caseName);

TEST(HeaderParser, hugeNullCountMakesNoDefaultNames)
{
    // nullNames holds only the one name read, so the default names for a count of two billion are
    // not stored. nullName still answers for index 1 and for the last index, 1999999999.
    QString text = headerText("*NumberOfNulls: 2000000000\n*NullObject: only\n");
    QTextStream stream(&text, QIODevice::ReadOnly);
    const HeaderParser header(stream);
    EXPECT_EQ(2000000000, header.numberOfNulls);
    EXPECT_EQ(QStringList{"only"}, header.nullNames);
    EXPECT_EQ(QString("only"), header.nullName(0));
    EXPECT_EQ(QString("zelto null 1"), header.nullName(1));
    EXPECT_EQ(QString("zelto null 1999999999"), header.nullName(1999999999));
}

struct UnrecognisedLineCase {
    const char* name;
    const char* lines;
    const char* cerr;
};

void PrintTo(const UnrecognisedLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnrecognisedLineTest : public testing::TestWithParam<UnrecognisedLineCase> {};

// Every row sets a film size of 36, some of them after a reported line, so the filmSize check
// shows that reading went on past each report.
TEST_P(UnrecognisedLineTest, isReportedAndSkipped)
{
    const UnrecognisedLineCase& c = GetParam();
    QString text = headerText(c.lines);
    QTextStream stream(&text, QIODevice::ReadOnly);
    CerrCapture cerr;
    const HeaderParser header(stream);
    EXPECT_EQ(std::string(c.cerr), cerr.text());
    EXPECT_EQ(36.0f, header.filmSize);
}

// The report quotes the line as read, without its line end, between single quotes, so an empty
// line shows as ''. A near end line with a trailing blank is reported, and reading goes on to the
// real end line that headerText adds.
INSTANTIATE_TEST_SUITE_P(Table, UnrecognisedLineTest, testing::Values(
    UnrecognisedLineCase{"KnownLinesAreNotReported", "*FilmSize: 36\n*FocalLength: 50\n*NullObject: a\n", ""},
    UnrecognisedLineCase{"EmptyLine", "*FilmSize: 36\n\n", "HeaderParser: ignoring unrecognised line: ''\n"},
    UnrecognisedLineCase{"EndLineWithTrailingBlankIsReportedAndReadingGoesOn", "*EndHeader \n*FilmSize: 36\n",
                         "HeaderParser: ignoring unrecognised line: '*EndHeader '\n"},
    UnrecognisedLineCase{"LineIsWrittenInUtf8", "*Kamera: f\xC3\xBCr \xE2\x82\xAC\n*FilmSize: 36\n",
                         "HeaderParser: ignoring unrecognised line: '*Kamera: f\xC3\xBCr \xE2\x82\xAC'\n"},
    UnrecognisedLineCase{"EachLineInTextOrder", "first\n*FilmSize: 36\nsecond\n",
                         "HeaderParser: ignoring unrecognised line: 'first'\n"
                         "HeaderParser: ignoring unrecognised line: 'second'\n"}), caseName);

TEST(HeaderParser, unrecognisedLineWithNulCharacterIsWrittenWhole)
{
    QString text = headerText("*FilmSize: 36\n");
    // The first '*' is at index 0, so searching from 1 finds the start of "*FilmSize". The line
    // "a", nul, "b" goes in before it.
    text.insert(text.indexOf(u'*', 1), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b\n"));
    QTextStream stream(&text, QIODevice::ReadOnly);
    CerrCapture cerr;
    const HeaderParser header(stream);
    // The nul is appended as a char because a literal would stop at it. The comparison then shows
    // that the report is not cut short at the nul.
    const std::string expected = std::string("HeaderParser: ignoring unrecognised line: 'a") + '\0' + "b'\n";
    EXPECT_EQ(expected, cerr.text());
}

TEST(HeaderParser, leavesTheStreamOnTheLineAfterEndHeader)
{
    QString text = QString::fromUtf8(TRACK_FIRST_LINE "*FilmSize: 36\r\n*EndHeader\r\n" SECTION_FIRST_LINE);
    QTextStream stream(&text, QIODevice::ReadOnly);
    const HeaderParser header(stream);
    // readLine gives the line right after the end line, so the parser consumed the CRLF header and
    // nothing beyond it.
    EXPECT_EQ(QString("Adobe After Effects 6.0 Keyframe Data"), stream.readLine());
}

// The camera-track text as the import reads it: the header, then the camera's
// section and one null's section on the same stream.
TEST(HeaderParser, keyframeSectionsFollowOnTheSameStream)
{
    QString text = QString::fromUtf8(TRACK_FIRST_LINE "*FilmSize: 36\r\n*FocalLength: 50\r\n*NumberOfNulls: 1\r\n"
                                                      "*NullObject: Tracker\r\n*EndHeader\r\n"
                                     SECTION_HEAD "Camera Options\tZoom\n\tFrame\tpixels\n\t0\t1600\n\n"
                                     POSITION_BLOCK SECTION_END
                                     SECTION_HEAD POSITION_BLOCK
                                     "Transform\tScale\n\tFrame\tX percent\tY percent\tZ percent\n\t0\t50\t50\t50\n\n"
                                     SECTION_END);
    QTextStream stream(&text, QIODevice::ReadOnly);
    const HeaderParser header(stream);
    EXPECT_EQ(1, header.numberOfNulls);
    EXPECT_EQ(QString("Tracker"), header.nullName(0));

    // Parsing resumes where the header left the stream. The camera section has another section
    // after it, and its end callback gets false; the null section ends the text and gets true.
    const SectionRun camera = parseSection(stream);
    // The message after the assertion is evaluated only when the assertion fails, that is, when
    // error holds a value.
    ASSERT_FALSE(camera.error.has_value()) << camera.error->what() << " at line " << camera.error->lineNumber;
    EXPECT_EQ(std::vector<bool>{false}, camera.endStates);
    ASSERT_EQ(2u, camera.blocks.size());
    EXPECT_EQ(QString("Zoom"), camera.blocks[0].effectName.name);
    EXPECT_EQ(QString("Position"), camera.blocks[1].effectName.name);

    const SectionRun null = parseSection(stream);
    ASSERT_FALSE(null.error.has_value()) << null.error->what() << " at line " << null.error->lineNumber;
    EXPECT_EQ(std::vector<bool>{true}, null.endStates);
    ASSERT_EQ(2u, null.blocks.size());
    EXPECT_EQ(QString("Scale"), null.blocks[1].effectName.name);
    const QList<QStringList> rows{{"0", "50", "50", "50"}};
    EXPECT_EQ(rows, null.blocks[1].rows);
}

} // namespace
