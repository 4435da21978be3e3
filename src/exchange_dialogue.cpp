#include "exchange_dialogue.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "console_prompts.h"
#include "input_buffer.h"
#include "rate_table.h"
#include "system.h"

namespace {

const Text EndMarker = "*";
const Text CountryPrompt = "Country? ";
const Text LetterPrompt = "Enter B(to Buy Pounds) or S(to Sell Pounds) ";
const Text PoundsPrompt = "How many Pounds? ";
const Text ExchangesFor = " Pounds exchanges for ";
const Text Nothing;
const Text Space = " ";
constexpr int ExactDigits = 18;        // the first rounding
constexpr int SignificantDigits = 8;   // the most digits an amount shows
constexpr int MaxIntegerDigits = 8;    // more than this before the point: exponent form
constexpr int Decimals = 2;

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

// The exact decimal expansion of |amount| (finite) as an integer `digits` times 10^`scale`,
// when that integer fits in 64 bits: |amount| = m * 2^q is m * 2^q for q >= 0 and
// m * 5^-q * 10^q for q < 0. This covers every amount from 64 to 2^64.
bool ExactInteger(float amount, std::uint64_t& digits, int& scale)
{
    auto [m, q] = Decompose(amount);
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

// Writes the first 18 significant digits of |amount| (finite, non-zero), rounded to nearest with
// ties to even, and returns E, the count of digits before the decimal point.
int RoundToExactDigits(float amount, char (&digits)[ExactDigits])
{
    std::uint64_t integer = 0;
    int scale = 0;
    if (ExactInteger(amount, integer, scale)) {
        // The integer has at most 20 digits: at most two are rounded away.
        char text[24];
        int count = static_cast<int>(std::to_chars(text, text + sizeof text, integer).ptr - text);
        int exponent = count + scale;
        if (count > ExactDigits) {
            std::uint64_t unit = count - ExactDigits == 1 ? 10 : 100;
            std::uint64_t kept = integer / unit;
            std::uint64_t dropped = integer % unit;
            if (dropped > unit / 2 || (dropped == unit / 2 && kept % 2 == 1))
                ++kept;
            count = static_cast<int>(std::to_chars(text, text + sizeof text, kept).ptr - text);
            if (count > ExactDigits)  // 99...9 rounded up to 10^18
                ++exponent;
        }
        std::fill(std::copy(text, text + std::min(count, ExactDigits), digits),
                  digits + ExactDigits, '0');
        return exponent;
    }

    // Widening to double is exact, and to_chars rounds the exact binary value correctly.
    // Its scientific form is "d.ddddddddddddddddde+XX" (or e-XX).
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(amount)),
                                std::chars_format::scientific, ExactDigits - 1);
    digits[0] = text[0];
    std::copy(text + 2, text + 1 + ExactDigits, digits + 1);
    const char* exponentSign = text + 1 + ExactDigits + 1;
    int exponent = 0;
    std::from_chars(exponentSign + 1, result.ptr, exponent);
    return (*exponentSign == '-' ? -exponent : exponent) + 1;
}

// Keeps the first min(8, E + 2) digits, rounding half up on the first dropped one, and drops
// trailing zeros. Returns how many digits remain (0 when the amount rounds to zero); a carry out
// of the first digit leaves the single digit 1 and adds one to `exponent`.
int RoundToShownDigits(char (&digits)[ExactDigits], int& exponent)
{
    int count = std::min(SignificantDigits, exponent + Decimals);
    if (count < 0)
        return 0;
    if (digits[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            count = 1;
            ++exponent;
        }
    }
    while (count > 0 && digits[count - 1] == '0')
        --count;
    return count;
}

void RunQuote(const CountryRate& entry, char separator)
{
    char letter = ReadLetter(LetterPrompt);
    if (letter != 'B' && letter != 'S') {
        WriteTextLine(Nothing);
        return;
    }
    std::int32_t pounds = ReadNumber(PoundsPrompt);
    float amount = ExchangeAmount(pounds, letter == 'B' ? entry.buyRate : entry.sellRate);
    WriteNumber(pounds);
    WriteText(ExchangesFor);
    WriteText(FormatAmount(amount, separator));
    WriteLabelledLine(Space, entry.currency);
    WriteTextLine(Nothing);
}

}  // namespace

int ExchangeDialogue()
{
    const char separator = LocaleDecimalSeparator();
    RateTable table;
    LoadRates(table);
    Text answer = "Yes";
    // Once a read has met the end of the input, nothing more can be answered: the dialogue ends
    // as after "*", when the scan of the last answer is done.
    while (answer != EndMarker && !InputEnded()) {
        answer = ReadTextLine(CountryPrompt);
        for (const CountryRate& entry : table) {
            if (answer == entry.country)
                RunQuote(entry, separator);
        }
    }
    ReadByte();  // on a console, waits until the user ends one more line
    return 0;
}

float ExchangeAmount(std::int32_t pounds, float rate)
{
    const auto [significand, exponent] = Decompose(rate);
    const std::int64_t product = static_cast<std::int64_t>(significand) * pounds;
    return std::ldexp(static_cast<float>(rate < 0 ? -product : product), exponent);
}

Text FormatAmount(float amount, char separator)
{
    if (std::isnan(amount))
        return "NAN";
    if (std::isinf(amount))
        return amount < 0 ? "-INF" : "INF";

    char digits[ExactDigits];
    int exponent = 0;
    int count = 0;
    if (amount != 0) {
        exponent = RoundToExactDigits(amount, digits);
        count = RoundToShownDigits(digits, exponent);
    }
    if (count == 0)
        return Text{'0', separator, '0', '0'};

    // At most a sign, 8 integer digits, the separator and 2 decimals, or a sign, 8 digits, the
    // separator, 'E' and a two-digit power of ten.
    char text[16];
    char* out = text;
    if (amount < 0)
        *out++ = '-';
    if (exponent > MaxIntegerDigits) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = separator;
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'E';
        out = std::to_chars(out, text + sizeof text, exponent - 1).ptr;
        return Text(text, out);
    }

    // Digit i stands for 10^(exponent - 1 - i); places beyond the digits left are zeros.
    auto digitAt = [&](int i) { return i >= 0 && i < count ? digits[i] : '0'; };
    if (exponent <= 0)
        *out++ = '0';
    for (int i = 0; i < exponent; ++i)
        *out++ = digitAt(i);
    *out++ = separator;
    for (int i = exponent; i < exponent + Decimals; ++i)
        *out++ = digitAt(i);
    return Text(text, out);
}
