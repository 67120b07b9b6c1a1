/*
 * Checks PluginUtil's text-to-number conversions against tables of input text, expected value and
 * expected success flag, and checks truncateToInt32 against float inputs. Gtest value
 * parameterization turns each row into its own test case, and caseName names those cases. The
 * float, double, int32 and uint32 tables all go through checkConversion, which calls a converter
 * once with a flag and once without. Every failing row expects zero rather than a partial or
 * clamped value. White space around a number counts when it is Unicode space such as no-break or
 * ideographic space, not only ASCII.
 */
#include "pluginutil/TextConversions.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// One row of a conversion table: name labels the generated test, text is the UTF-8 input, value is
// what the converter must return, and ok is the success flag it must report. In every table shown,
// a row with ok false expects zero.
template <typename Value>
struct ConversionCase {
    const char* name;
    const char* text;
    Value value;
    bool ok;
};

// Gtest finds this overload by argument-dependent lookup when it prints a failing parameter.
// Printing only the name keeps NaN values and raw input bytes out of the failure output.
template <typename Value>
void PrintTo(const ConversionCase<Value>& c, std::ostream* os)
{
    *os << c.name;
}

using TestSupport::caseName;

// NaN never compares equal to itself, so plain EXPECT_EQ would fail the NanConverts row. An
// expected NaN only requires the result to be NaN too. Every other value, 0.1f included, must
// match exactly. The if constexpr keeps the NaN branch out of the integer instantiations.
template <typename Value>
void expectSameValue(Value expected, Value actual)
{
    if constexpr (std::is_floating_point_v<Value>) {
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual)) << actual;
            return;
        }
    }
    EXPECT_EQ(expected, actual);
}

// Each conversion runs with and without the success flag: both must give the same value.
template <typename Value, typename Convert>
void checkConversion(const ConversionCase<Value>& c, Convert convert)
{
    // The rows are decoded as UTF-8, so each escaped non-ASCII character reaches the converter as
    // a single character of the QString.
    const QString text = QString::fromUtf8(c.text);
    // The flag starts at the opposite of the expected result. A converter that never writes the
    // flag therefore fails the check that follows.
    bool ok = !c.ok;
    expectSameValue(c.value, convert(text, &ok));
    EXPECT_EQ(c.ok, ok);
    // With nullptr the converter has no flag to write, yet it must still return the same value as
    // the flagged call.
    expectSameValue(c.value, convert(text, nullptr));
}

// Used both as the expected float result for "nan" and as a truncation input.
const float nanF = std::numeric_limits<float>::quiet_NaN();
// The lowest value toInt accepts, and also what truncateToInt32 is expected to return for any
// input it cannot represent.
const int32_t int32Min = std::numeric_limits<int32_t>::min();

class ToFloatTest : public testing::TestWithParam<ConversionCase<float>> {};

TEST_P(ToFloatTest, convertsAsTheImportExpects)
{
    // The lambda adapts the converter to the (text, flag) shape that checkConversion calls. The
    // same shape repeats for each converter below.
    checkConversion(GetParam(), [](const QString& t, bool* ok) { return PluginUtil::toFloat(t, ok); });
}

// Range is judged in single precision. For example, 3.4028234e38 rounds to FLT_MAX and is
// accepted, but 3.4028235e38 lies above FLT_MAX and gives zero with failure instead of infinity. A
// value as small as 1e-50 underflows to zero yet still counts as success. "nan" is accepted, while
// "inf" and "-inf" are refused. Decimal commas, hexadecimal, Unicode minus signs and fullwidth
// digits are all refused.
INSTANTIATE_TEST_SUITE_P(Table, ToFloatTest, testing::Values(
    ConversionCase<float>{"DecimalPartKept", "35.5", 35.5f, true},
    ConversionCase<float>{"RoundedThroughSinglePrecision", "0.1", 0.1f, true},
    ConversionCase<float>{"WhiteSpaceAroundAllowed", " 3.5 ", 3.5f, true},
    ConversionCase<float>{"TabsAroundAllowed", "\t7\t", 7.0f, true},
    ConversionCase<float>{"LeadingPlusAllowed", "+2", 2.0f, true},
    ConversionCase<float>{"ExponentAllowed", "2.5e3", 2500.0f, true},
    ConversionCase<float>{"LargestFloatConverts", "3.4028234e38", FLT_MAX, true},
    ConversionCase<float>{"AboveFloatRangeGivesZero", "1e39", 0.0f, false},
    ConversionCase<float>{"BelowFloatRangeGivesZero", "-1e39", 0.0f, false},
    ConversionCase<float>{"JustAboveLargestFloatGivesZero", "3.4028235e38", 0.0f, false},
    ConversionCase<float>{"AboveDoubleRangeGivesZero", "1e400", 0.0f, false},
    ConversionCase<float>{"InfinityIsOutsideFloatRange", "inf", 0.0f, false},
    ConversionCase<float>{"NegativeInfinityIsOutsideFloatRange", "-inf", 0.0f, false},
    ConversionCase<float>{"TooSmallForFloatRoundsToZero", "1e-50", 0.0f, true},
    ConversionCase<float>{"NanConverts", "nan", nanF, true},
    ConversionCase<float>{"LettersGiveZero", "abc", 0.0f, false},
    ConversionCase<float>{"EmptyGivesZero", "", 0.0f, false},
    ConversionCase<float>{"DecimalCommaGivesZero", "1,5", 0.0f, false},
    ConversionCase<float>{"HexadecimalGivesZero", "0x10", 0.0f, false},
    ConversionCase<float>{"TwoPointsGiveZero", "1.2.3", 0.0f, false},
    // White space as Qt 4.6 counted it; U+0085 is a control character there, U+180E a space.
    ConversionCase<float>{"NoBreakSpacesAroundAllowed", "\u00a01.5\u00a0", 1.5f, true},
    ConversionCase<float>{"MongolianVowelSeparatorBeforeAllowed", "\u180e1.5", 1.5f, true},
    ConversionCase<float>{"NextLineAfterGivesZero", "1.5\u0085", 0.0f, false},
    ConversionCase<float>{"NextLineBeforeGivesZero", "\u00851.5", 0.0f, false},
    ConversionCase<float>{"WhiteSpaceOnlyGivesZero", "\u3000\u2028", 0.0f, false},
    ConversionCase<float>{"UnicodeMinusSignGivesZero", "\u221235", 0.0f, false},
    ConversionCase<float>{"UnicodeMinusSignInExponentGivesZero", "1e\u22122", 0.0f, false},
    ConversionCase<float>{"FullwidthDigitsGiveZero", "\uff11\uff12", 0.0f, false}), caseName);

