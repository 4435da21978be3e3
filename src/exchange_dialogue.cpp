#include "exchange_dialogue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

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
// for the short names compared here: up to 16 bytes as two words that overlap where the length
// is not a multiple of the word, as CopyShort copies.
bool SameBytes(TextView answer, const Text& name)
{
    const std::size_t size = name.size();
    auto sameAt = [&](std::size_t offset, auto word) {
        auto other = word;
        std::memcpy(&word, answer.data() + offset, sizeof word);
        std::memcpy(&other, name.data() + offset, sizeof other);
        return word == other;
    };
    if (size >= 8 && size <= 16)
        return sameAt(0, std::uint64_t{}) && sameAt(size - 8, std::uint64_t{});
    if (size >= 4 && size < 8)
        return sameAt(0, std::uint32_t{}) && sameAt(size - 4, std::uint32_t{});
    for (std::size_t i = 0; i < size; ++i) {
        if (answer[i] != name[i])
            return false;
    }
    return true;
}

// Not inlined: the scan spells out its visits, and each would hold a copy of the quote.
[[gnu::noinline]] void RunQuote(const CountryRate& entry, TextView separator)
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
        // The length and the first byte are read once for the whole scan. An entry of another
        // length is passed over on that one comparison, and one of the same length on the first
        // byte (no two names of one length begin alike here), so that the rest is compared for
        // at most one. An empty name's first byte is its terminating NUL, as `first` is for an
        // empty answer. Every entry is visited, in table order: the comma fold spells out the
        // twelve visits, so that each is its few comparisons, with no loop around.
        const std::size_t length = answer.size();
        const char first = length > 0 ? answer[0] : '\0';
        [&]<std::size_t... Index>(std::index_sequence<Index...>) {
            auto visit = [&](const CountryRate& entry) {
                if (entry.country.size() == length && entry.country[0] == first &&
                    SameBytes(answer, entry.country))
                    RunQuote(entry, separator);
            };
            (visit(table[Index]), ...);
        }(std::make_index_sequence<CountryCount>{});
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
    if (amount == 0)
        return zero();

    const auto [correct, exponent] = CorrectDigits(amount);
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

    if (amount < 0)
        put("-");
    if (shownExponent > MaxIntegerDigits) {
        // The digits shown, without trailing zeros: `shown` has N digits, N + 1 when a carry made
        // it 10^N, and each zero stripped is counted off.
        std::uint32_t significant = shown;
        int count = shownExponent > exponent ? kept + 1 : kept;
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
        const int power = shownExponent - 1;  // at most 38, the largest float's
        return WriteDigits(out, static_cast<std::uint32_t>(power), power >= 10 ? 2 : 1);
    }

    // The amount in hundredths: the digits kept stand for 10^(E - N) each, and E - N + 2 is 0
    // below a million (N = E + 2), 1 or 2 above it (N = 8). Below one the integer part is "0"
    // and the hundredths have one or two digits.
    const std::uint64_t hundredths = shown * Pow10[exponent - kept + Decimals];
    const auto cents = static_cast<unsigned>(hundredths % 100);
    // The integer part has as many digits as the shown exponent says (E, one more after a carry;
    // at most 8), or is the one digit 0 below one.
    out = WriteDigits(out, static_cast<std::uint32_t>(hundredths / 100), std::max(shownExponent, 1));
    put(separator);
    std::memcpy(out, DigitPairs.data() + 2 * cents, 2);
    return out + 2;
}
