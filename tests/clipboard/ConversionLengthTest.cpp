/*
 * Table test of Clipboard::conversionLength: each row pairs a size_t count with the int it must
 * give, and SCOPED_TRACE puts the row's name on any failing EXPECT_EQ.
 */
#include "clipboard/ConversionLength.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

namespace {

TEST(ConversionLength, KeepsCountsInRangeAndClampsTheRest)
{
    struct Row {
        const char* name;
        std::size_t count;
        int expected;
    };
    // Rows above INT_MAX are counts that a plain cast would break: 2^31 would turn negative, 2^32
    // would give 0 and 2^32 + 5 would give 5. Each must give INT_MAX.
    const Row rows[] = {
        {"zero stays zero", 0, 0},
        {"a short count is kept", 7, 7},
        {"the largest int is kept", std::size_t{INT_MAX}, INT_MAX},
        {"2^31 does not turn negative", std::size_t{1} << 31, INT_MAX},
        {"2^32 does not wrap to zero", std::size_t{1} << 32, INT_MAX},
        {"2^32 + 5 does not wrap to 5", (std::size_t{1} << 32) + 5, INT_MAX},
        {"all bits but one set does not turn negative", static_cast<std::size_t>(-2), INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Clipboard::conversionLength(row.count), row.expected);
    }
}

} // namespace
