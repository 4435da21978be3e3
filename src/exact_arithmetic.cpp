#include "exact_arithmetic.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// |x| as an integer significand below 2^24 times a power of two, read from the float's fields.
struct BinaryFloat {
    std::uint64_t significand;
    int exponent;
};

BinaryFloat Decompose(float x)
{
    constexpr int FractionBits = std::numeric_limits<float>::digits - 1;  // 23
    constexpr int Bias = std::numeric_limits<float>::max_exponent - 1;   // 127
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const std::uint64_t fraction = bits & ((1u << FractionBits) - 1);
    const int field = static_cast<int>((bits >> FractionBits) & 0xff);
    if (field == 0)  // subnormal: no hidden bit, the smallest exponent
        return {fraction, 1 - Bias - FractionBits};
    return {fraction | (std::uint64_t{1} << FractionBits), field - Bias - FractionBits};
}

// The exact decimal expansion of |value| (finite) as an integer `digits` times 10^`scale`,
// when that integer fits in 64 bits: |value| = m * 2^q is m * 2^q for q >= 0 and
// m * 5^-q * 10^q for q < 0. This covers every value from 64 to 2^64.
bool ExactInteger(float value, std::uint64_t& digits, int& scale)
{
    auto [m, q] = Decompose(value);
    for (; q < 0 && m % 2 == 0; ++q)
        m /= 2;
    if (q >= 0) {
        if (std::bit_width(m) + q > 64)
            return false;
        digits = m << q;
        scale = 0;
        return true;
    }
    for (scale = 0; scale > q; --scale) {
        if (m > std::numeric_limits<std::uint64_t>::max() / 5)
            return false;
        m *= 5;
    }
    digits = m;
    return true;
}

}  // namespace

float ProductRoundedOnce(std::int32_t factor, float value)
{
    const auto [significand, exponent] = Decompose(value);
    const std::int64_t product = static_cast<std::int64_t>(significand) * factor;
    return std::ldexp(static_cast<float>(value < 0 ? -product : product), exponent);
}

int CorrectDigits(float value, char (&digits)[CorrectDigitCount])
{
    std::uint64_t integer = 0;
    int scale = 0;
    if (ExactInteger(value, integer, scale)) {
        // The integer has at most 20 digits: at most two are rounded away.
        char text[24];
        int count = static_cast<int>(std::to_chars(text, text + sizeof text, integer).ptr - text);
        int exponent = count + scale;
        if (count > CorrectDigitCount) {
            std::uint64_t unit = count - CorrectDigitCount == 1 ? 10 : 100;
            std::uint64_t kept = integer / unit;
            std::uint64_t dropped = integer % unit;
            if (dropped > unit / 2 || (dropped == unit / 2 && kept % 2 == 1))
                ++kept;
            count = static_cast<int>(std::to_chars(text, text + sizeof text, kept).ptr - text);
            if (count > CorrectDigitCount)  // 99...9 rounded up to 10^18
                ++exponent;
        }
        std::fill(std::copy(text, text + std::min(count, CorrectDigitCount), digits),
                  digits + CorrectDigitCount, '0');
        return exponent;
    }

    // Widening to double is exact, and to_chars rounds the exact binary value correctly.
    // Its scientific form is "d.ddddddddddddddddde+XX" (or e-XX).
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(value)),
                                std::chars_format::scientific, CorrectDigitCount - 1);
    digits[0] = text[0];
    std::copy(text + 2, text + 1 + CorrectDigitCount, digits + 1);
    const char* exponentSign = text + 1 + CorrectDigitCount + 1;
    int exponent = 0;
    std::from_chars(exponentSign + 1, result.ptr, exponent);
    return (*exponentSign == '-' ? -exponent : exponent) + 1;
}
