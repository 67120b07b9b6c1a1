/*
 * Checks ParserException's message, line number and line text in three situations: built from a
 * message alone, copied after the thrower's strings change, and caught through its standard bases.
 * A last test checks that default KeyframeHeader and KeyframeBlock records start at zero, invalid,
 * and with null or empty strings.
 */
#include "pluginutil/KeyframeRecords.h"
#include "pluginutil/ParserException.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

using PluginUtil::ParserException;

TEST(ParserException, messageAloneNamesNoLine)
{
    // The one-argument form leaves lineNumber at -1 and lineText empty, the same pair that header
    // errors carry.
    const ParserException error("HeaderParser: invalid format");
    EXPECT_STREQ("HeaderParser: invalid format", error.what());
    EXPECT_EQ(-1, error.lineNumber);
    EXPECT_EQ("", error.lineText);
}

TEST(ParserException, copyKeepsMessageLineNumberAndText)
{
    std::string message = "Can't parse effect name";
    std::string line = "transform\tPosition";
    const ParserException original(message, 10, line);
    // The exception must own its strings, not refer to the thrower's.
    message.assign(message.size(), '#');
    line.assign(line.size(), '#');

    const ParserException copy(original);
    EXPECT_STREQ("Can't parse effect name", copy.what());
    EXPECT_EQ(10, copy.lineNumber);
    EXPECT_EQ("transform\tPosition", copy.lineText);
}

TEST(ParserException, caughtAsAnyBaseGivesTheSameMessage)
{
    const char* const message = "Failed to skip empty line";
    try {
        // Both catches must read the constructor's message through what().
        throw ParserException(message, 2, " ");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(message, error.what());
    }
    try {
        throw ParserException(message, 2, " ");
    } catch (const std::exception& error) {
        EXPECT_STREQ(message, error.what());
    }
}

// The name and parameter start as null QStrings, not merely empty ones, which lets block tests
// tell untouched fields from empty ones.
TEST(KeyframeRecords, defaultsAreZeroInvalidAndEmpty)
{
    const PluginUtil::KeyframeHeader header;
    EXPECT_EQ(0.0f, header.unitsPerSecond);
    EXPECT_EQ(0u, header.sourceWidth);
    EXPECT_EQ(0u, header.sourceHeight);
    EXPECT_EQ(0.0, header.sourcePixelAspectRatio);
    EXPECT_EQ(0.0, header.compPixelAspectRatio);

    const PluginUtil::KeyframeBlock block;
    EXPECT_FALSE(block.effectName.valid);
    EXPECT_TRUE(block.effectName.name.isNull());
    EXPECT_EQ(0, block.effectName.index);
    EXPECT_TRUE(block.effectName.parameter.isNull());
    EXPECT_TRUE(block.columns.isEmpty());
    EXPECT_TRUE(block.rows.isEmpty());
}

} // namespace