class ToDoubleTest : public testing::TestWithParam<ConversionCase<double>> {};

TEST_P(ToDoubleTest, convertsAsTheImportExpects)
{
    checkConversion(GetParam(), [](const QString& t, bool* ok) { return PluginUtil::toDouble(t, ok); });
}

// The same rules apply at double range. For example, 1e39, which fails as a float, converts here.
// Only values past the double range, such as 1e400, give zero.
INSTANTIATE_TEST_SUITE_P(Table, ToDoubleTest, testing::Values(
    ConversionCase<double>{"KeepsDoublePrecision", "29.97", 29.97, true},
    ConversionCase<double>{"BeyondFloatRangeConverts", "1e39", 1e39, true},
    ConversionCase<double>{"WhiteSpaceAroundAllowed", " 1 ", 1.0, true},
    ConversionCase<double>{"AboveDoubleRangeGivesZero", "1e400", 0.0, false},
    ConversionCase<double>{"BelowDoubleRangeGivesZero", "-1e400", 0.0, false},
    ConversionCase<double>{"LettersGiveZero", "square", 0.0, false},
    ConversionCase<double>{"EmptyGivesZero", "", 0.0, false},
    ConversionCase<double>{"UnicodeWhiteSpaceAroundAllowed", "\u3000-29.97\u2003", -29.97, true},
    ConversionCase<double>{"NextLineAfterGivesZero", "1\u0085", 0.0, false},
    ConversionCase<double>{"UnicodeMinusSignGivesZero", "\u221224", 0.0, false},
    ConversionCase<double>{"UnicodeMinusSignInExponentGivesZero", "1e\u22122", 0.0, false}), caseName);

class ToIntTest : public testing::TestWithParam<ConversionCase<int32_t>> {};

TEST_P(ToIntTest, convertsAsTheImportExpects)
{
    checkConversion(GetParam(), [](const QString& t, bool* ok) { return PluginUtil::toInt(t, ok); });
}

