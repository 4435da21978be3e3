#include "exchange_dialogue.h"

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
constexpr TextView Nothing;
constexpr TextView Space = " ";
constexpr int SignificantDigits = 8;   // the most digits an amount shows
// The least value with more than 8 digits before the point: from it on, the exponent form.
constexpr float FirstExponentFormValue = 1e8f;
constexpr int Decimals = 2;

void RunQuote(const CountryRate& entry, TextView separator)
{
    char letter = ReadLetter(LetterPrompt);
    if (letter != 'B' && letter != 'S') {
        WriteTextLine(Nothing);
        return;
    }
    std::int32_t pounds = ReadNumber(PoundsPrompt);
    float amount = ProductRoundedOnce(pounds, letter == 'B' ? entry.buyRate : entry.sellRate);
    WriteNumber(pounds);
    WriteText(ExchangesFor);
    static_assert(AmountCapacity <= ShortWrite, "the amount's place is one short write");
    WriteTextInPlace(AmountCapacity, [&](char* out) { return FormatAmount(amount, separator, out); });
    WriteLabelledLine(Space, entry.currency);
    WriteTextLine(Nothing);
}

}  // namespace

int ExchangeDialogue()
{
    const Text separator = LocaleDecimalSeparator();
    RateTable table;
    LoadRates(table);
    TextView answer = "Yes";
    // Once a read has met the end of the input, nothing more can be answered: the dialogue ends
    // as after "*", when the scan of the last answer is done.
    while (answer != EndMarker && !InputEnded()) {
        answer = ReadTextLine(CountryPrompt);
        // The scan stops at a match: the names are distinct, so no later entry can match too.
        for (const CountryRate& entry : table) {
            if (answer == entry.country) {
                RunQuote(entry, separator);
                break;
            }
        }
    }
    ReadByte();  // on a console, waits until the user ends one more line
    return 0;
}

char* FormatAmount(float amount, TextView separator, char* out)
{
    separator = separator.substr(0, MB_LEN_MAX);
    // A byte at a time: the pieces are a few bytes long, too short for a call to memcpy to pay.
    auto put = [&out](TextView piece) {
        for (char c : piece)
            *out++ = c;
    };
    // The minus sign is stored whatever the sign, and kept only for a negative amount: no
    // branch on a sign that a session makes at random.
    auto putSign = [&] {
        *out = '-';
        out += std::signbit(amount) ? 1 : 0;
    };
    auto zero = [&] {
        put("0");
        put(separator);
        put("00");
        return out;
    };
    if (std::isnan(amount) || std::isinf(amount)) {
        put(std::isnan(amount) ? "NAN" : amount < 0 ? "-INF" : "INF");
        return out;
    }
    const float magnitude = std::fabs(amount);
    if (magnitude < FirstExponentFormValue) {
        // The fixed form keeps the digits down to 10^-2 below a million (N = E + 2), to 10^-1
        // below ten million and to 10^0 below 10^8 (N = 8): `power` of them after the point,
        // rounded once from the exact value. The first rounding, to 18 significant digits,
        // moves the value by at most 10^(E-18) / 2, and could change the result only by moving
        // it onto or past a halfway point of the digits kept, or past a power of ten (which
        // changes E). With |amount| = m * 2^q, m below 2^24: for q >= 0 the value is an integer
        // below 10^8, which the first rounding keeps. For q < 0 it is a halfway point itself
        // (of at most E + 3 digits, kept too) or at least 2^(q-1) / 10^power away from one, and
        // at least 2^q / 1000 away from a power of ten from 10^-3 on (below 10^-3 all is zero);
        // as 2^q is above 10^(E-1) / 2^24, both are above 10^(E-12), far beyond 10^(E-18) / 2.
        // Below 10^8 no carry reaches the exponent form: the floats there are whole, and the
        // largest is 99999992.
        const int power = magnitude < 1e6f ? 2 : magnitude < 1e7f ? 1 : 0;
        const std::uint64_t hundredths = ScaledRoundedHalfUp(amount, power) * Pow10[Decimals - power];
        if (hundredths == 0)
            return zero();
        putSign();
        const auto cents = static_cast<unsigned>(hundredths % 100);
        out = WriteDecimal(out, static_cast<std::uint32_t>(hundredths / 100));
        put(separator);
        std::memcpy(out, DigitPairs.data() + 2 * cents, 2);
        return out + 2;
    }

    // The exponent form: E is 9 or more, so N is 8, and the 8 digits are rounded from the first
    // nine of the 18, half up; a carry leaves 10^8, one more digit before the point.
    const auto [correct, exponent] = CorrectDigits(amount);
    const auto leading = static_cast<std::uint32_t>(correct / Pow10[CorrectDigitCount - 9]);
    const std::uint32_t shown = (leading + 5) / 10;
    const bool carried = shown == Pow10[SignificantDigits];
    putSign();
    // The digits shown, without trailing zeros: each zero stripped is counted off.
    std::uint32_t significant = shown;
    int count = carried ? SignificantDigits + 1 : SignificantDigits;
    for (; significant % 10 == 0; --count)
        significant /= 10;
    // The first digit, then the separator and the others: written from the separator on, the
    // first digit then taken back from the front of them.
    char* const first = out;
    char* const digits = out + separator.size();
    out = WriteDigits(digits, significant, count);
    *first = *digits;
    if (count > 1) {
        char* place = first + 1;
        for (char c : separator)
            *place++ = c;
    } else {
        out = first + 1;
    }
    put("E");
    const int power = carried ? exponent : exponent - 1;  // at most 38, the largest float's
    return WriteDigits(out, static_cast<std::uint32_t>(power), power >= 10 ? 2 : 1);
}
