#include "exchange_dialogue.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>

#include "console_prompts.h"
#include "decimal_digits.h"
#include "exact_arithmetic.h"
#include "input_buffer.h"
#include "rate_table.h"
#include "system.h"

namespace {

constexpr TextView EndMarker = "*";
constexpr TextView CountryPrompt = "Country? ";
constexpr TextView LetterPrompt = "Enter B(to Buy Pounds) or S(to Sell Pounds) ";
constexpr TextView PoundsPrompt = "How many Pounds? ";
constexpr TextView ExchangesFor = " Pounds exchanges for ";
constexpr TextView EmptyText;
// The exchange line's label before the currency: WriteLabelledLine puts a space after it, so
// two spaces stand between the amount and the currency's name.
constexpr TextView CurrencyLabel = " ";
constexpr int SignificantDigits = 8;   // the most digits an amount shows
// The least value with more than 8 digits before the point: from it on, the exponent form.
constexpr float FirstExponentFormValue = 1e8f;
constexpr int Decimals = 2;           // after the point, in the fixed form

// Writes `piece` at `out` and returns the end.
char* Put(char* out, TextView piece)
{
    for (char c : piece)
        *out++ = c;
    return out;
}

// The fixed form of a finite amount below 10^8 in magnitude. It keeps the digits down to 10^-2
// below a million (N = E + 2), to 10^-1 below ten million and to 10^0 below 10^8 (N = 8), and
// rounds them once from the exact value, halves up, where FormatAmount's contract rounds twice:
// first to 18 significant digits, ties to even. Both give the same digits. The first rounding
// moves the value by at most 10^(E-18) / 2, so it could change the result only by moving it onto
// or past a halfway point of the digits kept, or past a power of ten (which changes E). With
// |amount| = m * 2^q, m below 2^24: for q >= 0 the value is an integer below 10^8, which the
// first rounding keeps. For q < 0 it is a halfway point itself (of at most E + 3 digits, kept
// too) or at least 2^(q-1) / 10^kept away from one, and at least 2^q / 1000 away from a power of
// ten from 10^-3 on (below 10^-3 all is zero); as 2^q is above 10^(E-1) / 2^24, both are above
// 10^(E-12), far beyond 10^(E-18) / 2. No carry reaches the exponent form: the floats below 10^8
// from 10^7 on are whole, and the largest is 99999992. check-every-float compares the result
// with the two roundings done exactly, on every float.
char* FormatFixed(float amount, TextView separator, char* out)
{
    assert(std::isfinite(amount) && std::fabs(amount) < FirstExponentFormValue);
    const float magnitude = std::fabs(amount);
    const int kept = magnitude < 1e6f ? 2 : magnitude < 1e7f ? 1 : 0;  // the decimals kept
    const std::uint64_t hundredths = ScaledRoundedHalfUp(amount, kept) * Pow10[static_cast<std::size_t>(Decimals - kept)];
    if (hundredths == 0)  // no sign for a value that rounds to zero
        return Put(Put(Put(out, "0"), separator), "00");
    out = WriteMinusIfNegative(out, std::signbit(amount));
    out = WriteDecimal(out, static_cast<std::uint32_t>(hundredths / 100));
    out = Put(out, separator);
    std::memcpy(out, DigitPairs.data() + 2 * (hundredths % 100), 2);
    return out + 2;
}

// The exponent form of a finite amount of 10^8 or more in magnitude: E is 9 or more, so N is 8,
// and the 8 digits are rounded from the first nine of the 18, half up; a carry leaves 10^8, one
// more digit before the point.
char* FormatExponent(float amount, TextView separator, char* out)
{
    assert(std::isfinite(amount) && std::fabs(amount) >= FirstExponentFormValue);
    const auto [eighteenDigits, exponent] = CorrectDigits(amount);
    const auto nine = static_cast<std::uint32_t>(eighteenDigits / Pow10[CorrectDigitCount - 9]);
    std::uint32_t shown = (nine + 5) / 10;
    const bool carried = shown == Pow10[SignificantDigits];
    // The digits shown, without trailing zeros: each zero dropped is counted off.
    int count = carried ? SignificantDigits + 1 : SignificantDigits;
    for (; shown % 10 == 0; --count)
        shown /= 10;
    char digits[SignificantDigits + 1] = {};
    WriteDigits(digits, shown, count);

    out = WriteMinusIfNegative(out, std::signbit(amount));
    *out++ = digits[0];
    if (count > 1) {
        // All eight places after the first digit are copied, the `count - 1` digits among them
        // kept: a copy of a fixed size is two moves where one of `count - 1` bytes is a call.
        static_assert(1 + 1 + MB_LEN_MAX + SignificantDigits <= AmountCapacity);
        out = Put(out, separator);
        std::memcpy(out, digits + 1, SignificantDigits);
        out += count - 1;
    }
    *out++ = 'E';
    const int power = carried ? exponent : exponent - 1;  // at most 38, the largest float's
    return WriteDigits(out, static_cast<std::uint32_t>(power), power >= 10 ? 2 : 1);
}

void RunQuote(const CountryRate& entry, TextView separator)
{
    char letter = ReadLetter(LetterPrompt);
    if (letter != 'B' && letter != 'S') {
        WriteTextLine(EmptyText);
        return;
    }
    std::int32_t pounds = ReadNumber(PoundsPrompt);
    float amount = ProductRoundedOnce(pounds, letter == 'B' ? entry.buyRate : entry.sellRate);
    WriteNumber(pounds);
    WriteText(ExchangesFor);
    char amountText[AmountCapacity];
    WriteBytes(amountText, static_cast<std::size_t>(FormatAmount(amount, separator, amountText) - amountText));
    WriteLabelledLine(CurrencyLabel, entry.currency);
    WriteTextLine(EmptyText);
}

}  // namespace

int ExchangeDialogue()
{
    const Text separator = LocaleDecimalSeparator();
    RateTable table;
    LoadRates(table);
    TextView answer = "Yes";  // any text but the end marker, so that the loop asks at least once
    // Once a read has met the end of the input, nothing more can be answered: the dialogue ends
    // as after "*", when the scan of the last answer is done.
    while (answer != EndMarker && !InputEnded()) {
        answer = ReadTextLine(CountryPrompt);
        // An empty answer, as each number's line end gives redirected input, names no country.
        if (answer.empty())
            continue;
        // The scan stops at a match: the names are distinct, so no later entry can match too.
        for (const CountryRate& entry : table) {
            if (answer == entry.country) {
                RunQuote(entry, separator);
                break;
            }
        }
    }
    // On a console this waits until the user ends one more line. Where the window may close as
    // the program ends, it waits so after Ctrl-Z too: the last quote stays readable.
    if (ConsoleMayCloseWithProgram())  // GCOVR_EXCL_BR_LINE: true on Windows alone
        ReopenConsoleInput();          // GCOVR_EXCL_LINE: on Windows alone
    ReadByte();
    return 0;
}

char* FormatAmount(float amount, TextView separator, char* out)
{
    // Cut without substr, whose range check would throw and tie the program to the C++ runtime.
    separator = TextView(separator.data(), std::min<std::size_t>(separator.size(), MB_LEN_MAX));
    if (!std::isfinite(amount))
        return Put(out, std::isnan(amount) ? "NAN" : amount < 0 ? "-INF" : "INF");
    if (std::fabs(amount) < FirstExponentFormValue)
        return FormatFixed(amount, separator, out);
    return FormatExponent(amount, separator, out);
}
