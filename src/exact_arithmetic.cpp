#include "exact_arithmetic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "decimal_digits.h"

namespace {

// A float's fields: 23 bits of fraction below the 8 of the biased exponent.
constexpr int FractionBits = std::numeric_limits<float>::digits - 1;             // 23
constexpr int Bias = std::numeric_limits<float>::max_exponent - 1;              // 127
constexpr int MinNormalExponent = std::numeric_limits<float>::min_exponent - 1;  // -126

// |x| as an integer significand below 2^24 times a power of two, read from the float's fields.
struct BinaryFloat {
    std::uint64_t significand;
    int exponent;
};

BinaryFloat Decompose(float x)
{
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const std::uint64_t fraction = bits & ((1u << FractionBits) - 1);
    const int field = static_cast<int>((bits >> FractionBits) & 0xff);
    if (field == 0)  // subnormal: no hidden bit, the smallest exponent
        return {fraction, 1 - Bias - FractionBits};
    return {fraction | (std::uint64_t{1} << FractionBits), field - Bias - FractionBits};
}

// 5^k for every k whose power fits in 64 bits.
constexpr auto Pow5 = PowersOf<5, 28>();

// The largest integer whose product with 5^k still fits in 64 bits.
constexpr auto LargestTimesPow5 = [] {
    NumberTable<Pow5.size()> largest{};
    for (std::size_t k = 0; k < largest.size(); ++k)
        largest.entries[k] = std::numeric_limits<std::uint64_t>::max() / Pow5[k];
    return largest;
}();

// The exact decimal expansion of |value| (finite) as an integer `digits` times 10^`scale`,
// when that integer fits in 64 bits: |value| = m * 2^q is m * 2^q for q >= 0 and
// m * 5^-q * 10^q for q < 0. This covers every value from 64 to 2^64, and those below 64 whose
// m * 5^-q fits (1.5 is 15 * 10^-1); `exact` is false for the others.
struct ScaledInteger {
    bool exact;
    std::uint64_t digits;
    int scale;
};

ScaledInteger ExactInteger(float value)
{
    auto [m, q] = Decompose(value);
    // The trailing zero bits of the significand are taken into the exponent, so that as few
    // factors of 5 as possible are needed; the high sentinel bit bounds the shift for zero.
    const int shift = q < 0 ? std::min(std::countr_zero(m | std::uint64_t{1} << 32), -q) : 0;
    m >>= shift;
    q += shift;
    if (q >= 0) {
        if (static_cast<int>(std::bit_width(m)) + q > 64)
            return {false, 0, 0};
        return {true, m << q, 0};
    }
    const auto fives = static_cast<std::size_t>(-q);
    if (fives >= Pow5.size() || m > LargestTimesPow5[fives])
        return {false, 0, 0};
    return {true, m * Pow5[fives], q};
}

// `n` / 2^count, rounded to nearest with ties to even, for `n` below 2^63 and `count` from 1 to
// 63: adding half the unit less one, and one more when the last bit kept is odd, carries
// exactly when the quotient must round up.
inline std::uint64_t ShiftRightRoundingHalfEven(std::uint64_t n, int count)
{
    assert(n < std::uint64_t{1} << 63 && count >= 1 && count <= 63);
    const std::uint64_t lastKept = (n >> count) & 1;
    return (n + (std::uint64_t{1} << (count - 1)) - 1 + lastKept) >> count;
}

// `n` / Unit, rounded to nearest with ties to even.
template <std::uint64_t Unit>
std::uint64_t DivideRoundingHalfEven(std::uint64_t n)
{
    const std::uint64_t quotient = n / Unit;
    const std::uint64_t remainder = n % Unit;
    return quotient + (remainder > Unit / 2 || (remainder == Unit / 2 && quotient % 2 == 1) ? 1 : 0);
}

// |value| = m * 2^q written out exactly in base 10^9, least significant limb first: m times
// 2^q, or m times 5^-q with the decimal point -q places from the right. m * 5^149 is below
// 10^112 and m * 2^104 below 10^39: 13 limbs of 9 digits hold either. Returns the limbs used.
constexpr std::uint64_t LimbBase = 1'000'000'000;
constexpr int LimbDigits = 9;
using Limbs = std::uint64_t[13];

std::size_t Expand(std::uint64_t m, int q, Limbs& limbs)
{
    std::size_t count = 1;
    limbs[0] = m;  // below 2^24, one limb
    // Each limb, below 2^30, times a factor of at most 5^13 or 2^30 stays below 2^61.
    const auto multiply = [&limbs, &count](std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t product = limbs[i] * factor + carry;
            limbs[i] = product % LimbBase;
            carry = product / LimbBase;
        }
        for (; carry != 0; carry /= LimbBase)
            limbs[count++] = carry % LimbBase;
    };
    for (int twos = q; twos > 0; twos -= 30)
        multiply(std::uint64_t{1} << std::min(twos, 30));
    for (int fives = -q; fives > 0; fives -= 13)
        multiply(Pow5[static_cast<std::size_t>(std::min(fives, 13))]);
    return count;
}

