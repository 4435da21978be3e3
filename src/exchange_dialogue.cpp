#include "exchange_dialogue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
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

// x / 10^k for x below 2^31 and k up to 9, without a division instruction: x times
// ceil(2^(31 + l) / 10^k), with 2^l the first power of two not below 10^k, shifted right by
// 31 + l, is the quotient for every such x (checked for all of them).
std::uint32_t DivideByPow10(std::uint32_t x, int k)
{
    struct Reciprocal {
        std::uint64_t factor;
        int shift;
    };
    static constexpr auto reciprocals = [] {
        std::array<Reciprocal, 10> table{};
        for (int i = 0; i < 10; ++i) {
            const int shift = 31 + std::bit_width(Pow10[i] - 1);
            table[i] = {((std::uint64_t{1} << shift) + Pow10[i] - 1) / Pow10[i], shift};
        }
        return table;
    }();
    return static_cast<std::uint32_t>((x * reciprocals[k].factor) >> reciprocals[k].shift);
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

void RunQuote(const CountryRate& entry, const Text& separator)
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
    const Text separator = LocaleDecimalSeparator();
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

Text FormatAmount(float amount, const Text& separator)
{
    if (std::isnan(amount))
        return "NAN";
    if (std::isinf(amount))
        return amount < 0 ? "-INF" : "INF";
    // At most MB_LEN_MAX bytes of the separator are written, whatever the caller gives.
    const std::size_t separatorSize = std::min<std::size_t>(separator.size(), MB_LEN_MAX);
    auto zero = [&] { return "0" + separator.substr(0, separatorSize) + "00"; };
    if (amount == 0)
        return zero();

    std::uint64_t correct = 0;
    int exponent = CorrectDigits(amount, correct);
    // The second rounding keeps N = min(8, E + 2) digits, half up on the first dropped one: it
    // needs only the first nine of the 18, and adding 5 at the first dropped digit, then
    // cutting, rounds half up. A carry out of the first digit leaves 10^N.
    const int kept = std::min(SignificantDigits, exponent + Decimals);
    if (kept < 0)
        return zero();
    const auto leading = static_cast<std::uint32_t>(correct / Pow10[CorrectDigitCount - 9]);
    const std::uint32_t shown = DivideByPow10(leading + 5 * static_cast<std::uint32_t>(Pow10[8 - kept]), 9 - kept);
    if (shown == 0)
        return zero();
    const int shownExponent = exponent + (shown == Pow10[kept] ? 1 : 0);

    // At most a sign, 8 integer digits, the separator and 2 decimals, or a sign, 8 digits, the
    // separator, 'E' and a two-digit power of ten.
    char text[14 + MB_LEN_MAX];
    char* out = text;
    auto writeSeparator = [&] { out = std::copy_n(separator.data(), separatorSize, out); };
    if (amount < 0)
        *out++ = '-';
    if (shownExponent > MaxIntegerDigits) {
        char digits[12];
        std::uint32_t significant = shown;  // the digits shown, without trailing zeros
        while (significant % 10 == 0)
            significant /= 10;
        char* end = std::to_chars(digits, digits + sizeof digits, significant).ptr;
        *out++ = digits[0];
        if (end - digits > 1) {
            writeSeparator();
            out = std::copy(digits + 1, end, out);
        }
        *out++ = 'E';
        out = std::to_chars(out, text + sizeof text, shownExponent - 1).ptr;
        return Text(text, out);
    }

    // The amount in hundredths: the digits kept stand for 10^(E - N) each, and E - N + 2 is 0
    // below a million (N = E + 2), 1 or 2 above it (N = 8). Below one the integer part is "0".
    const std::uint64_t hundredths = shown * Pow10[exponent - kept + Decimals];
    char digits[12];
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, hundredths).ptr - digits);
    const int integerDigits = length - Decimals;
    if (integerDigits <= 0) {
        *out++ = '0';
        writeSeparator();
        *out++ = integerDigits == 0 ? digits[0] : '0';
        *out++ = digits[length - 1];
        return Text(text, out);
    }
    out = std::copy(digits, digits + integerDigits, out);
    writeSeparator();
    *out++ = digits[integerDigits];
    *out++ = digits[integerDigits + 1];
    return Text(text, out);
}