// Only decimal digits with an optional ASCII sign are accepted. For example, "007" is 7, not
// octal. The range is exactly int32: -2147483648 fits, but 2147483648 gives zero rather than being
// clamped. The ten-digit row shows that surrounding Unicode space does not change the overflow
// limit. A zero-width space does not count as white space.
INSTANTIATE_TEST_SUITE_P(Table, ToIntTest, testing::Values(
    ConversionCase<int32_t>{"WhiteSpaceAroundAllowed", " 12 ", 12, true},
    ConversionCase<int32_t>{"LeadingPlusAllowed", "+5", 5, true},
    ConversionCase<int32_t>{"LeadingZerosAreDecimal", "007", 7, true},
    ConversionCase<int32_t>{"NegativeConverts", "-1", -1, true},
    ConversionCase<int32_t>{"SmallestInt32Converts", "-2147483648", int32Min, true},
    ConversionCase<int32_t>{"AboveInt32RangeGivesZero", "2147483648", 0, false},
    ConversionCase<int32_t>{"DecimalPointGivesZero", "12.0", 0, false},
    ConversionCase<int32_t>{"InnerBlankGivesZero", "1 2", 0, false},
    ConversionCase<int32_t>{"HexadecimalGivesZero", "0x10", 0, false},
    ConversionCase<int32_t>{"LettersGiveZero", "abc", 0, false},
    ConversionCase<int32_t>{"EmptyGivesZero", "", 0, false},
    ConversionCase<int32_t>{"NoBreakSpaceAfterAllowed", "12\u00a0", 12, true},
    ConversionCase<int32_t>{"UnicodeWhiteSpaceAroundAllowed", "\u2003-7\u2028", -7, true},
    ConversionCase<int32_t>{"UnicodeWhiteSpaceAroundTenDigitsAllowed", "\u00a02147483647\u202f", 2147483647, true},
    ConversionCase<int32_t>{"MongolianVowelSeparatorBeforeAllowed", "\u180e3", 3, true},
    ConversionCase<int32_t>{"NextLineBeforeGivesZero", "\u00853", 0, false},
    ConversionCase<int32_t>{"WhiteSpaceOnlyGivesZero", "\u00a0", 0, false},
    ConversionCase<int32_t>{"ZeroWidthSpaceIsNoWhiteSpace", "\u200b3", 0, false},
    ConversionCase<int32_t>{"UnicodeMinusSignGivesZero", "\u22125", 0, false},
    ConversionCase<int32_t>{"FullwidthPlusGivesZero", "\uff0b5", 0, false},
    ConversionCase<int32_t>{"ArabicIndicDigitGivesZero", "\u0665", 0, false}), caseName);

class ToUIntTest : public testing::TestWithParam<ConversionCase<uint32_t>> {};

TEST_P(ToUIntTest, convertsAsTheImportExpects)
{
    checkConversion(GetParam(), [](const QString& t, bool* ok) { return PluginUtil::toUInt(t, ok); });
}

// The upper limit here is 4294967295, above the int32 limit. A minus sign gives zero instead of
// wrapping around.
INSTANTIATE_TEST_SUITE_P(Table, ToUIntTest, testing::Values(
    ConversionCase<uint32_t>{"PlainWidth", "1920", 1920u, true},
    ConversionCase<uint32_t>{"AboveInt32RangeConverts", "2147483648", 2147483648u, true},
    ConversionCase<uint32_t>{"LargestUInt32Converts", "4294967295", 4294967295u, true},
    ConversionCase<uint32_t>{"AboveUInt32RangeGivesZero", "4294967296", 0u, false},
    ConversionCase<uint32_t>{"NegativeGivesZero", "-5", 0u, false},
    ConversionCase<uint32_t>{"DecimalPartGivesZero", "1920.5", 0u, false},
    ConversionCase<uint32_t>{"LettersGiveZero", "wide", 0u, false},
    ConversionCase<uint32_t>{"NoBreakSpaceAfterAllowed", "1920\u00a0", 1920u, true},
    ConversionCase<uint32_t>{"NextLineAfterGivesZero", "1920\u0085", 0u, false}), caseName);

// A float input and the int32 that truncateToInt32 must make of it.
struct TruncationCase {
    const char* name;
    float value;
    int32_t expected;
};

void PrintTo(const TruncationCase& c, std::ostream* os)
{
    *os << c.name;
}

class TruncateToInt32Test : public testing::TestWithParam<TruncationCase> {};

TEST_P(TruncateToInt32Test, truncatesTowardZeroOrGivesSmallestInt32)
{
    // The function returns the result directly, with no success flag to check.
    EXPECT_EQ(GetParam().expected, PluginUtil::truncateToInt32(GetParam().value));
}

// Near 2^31, floats lie 128 apart, so 2147483520 is the largest float below 2^31 and must come
// back exactly. 2^31 itself is already out of range. -2^31 fits and returns int32Min as a genuine
// value. The next float below it, 256 lower at -2147483904, is out of range. Every out-of-range
// input, including infinity and NaN, gives int32Min.
INSTANTIATE_TEST_SUITE_P(Table, TruncateToInt32Test, testing::Values(
    TruncationCase{"PositiveTowardZero", 2.9f, 2},
    TruncationCase{"NegativeTowardZero", -2.9f, -2},
    TruncationCase{"LargestFloatBelowTwoToThe31Fits", 2147483520.0f, 2147483520},
    TruncationCase{"TwoToThe31IsOutOfRange", 2147483648.0f, int32Min},
    TruncationCase{"MinusTwoToThe31Fits", -2147483648.0f, int32Min},
    TruncationCase{"NextFloatBelowMinusTwoToThe31IsOutOfRange", -2147483904.0f, int32Min},
    TruncationCase{"HugePositiveIsOutOfRange", 1e10f, int32Min},
    TruncationCase{"HugeNegativeIsOutOfRange", -1e10f, int32Min},
    TruncationCase{"InfinityIsOutOfRange", std::numeric_limits<float>::infinity(), int32Min},
    TruncationCase{"NanGivesSmallestInt32", nanF, int32Min}), caseName);

} // namespace
