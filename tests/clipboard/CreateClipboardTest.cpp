/*
 * Checks that each call to createClipboard returns a distinct reader and that no reader keeps a
 * copy of the text. Every getText opens the simulated clipboard again, so text set between calls
 * is seen by both readers.
 */
#include "clipboard/ClipboardItf.h"

#include "hostsim/winclipboard/ClipboardControl.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t noBound = static_cast<size_t>(-1);

TEST(CreateClipboard, EachCallGivesANewReaderOfTheCurrentText)
{
    WinClipboardSim::reset();
    WinClipboardSim::setUnicodeText(u"first");

    const boost::shared_ptr<Clipboard::ClipboardItf> first = Clipboard::createClipboard();
    const boost::shared_ptr<Clipboard::ClipboardItf> second = Clipboard::createClipboard();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());

    EXPECT_EQ(first->getText(noBound), QStringLiteral("first"));
    WinClipboardSim::setUnicodeText(u"second");
    EXPECT_EQ(first->getText(noBound), QStringLiteral("second"));
    EXPECT_EQ(second->getText(noBound), QStringLiteral("second"));

    // Three reads give three full cycles of open, lock, unlock and close, so no reader holds the
    // clipboard open or locked between calls.
    const WinClipboardSim::Counters counters = WinClipboardSim::counters();
    EXPECT_EQ(counters.opens, 3);
    EXPECT_EQ(counters.closes, 3);
    EXPECT_EQ(counters.locks, 3);
    EXPECT_EQ(counters.unlocks, 3);
}

} // namespace
