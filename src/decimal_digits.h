#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "exact_arithmetic.h"

// Whole numbers in decimal, written where they go: the text std::to_chars gives, with the count
// of digits found at once from the bit length and the digits two at a time from a table of the
// pairs.

// "00", "01", ..., "99".
inline constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes `value`, which has exactly `count` decimal digits (1 for 0), at `out` and returns the
// end: for a caller that knows the count already.
inline char* WriteDigits(char* out, std::uint32_t value, int count)
{
    assert(count == DecimalLength(value));
    char* const end = out + count;
    char* pair = end;
    std::uint64_t rest = value;
    while (rest >= 100) {
        const std::uint64_t high = static_cast<std::uint32_t>(rest) / 100u;
        pair -= 2;
        std::memcpy(pair, DigitPairs.data() + 2 * (rest - 100 * high), 2);
        rest = high;
    }
    if (rest >= 10)
        std::memcpy(pair - 2, DigitPairs.data() + 2 * rest, 2);
    else
        pair[-1] = static_cast<char>('0' + rest);
    return end;
}

// Writes `value` at `out`, without leading zeros, and returns the end: at most 10 bytes.
inline char* WriteDecimal(char* out, std::uint32_t value)
{
    return WriteDigits(out, value, DecimalLength(value));
}

// Returns `out` + 1 after a minus sign for a negative number, `out` itself otherwise. The byte at
// `out` is written either way, so the caller's place must have room for the sign.
inline char* WriteMinusIfNegative(char* out, bool negative)
{
    *out = '-';
    return out + (negative ? 1 : 0);
}
