/*
 * Table-driven tests of WinClipboard::getText against a simulated Win32 clipboard. Each case
 * plants text and the failures to inject, reads once, and compares the returned text and the exact
 * sequence of API calls the simulator recorded. After every read the simulator must report the
 * clipboard neither open nor locked. A separate test checks that the returned QString owns its
 * units after the clipboard memory is gone.
 */
#include "clipboard/WinClipboard.h"

#include "hostsim/winclipboard/ClipboardControl.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Passed as maxLength to mean no bound; the expected calls for such reads leave out wcsnlen.
constexpr size_t noBound = static_cast<size_t>(-1);

// "a", U+1F600 as a surrogate pair, "b".
const std::u16string withPair = u"a\U0001F600b";

// The whole read, in order; "wcsnlen" only when there is a bound.
const Calls boundedRead = {"OpenClipboard", "IsClipboardFormatAvailable", "GetClipboardData",
                           "GlobalLock", "wcsnlen", "GlobalUnlock", "CloseClipboard"};
const Calls unboundedRead = {"OpenClipboard", "IsClipboardFormatAvailable", "GetClipboardData",
                             "GlobalLock", "GlobalUnlock", "CloseClipboard"};

// One case: the clipboard state to plant, the bound, the expected text and the expected call
// sequence. The three flags default to false, so most rows leave them out; rows that set a later
// flag must also spell out the earlier ones, in this order.
struct GetTextCase {
    const char* name;
    std::optional<std::u16string> clipboardText; // nullopt: no Unicode text
    size_t maxLength;
    std::u16string expected;
    Calls calls;
    bool heldByAnotherWindow = false;
    bool dataFetchFails = false;
    bool lockFails = false;
};

// gtest prints a case through this, so a failure shows the case's name and not its bytes.
void PrintTo(const GetTextCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Bounds count UTF-16 units: withPair is 4 units, so a bound of 2 keeps "a" and the high surrogate
// only. The bounds 2^31, 2^32 and 2^32 + 1 must still give the whole text. Cut to 32 bits, 2^32
// would read as 0 and 2^32 + 1 as 1, so these rows show the bound is kept at full width.
const GetTextCase getTextCases[] = {
    {"NoTextIsEmptyAfterOneOpenAndOneClose", std::nullopt, noBound, u"",
     {"OpenClipboard", "IsClipboardFormatAvailable", "CloseClipboard"}},
    {"NoBoundGivesWholeTextWithSurrogatePairs", withPair, noBound, withPair, unboundedRead},
    {"BoundBeyondTextStopsAtNullUnit", withPair, 100, withPair, boundedRead},
    {"BoundEqualToTextGivesWholeText", withPair, 4, withPair, boundedRead},
    {"BoundCountsUnitsAndMayCutASurrogatePair", withPair, 2, u"a\xD83D", boundedRead},
    {"BoundZeroIsEmptyAlthoughTextIsThere", withPair, 0, u"", boundedRead},
    {"TextOfOnlyTheNullUnitIsEmpty", u"", noBound, u"", unboundedRead},
    {"TextOfOnlyTheNullUnitIsEmptyWhenBounded", u"", 10, u"", boundedRead},
    {"UnboundedReadStopsAtFirstNullUnit", std::u16string(u"ab\0cd", 5), noBound, u"ab",
     unboundedRead},
    {"BoundedReadStopsAtFirstNullUnit", std::u16string(u"ab\0cd", 5), 5, u"ab", boundedRead},
    {"UnpairedSurrogatesPassUnchanged", u"\xDE00x\xD83D", noBound, u"\xDE00x\xD83D",
     unboundedRead},
    // The UTF-16 conversion takes a leading byte-order mark as a marker, not as text.
    {"LeadingByteOrderMarkIsNotText", u"\xFEFFxy", 2, u"x", boundedRead},
    {"BoundOfTwoToThe31GivesWholeText", withPair, size_t{1} << 31, withPair, boundedRead},
    {"BoundOfTwoToThe32GivesWholeText", withPair, size_t{1} << 32, withPair, boundedRead},
    {"BoundOfTwoToThe32PlusOneGivesWholeText", withPair, (size_t{1} << 32) + 1, withPair,
     boundedRead},
    {"LargestBoundShortOfNoBoundGivesWholeText", withPair, noBound - 1, withPair,
     boundedRead},
    {"HeldOpenByAnotherWindowReadsTextAndDoesNotClose", withPair, noBound, withPair,
     {"OpenClipboard", "IsClipboardFormatAvailable", "GetClipboardData", "GlobalLock",
      "GlobalUnlock"},
     true},
    {"HeldOpenByAnotherWindowAndNoDataIsEmpty", withPair, noBound, u"",
     {"OpenClipboard", "IsClipboardFormatAvailable", "GetClipboardData"}, true, true},
    {"NoDataBehindAvailableFormatIsEmpty", withPair, noBound, u"",
     {"OpenClipboard", "IsClipboardFormatAvailable", "GetClipboardData", "CloseClipboard"}, false,
     true},
    {"LockFailureIsEmptyAndDoesNotUnlock", withPair, noBound, u"",
     {"OpenClipboard", "IsClipboardFormatAvailable", "GetClipboardData", "GlobalLock",
      "CloseClipboard"},
     false, false, true},
};

class WinClipboardGetText : public ::testing::TestWithParam<GetTextCase> {
protected:
    // Every case starts from a cleared simulator, so one case's text, flags and call log never
    // reach the next.
    void SetUp() override { WinClipboardSim::reset(); }
};

TEST_P(WinClipboardGetText, ReadsAsTheClipboardAllowsAndGivesItBack)
{
    const GetTextCase& testCase = GetParam();
    // A nullopt case plants nothing, so after the reset no Unicode text is available.
    if (testCase.clipboardText)
        WinClipboardSim::setUnicodeText(*testCase.clipboardText);
    // All three flags are set for every case, false ones included. In the held-open rows the
    // expected calls end without CloseClipboard. A failed data fetch or lock ends the read after
    // that call, and after a failed lock no GlobalUnlock follows.
    WinClipboardSim::setHeldByAnotherWindow(testCase.heldByAnotherWindow);
    WinClipboardSim::setDataFetchFails(testCase.dataFetchFails);
    WinClipboardSim::setLockFails(testCase.lockFails);

    Clipboard::WinClipboard reader;
    // Compared as std::u16string, so lone or cut surrogates are compared unit by unit.
    EXPECT_EQ(reader.getText(testCase.maxLength).toStdU16String(), testCase.expected);

    // The whole call list must match, order included.
    EXPECT_EQ(WinClipboardSim::calls(), testCase.calls);
    // Checked on every path, the failing and held-open ones too.
    EXPECT_FALSE(WinClipboardSim::isOpen());
    EXPECT_FALSE(WinClipboardSim::isLocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, WinClipboardGetText, ::testing::ValuesIn(getTextCases),
                         TestSupport::caseName);

// Reads, then has the simulator overwrite and free the source memory, so only a copy made during
// the read can still hold the first text.
TEST(WinClipboard, ReturnedTextOutlivesTheClipboardMemory)
{
    WinClipboardSim::reset();
    WinClipboardSim::setUnicodeText(withPair);
    Clipboard::WinClipboard reader;
    const QString text = reader.getText(noBound);

    // Overwrites and frees the memory the text was read from.
    WinClipboardSim::setUnicodeText(u"other");

    // Equal only if getText copied the units into the QString while the memory was locked.
    EXPECT_EQ(text.toStdU16String(), withPair);
}

} // namespace
