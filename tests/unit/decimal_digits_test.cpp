#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "decimal_digits.h"

namespace {

void ExpectAsToChars(std::uint32_t value)
{
    char ours[16];
    char theirs[16];
    const std::string written(ours, WriteDecimal(ours, value));
    const std::string expected(theirs, std::to_chars(theirs, theirs + sizeof theirs, value).ptr);
    ASSERT_EQ(written, expected) << value;
}

TEST(WriteDecimal, WritesWhatToCharsWrites)
{
    // Both sides of every power of ten, where the count of digits changes, and the largest.
    for (std::uint64_t power = 1; power <= std::numeric_limits<std::uint32_t>::max(); power *= 10) {
        ExpectAsToChars(static_cast<std::uint32_t>(power));
        ExpectAsToChars(static_cast<std::uint32_t>(power - 1));
        ExpectAsToChars(static_cast<std::uint32_t>(power + 1));
    }
    ExpectAsToChars(std::numeric_limits<std::uint32_t>::max());
    // A stride prime to every power of two and of ten walks through every digit pattern's class.
    for (std::uint64_t value = 0; value <= std::numeric_limits<std::uint32_t>::max(); value += 65537)
        ExpectAsToChars(static_cast<std::uint32_t>(value));
}

}  // namespace