// The digits of the values whose exact expansion has no 64-bit integer form (every one from 2^64
// on, and those below 64 whose m * 5^-q does not fit), read off the expansion from its most
// significant limb: the first 18, and the 19th, on which they are rounded once, to nearest.
DecimalDigits CorrectDigitsOfExpansion(float value)
{
    const auto [m, q] = Decompose(value);
    Limbs limbs;
    const std::size_t count = Expand(m, q, limbs);
    // The expansion has 20 significant digits or more, and its last is not 0: from 2^64 on,
    // m * 2^q has no factor 5; below 64, m * 5^-q is 2^64 or more (or it had a 64-bit form) and,
    // the zeros of m's trailing bits set aside, has no factor 2. So a digit follows the 18, and
    // what is dropped is never exactly half a unit: rounding up from a first dropped digit of 5
    // is rounding to nearest, with no tie to break.
    const int topDigits = DecimalLength(limbs[count - 1]);
    std::uint64_t digits = 0;
    int taken = 0;
    int firstDropped = 0;
    for (std::size_t i = count; i-- > 0 && taken <= CorrectDigitCount;) {
        const int places = i == count - 1 ? topDigits : LimbDigits;
        for (int place = places - 1; place >= 0 && taken <= CorrectDigitCount; --place, ++taken) {
            const auto digit = static_cast<int>(limbs[i] / Pow10[static_cast<std::size_t>(place)] % 10);
            if (taken < CorrectDigitCount)
                digits = digits * 10 + static_cast<std::uint64_t>(digit);
            else
                firstDropped = digit;
        }
    }
    assert(taken == CorrectDigitCount + 1);
    int exponent = static_cast<int>(count - 1) * LimbDigits + topDigits + std::min(q, 0);
    if (firstDropped >= 5)
        ++digits;
    // 99...9 rounded up. No float's first 18 digits are nines before a 5 or more (every float
    // was tried), but the rounding stays whole.
    if (digits == Pow10[CorrectDigitCount]) {  // GCOVR_EXCL_BR_LINE: no float carries here
        digits = Pow10[CorrectDigitCount - 1];  // GCOVR_EXCL_LINE: no float carries here
        ++exponent;                             // GCOVR_EXCL_LINE: no float carries here
    }
    return {digits, exponent};
}

}  // namespace

