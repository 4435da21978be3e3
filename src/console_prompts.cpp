#include "console_prompts.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "decimal_digits.h"
#include "input_buffer.h"
#include "output_buffer.h"
#include "short_copy.h"

namespace {

bool IsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');  // tab, line feed, vertical tab, form feed, CR
}

// The part of a line that `run` holds: its length up to the line end (or the run's end; the
// line end is in the run when it is shorter), and whether a NUL byte is in it.
struct LinePart {
    std::size_t size;
    bool hasNul;
};

LinePart FindLineEnd(BufferedBytes run)
{
    const char* next = run.data;
    const char* const end = run.data + run.size;
    bool hasNul = false;
    for (; next < end && *next != '\n'; ++next)
        hasNul = hasNul || *next == '\0';
    return {static_cast<std::size_t>(next - run.data), hasNul};
}

// The last line ReadTextLine read, as much of it as is kept.
char keptLine[MaxKeptLineLength];

// Appends a part of a line to the `kept` bytes of keptLine, NUL bytes left out, while they are
// fewer than MaxKeptLineLength; the bytes beyond are dropped. Returns the new count.
std::size_t KeepLineBytes(std::size_t kept, const char* data, const LinePart& part)
{
    if (!part.hasNul) {
        const std::size_t taken = std::min(part.size, MaxKeptLineLength - kept);
        if (taken <= ShortCopyLimit)
            CopyShort(keptLine + kept, data, taken);
        else
            std::memcpy(keptLine + kept, data, taken);
        return kept + taken;
    }
    for (std::size_t i = 0; i < part.size; ++i) {
        if (data[i] != '\0' && kept < MaxKeptLineLength)
            keptLine[kept++] = data[i];
    }
    return kept;
}

}  // namespace

void WriteNumber(std::int32_t n)
{
    char text[11];  // at most a sign and ten digits
    char* const digits = WriteMinusIfNegative(text, n < 0);
    // The magnitude of INT32_MIN is one past INT32_MAX: taken in unsigned arithmetic.
    const auto magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    WriteBytes(text, static_cast<std::size_t>(WriteDecimal(digits, magnitude) - text));
}

TextView ReadTextLine(TextView prompt)
{
    WriteText(prompt);
    std::size_t kept = 0;
    // The line end is looked for in what is buffered, and the run before it taken at once. An
    // empty part, as the rest of a line after a number mostly is, has nothing to keep.
    for (BufferedBytes run = PeekBytes(); run.size > 0; run = PeekBytes()) {
        if (kept == MaxKeptLineLength) {
            // Nothing more is kept: only the line's end is looked for, as memchr finds it.
            const void* end = std::memchr(run.data, '\n', run.size);
            if (end == nullptr) {
                ConsumeBytes(run.size);
                continue;
            }
            ConsumeBytes(static_cast<std::size_t>(static_cast<const char*>(end) - run.data) + 1);
            break;
        }
        const LinePart part = FindLineEnd(run);
        const bool ended = part.size < run.size;
        if (part.size > 0)
            kept = KeepLineBytes(kept, run.data, part);
        ConsumeBytes(ended ? part.size + 1 : part.size);
        if (ended)
            break;
    }
    return {keptLine, kept};
}

char ReadLetter(TextView prompt)
{
    WriteText(prompt);
    int letter = ReadByte();
    DiscardLine();
    return letter == EndOfInput ? '\0' : static_cast<char>(letter);
}

std::int32_t ReadNumber(TextView prompt)
{
    // The magnitude is held at one past INT32_MAX at most, which is exactly -INT32_MIN: then no
    // digit more can overflow it, and either bound of the range is reached from it.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

    WriteText(prompt);
    while (IsSpace(PeekByte()))
        ReadByte();
    const int sign = PeekByte();
    if (sign == '+' || sign == '-')
        ReadByte();
    std::int64_t magnitude = 0;
    for (BufferedBytes run = PeekBytes(); run.size > 0; run = PeekBytes()) {
        const char* next = run.data;
        const char* const end = run.data + run.size;
        // One unsigned comparison tells a digit: a byte below '0' wraps round to a large value.
        for (unsigned digit; next < end && (digit = static_cast<unsigned char>(*next) - unsigned{'0'}) <= 9; ++next)
            magnitude = std::min(magnitude * 10 + digit, Limit);
        const auto digits = static_cast<std::size_t>(next - run.data);
        ConsumeBytes(digits);
        if (digits < run.size)
            break;
    }
    DiscardLine();
    if (sign == '-')
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(std::min(magnitude, Limit - 1));
}
