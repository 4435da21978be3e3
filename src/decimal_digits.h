#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Whole numbers in decimal: the powers of ten, the count of a number's digits, and the number
// written where it goes, as the text std::to_chars gives.

// A table of whole numbers made at compile time, read as a built-in array is: the callers keep
// their indexes in range (and assert it where it is not plain), so the standard library's checked
// accessor, which a build with _GLIBCXX_ASSERTIONS ties to the C++ runtime, is not used.
template <std::size_t Count>
struct NumberTable {
    std::uint64_t entries[Count];

    constexpr std::uint64_t operator[](std::size_t index) const { return entries[index]; }
    static constexpr std::size_t size() { return Count; }
};

// Base^0 to Base^(Count-1); the caller keeps it within 64 bits.
template <std::uint64_t Base, std::size_t Count>
constexpr NumberTable<Count> PowersOf()
{
    NumberTable<Count> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers.entries) {
        entry = power;
        power *= Base;
    }
    return powers;
}

// 10^0 to 10^19, every power of ten that fits in 64 bits.
inline constexpr auto Pow10 = PowersOf<10, 20>();

// The count of decimal digits of `n`, 1 for 0: from its bit length, one less than the count or
// the count itself (log10 2 is just above 1233 / 4096), then one comparison. Setting the lowest
// bit makes 0 count as 1 and moves no other value across a power of ten, which is even.
inline int DecimalLength(std::uint64_t n)
{
    n |= 1;
    const int estimate = static_cast<int>((std::bit_width(n) * 1233) >> 12);
    return estimate + (n >= Pow10[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

// "00", "01", ..., "99".
inline constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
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
    // Held in 64 bits, so that the index into the pairs needs no widening at each step, and
    // divided in 32, the quicker division.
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