float ProductRoundedOnce(std::int32_t factor, float value)
{
    constexpr int SmallestQuantum = MinNormalExponent - FractionBits;                // -149
    constexpr int Top = 62;  // the product's leading bit is moved here: one bit of headroom
    constexpr std::uint64_t Infinity = 0x7f800000;
    if (!std::isfinite(value))  // no rounding to make: only the sign and NaN remain
        return static_cast<float>(factor) * value;
    const auto [significand, exponent] = Decompose(value);
    // The sign bit of the product: the two signs' bits, exclusive-or'ed.
    constexpr std::uint32_t SignBit = 0x80000000u;
    const std::uint32_t sign = (static_cast<std::uint32_t>(factor) ^ std::bit_cast<std::uint32_t>(value)) & SignBit;
    const std::uint64_t product = significand * static_cast<std::uint64_t>(std::abs(std::int64_t{factor}));
    if (product == 0)
        return std::bit_cast<float>(sign);

    // product * 2^exponent = normalized * 2^(exponent - shift), its leading bit, worth
    // 2^leading, at bit Top of `normalized`. A normal result keeps 24 bits, down to
    // 2^(leading - 23); a subnormal one only those down to the smallest subnormal's 2^-149.
    const int shift = Top - (static_cast<int>(std::bit_width(product)) - 1);
    const std::uint64_t normalized = product << shift;
    const int leading = Top - shift + exponent;
    std::uint64_t kept = 0;
    if (leading >= MinNormalExponent) {
        kept = ShiftRightRoundingHalfEven(normalized, Top - FractionBits);
    } else {
        // At most 62 bits go: the product is at least the smallest subnormal, 2^-149.
        kept = ShiftRightRoundingHalfEven(normalized, SmallestQuantum - exponent + shift);
    }
    // `kept` is below 2^24, or exactly 2^24 after a carry; below 2^23 only for a subnormal.
    // Added to the exponent field (0 for a subnormal), a carry, or a subnormal rounded up to the
    // smallest normal, moves into the exponent as the float's own encoding does; past the
    // largest exponent the result is infinite.
    const auto field = static_cast<std::uint64_t>(std::max(leading - MinNormalExponent, 0));
    const std::uint64_t bits = (field << FractionBits) + kept;
    return std::bit_cast<float>(sign | static_cast<std::uint32_t>(std::min(bits, Infinity)));
}

std::uint64_t ScaledRoundedHalfUp(float value, int power)
{
    assert(std::isfinite(value) && power >= 0 && power <= 2);
    const auto [m, q] = Decompose(value);
    const std::uint64_t scaled = m * Pow10[static_cast<std::size_t>(power)];  // below 2^24 * 100, so below 2^31
    if (q >= 0) {
        assert(q < 34 && (scaled << q) < Pow10[10]);  // the bound: no bit shifted out
        return scaled << q;
    }
    // Half of the last bit dropped is added, then the bits are dropped. Past 32 of them the
    // result is 0 whatever the count, as it is at 32: `scaled` + 2^31 is still below 2^32.
    const int dropped = std::min(-q, 32);
    return (scaled + (std::uint64_t{1} << (dropped - 1))) >> dropped;
}

DecimalDigits CorrectDigits(float value)
{
    assert(std::isfinite(value) && value != 0);
    auto [exact, integer, scale] = ExactInteger(value);
    if (exact) {
        // The integer has at most 20 digits: at most two are rounded away. The rounding never
        // carries into a 19th digit, which would need 10^19 - 5 <= integer < 10^19 (20 digits
        // are below 2^64, far from 10^20). Near 10^19 an integer m * 2^q has q >= 40, and
        // 10^19 = 2^19 * 5^19 differs from it by a multiple of 2^19; one m * 5^p, m below 2^24,
        // differs from it by a multiple of 5^min(p, 19), which is 5 or less only for p = 1,
        // where m would be 2 * 10^18 - 1.
        const int length = DecimalLength(integer);
        if (length > CorrectDigitCount) {
            integer = length == CorrectDigitCount + 1 ? DivideRoundingHalfEven<10>(integer)
                                                      : DivideRoundingHalfEven<100>(integer);
        }
        return {integer * Pow10[static_cast<std::size_t>(std::max(CorrectDigitCount - length, 0))], length + scale};
    }

    return CorrectDigitsOfExpansion(value);
}
