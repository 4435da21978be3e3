#pragma once

#include <cstddef>
#include <cstdint>

#include "output_buffer.h"
#include "text.h"

// The dialogue's only way to the console. Each routine prints or reads one thing; each reading
// routine prints its prompt first, with no line end after it.

// No answer longer than this can name a country, so ReadTextLine keeps no more of a line; the
// rest is read and dropped, which keeps memory bounded whatever the input.
inline constexpr std::size_t MaxKeptLineLength = 256;

// The writing routines append their pieces to the buffered output, in order (output_buffer.h).
inline void WriteText(TextView text)
{
    WriteBytes(text.data(), text.size());
}

inline void WriteTextLine(TextView text)
{
    WriteText(text);
    WriteBytes("\n", 1);
}

// Writes `label`, a space, `value` and a line end.
inline void WriteLabelledLine(TextView label, TextView value)
{
    WriteText(label);
    WriteBytes(" ", 1);
    WriteTextLine(value);
}

void WriteNumber(std::int32_t n);

// Returns the next line without its line end, NUL bytes left out, at most MaxKeptLineLength
// bytes of it. The end of the input ends the line too. The text is kept in a buffer of the
// console routines' own, so that no string is made for each answer: it stays as it is until the
// next ReadTextLine, and no longer.
TextView ReadTextLine(TextView prompt);

// Returns the next byte unchanged (the line end itself when the line is empty), then drops the
// rest of the console line. At the end of the input it returns '\0'.
char ReadLetter(TextView prompt);

// Skips white space, line ends included, then takes an optional sign and decimal digits; the
// first byte that cannot continue the number stays unread. Then drops the rest of the console
// line. Returns 0 when no digit came, and saturates to the int32 range when too many did.
std::int32_t ReadNumber(TextView prompt);
