#include "reference_amount.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A natural number in base 10^9, least significant limb first.
using BigNumber = std::vector<std::uint64_t>;
constexpr std::uint64_t LimbBase = 1000000000;

void MultiplyBy(BigNumber& number, std::uint64_t factor)  // factor below 2^32
{
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : number) {
        std::uint64_t product = limb * factor + carry;
        limb = product % LimbBase;
        carry = product / LimbBase;
    }
    for (; carry > 0; carry /= LimbBase)
        number.push_back(carry % LimbBase);
}

std::string Decimal(const BigNumber& number)
{
    std::string text = std::to_string(number.back());
    for (auto limb = number.rbegin() + 1; limb != number.rend(); ++limb) {
        std::string digits = std::to_string(*limb);
        text += std::string(9 - digits.size(), '0') + digits;
    }
    return text;
}

// Adds one unit in the last place of a digit string; returns false when it carries out.
bool Increment(std::string& digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return true;
        }
        *digit = '0';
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
    BigNumber number = {m % LimbBase, m / LimbBase};
    if (number.back() == 0)
        number.pop_back();
    int pointShift = q < 0 ? q : 0;
    for (; q >= 29; q -= 29)
        MultiplyBy(number, std::uint64_t{1} << 29);
    for (; q > 0; --q)
        MultiplyBy(number, 2);
    for (; q <= -13; q += 13)
        MultiplyBy(number, 1220703125);  // 5^13
    for (; q < 0; ++q)
        MultiplyBy(number, 5);
    std::string digits = Decimal(number);
    int e = static_cast<int>(digits.size()) + pointShift;  // digits before the point

    // First: 18 significant digits, to nearest, ties to even.
    if (digits.size() > 18) {
        std::string rest = digits.substr(18);
        digits.resize(18);
        bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        bool up = rest[0] > '5' || (rest[0] == '5' && (beyondHalf || (digits.back() - '0') % 2 == 1));
        if (up && !Increment(digits)) {
            digits = "1" + digits.substr(1);
            ++e;
        }
    }
    // Then: min(8, e + 2) digits, half up on the first dropped one.
    int keep = std::min(8, e + 2);
    if (keep < 0)
        return zero;
    bool up = static_cast<int>(digits.size()) > keep && digits[keep] >= '5';
    digits.resize(std::min<std::size_t>(digits.size(), keep));
    if (up && !Increment(digits)) {
        digits = "1";
        ++e;
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        return zero;

    std::string text = amount < 0 ? "-" : "";
    if (e > 8) {
        text += digits[0];
        if (digits.size() > 1)
            text += separator + digits.substr(1);
        return text + "E" + std::to_string(e - 1);
    }
    auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; };
    if (e <= 0)
        text += '0';
    for (int i = 0; i < e; ++i)
        text += digitAt(i);
    text += separator;
    text += digitAt(e);
    text += digitAt(e + 1);
    return text;
}
