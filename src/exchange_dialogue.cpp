#include "exchange_dialogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console_prompts.h"
#include "exact_arithmetic.h"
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
constexpr int SignificantDigits = 8;   // the most digits an amount shows
constexpr int MaxIntegerDigits = 8;    // more than this before the point: exponent form
constexpr int Decimals = 2;

// Keeps the first min(8, E + 2) digits, rounding half up on the first dropped one, and drops
// trailing zeros. Returns how many digits remain (0 when the amount rounds to zero); a carry out
// of the first digit leaves the single digit 1 and adds one to `exponent`.
int RoundToShownDigits(char (&digits)[CorrectDigitCount], int& exponent)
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

// Byte-for-byte equality of an answer and a name of the same length, without a library call
// for the short names compared here.
bool SameBytes(const Text& answer, const Text& name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (answer[i] != name[i])
            return false;
    }
    return true;
}

void RunQuote(const CountryRate& entry, char separator)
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
        // The length is read once for the whole scan, and an entry of another length is passed
        // over on that one comparison.
        const std::size_t length = answer.size();
        for (const CountryRate& entry : table) {
            if (entry.country.size() == length && SameBytes(answer, entry.country))
                RunQuote(entry, separator);
        }
    }
    ReadByte();  // on a console, waits until the user ends one more line
    return 0;
}

Text FormatAmount(float amount, char separator)
{
    if (std::isnan(amount))
        return "NAN";
    if (std::isinf(amount))
        return amount < 0 ? "-INF" : "INF";

    char digits[CorrectDigitCount];
    int exponent = 0;
    int count = 0;
    if (amount != 0) {
        exponent = CorrectDigits(amount, digits);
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
