#include "exchange_dialogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "console_prompts.h"
#include "input_buffer.h"
#include "rate_table.h"
#include "system.h"

namespace {

const Text EndMarker = "*";
constexpr int ExactDigits = 18;        // the first rounding
constexpr int SignificantDigits = 8;   // the most digits an amount shows
constexpr int MaxIntegerDigits = 8;    // more than this before the point: exponent form
constexpr int Decimals = 2;

// Writes the first 18 significant digits of |amount| (finite, non-zero), rounded to nearest with
// ties to even, and returns E, the count of digits before the decimal point.
int RoundToExactDigits(float amount, char (&digits)[ExactDigits])
{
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
    char letter = ReadLetter("Enter B(to Buy Pounds) or S(to Sell Pounds) ");
    if (letter != 'B' && letter != 'S') {
        WriteTextLine("");
        return;
    }
    std::int32_t pounds = ReadNumber("How many Pounds? ");
    float amount = ExchangeAmount(pounds, letter == 'B' ? entry.buyRate : entry.sellRate);
    WriteNumber(pounds);
    WriteText(" Pounds exchanges for ");
    WriteText(FormatAmount(amount, separator));
    WriteLabelledLine(" ", entry.currency);
    WriteTextLine("");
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
        answer = ReadTextLine("Country? ");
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
    constexpr int Digits = std::numeric_limits<float>::digits;
    int exponent = 0;
    float fraction = std::frexp(rate, &exponent);
    auto significand = static_cast<std::int64_t>(std::ldexp(fraction, Digits));
    return std::ldexp(static_cast<float>(significand * pounds), exponent - Digits);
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
    Text text;
    if (count == 0)
        return text + '0' + separator + "00";
    if (amount < 0)
        text += '-';

    if (exponent > MaxIntegerDigits) {
        text += digits[0];
        if (count > 1) {
            text += separator;
            text.append(digits + 1, digits + count);
        }
        text += 'E';
        text += std::to_string(exponent - 1);
        return text;
    }

    // Digit i stands for 10^(exponent - 1 - i); places beyond the digits left are zeros.
    auto digitAt = [&](int i) { return i >= 0 && i < count ? digits[i] : '0'; };
    if (exponent <= 0)
        text += '0';
    for (int i = 0; i < exponent; ++i)
        text += digitAt(i);
    text += separator;
    for (int i = exponent; i < exponent + Decimals; ++i)
        text += digitAt(i);
    return text;
}
