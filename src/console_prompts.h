#pragma once

#include <cstddef>
#include <cstdint>

#include "output_buffer.h"
#include "text.h"

// The dialogue's only way to the console. Each routine prints or reads one thing; each reading
// routine prints its prompt first, with no line end after it.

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

// Writes a text made where it goes: `make` writes it at the place it is given, which has room
// for `capacity` bytes (at most ShortWrite), and returns its end. No copy of it is made.
template <typename Make>
void WriteTextInPlace(std::size_t capacity, Make make)
{
    CommitOutput(make(ReserveOutput(capacity)));
}

// Returns the next line without its line end, NUL bytes left out: the whole line where it fits
// in a Text, else its first TextCapacity bytes, the rest read and dropped. No answer the dialogue
// compares with is that long (every country name is shorter), so a cut line answers nothing as
// the whole line would, and memory stays bounded whatever the input. The end of the input ends
// the line too.
Text ReadTextLine(TextView prompt);

// Returns the next byte unchanged (the line end itself when the line is empty), then drops the
// rest of the console line. At the end of the input it returns '\0'.
char ReadLetter(TextView prompt);

// Skips white space, line ends included, then takes an optional sign and decimal digits; the
// first byte that cannot continue the number stays unread. Then drops the rest of the console
// line. Returns 0 when no digit came, and saturates to the int32 range when too many did.
std::int32_t ReadNumber(TextView prompt);
