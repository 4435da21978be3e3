#include "console_prompts.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "input_buffer.h"
#include "output_buffer.h"

namespace {

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

void WriteText(const Text& text)
{
    WriteBytes(text.data(), text.size());
}

void WriteTextLine(const Text& text)
{
    WriteText(text);
    WriteBytes("\n", 1);
}

void WriteNumber(std::int32_t n)
{
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, n);
    WriteBytes(digits, static_cast<std::size_t>(result.ptr - digits));
}

void WriteLabelledLine(const Text& label, const Text& value)
{
    WriteText(label);
    WriteBytes(" ", 1);
    WriteTextLine(value);
}

Text ReadTextLine(const Text& prompt)
{
    WriteText(prompt);
    Text line;
    for (int c = ReadByte(); c != '\n' && c != EndOfInput; c = ReadByte()) {
        if (c != '\0' && line.size() < MaxKeptLineLength)
            line.push_back(static_cast<char>(c));
    }
    return line;
}

char ReadLetter(const Text& prompt)
{
    WriteText(prompt);
    int letter = ReadByte();
    DiscardLine();
    return letter == EndOfInput ? '\0' : static_cast<char>(letter);
}

std::int32_t ReadNumber(const Text& prompt)
{
    // The magnitude stops growing one past INT32_MAX, which is exactly -INT32_MIN.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

    WriteText(prompt);
    while (IsSpace(PeekByte()))
        ReadByte();
    bool negative = false;
    if (PeekByte() == '+' || PeekByte() == '-')
        negative = ReadByte() == '-';
    std::int64_t magnitude = 0;
    while (IsDigit(PeekByte()))
        magnitude = std::min(magnitude * 10 + (ReadByte() - '0'), Limit);
    DiscardLine();
    return static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, Limit - 1));
}
