#include "reference_amount.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A natural number in base 10^9, least significant limb first: m * 5^149 < 10^112 needs 13 limbs.
// Fixed arrays and no heap, so that a run over every float scales with its threads under wine
// too, whose heap takes one lock for them all.
constexpr std::uint64_t LimbBase = 1000000000;
struct BigNumber {
    std::uint64_t limbs[16];
    std::size_t count;
};

void MultiplyBy(BigNumber& number, std::uint64_t factor)  // factor below 2^32
{
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < number.count; ++i) {
        std::uint64_t product = number.limbs[i] * factor + carry;
        number.limbs[i] = product % LimbBase;
        carry = product / LimbBase;
    }
    for (; carry > 0; carry /= LimbBase)
        number.limbs[number.count++] = carry % LimbBase;
}

// A digit string of at most 160 digits, most significant first.
struct Digits {
    char text[160];
    std::size_t size;
};

Digits Decimal(const BigNumber& number)
{
    Digits digits{{}, 0};
    for (std::size_t i = number.count; i-- > 0;) {
        char limb[9];
        std::uint64_t rest = number.limbs[i];
        for (int place = 8; place >= 0; --place, rest /= 10)
            limb[place] = static_cast<char>('0' + rest % 10);
        for (char digit : limb) {
            if (digits.size > 0 || digit != '0')  // no leading zeros
                digits.text[digits.size++] = digit;
        }
    }
    return digits;
}

// Adds one unit in the last place of the first `size` digits; returns false when it carries out.
bool Increment(char* digits, std::size_t size)
{
    for (std::size_t i = size; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

}  // namespace

std::string ReferenceAmount(float amount, const std::string& separator)
{
    if (std::isnan(amount))
        return "NAN";
    if (std::isinf(amount))
        return amount < 0 ? "-INF" : "INF";
    const std::string zero = "0" + separator + "00";
    if (amount == 0)
        return zero;

    // |amount| = m * 2^q with m a whole number; its exact expansion is m * 2^q, or, for q < 0,
    // m * 5^-q with the decimal point moved -q places to the left.
    int exponent2 = 0;
    double fraction = std::frexp(std::fabs(static_cast<double>(amount)), &exponent2);
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int q = exponent2 - 53;
    for (; q < 0 && m % 2 == 0; ++q)
        m /= 2;
    BigNumber number = {{m % LimbBase, m / LimbBase}, m / LimbBase == 0 ? 1u : 2u};
    int pointShift = q < 0 ? q : 0;
    for (; q >= 29; q -= 29)
        MultiplyBy(number, std::uint64_t{1} << 29);
    for (; q > 0; --q)
        MultiplyBy(number, 2);
    for (; q <= -13; q += 13)
        MultiplyBy(number, 1220703125);  // 5^13
    for (; q < 0; ++q)
        MultiplyBy(number, 5);
    Digits expansion = Decimal(number);
    char* digits = expansion.text;
    std::size_t size = expansion.size;
    int e = static_cast<int>(size) + pointShift;  // digits before the point

    // First: 18 significant digits, to nearest, ties to even.
    if (size > 18) {
        const char first = digits[18];
        bool beyondHalf = false;
        for (std::size_t i = 19; i < size; ++i)
            beyondHalf = beyondHalf || digits[i] != '0';
        size = 18;
        bool up = first > '5' || (first == '5' && (beyondHalf || (digits[17] - '0') % 2 == 1));
        if (up && !Increment(digits, size)) {
            digits[0] = '1';
            ++e;
        }
    }
    // Then: min(8, e + 2) digits, half up on the first dropped one.
    int keep = std::min(8, e + 2);
    if (keep < 0)
        return zero;
    bool up = static_cast<int>(size) > keep && digits[keep] >= '5';
    size = std::min<std::size_t>(size, static_cast<std::size_t>(keep));
    if (up && !Increment(digits, size)) {
        digits[0] = '1';
        size = 1;
        ++e;
    }
    while (size > 0 && digits[size - 1] == '0')
        --size;
    if (size == 0)
        return zero;

    std::string text = amount < 0 ? "-" : "";
    if (e > 8) {
        text += digits[0];
        if (size > 1)
            text += separator + std::string(digits + 1, size - 1);
        return text + "E" + std::to_string(e - 1);
    }
    auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(size) ? digits[i] : '0'; };
    if (e <= 0)
        text += '0';
    for (int i = 0; i < e; ++i)
        text += digitAt(i);
    text += separator;
    text += digitAt(e);
    text += digitAt(e + 1);
    return text;
}
