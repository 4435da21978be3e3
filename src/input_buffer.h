#pragma once

#include <cstddef>

#include "byte_streams.h"

// The program's one reader, as C's stdin is: its state is its own, kept in input_buffer.cpp, and
// OpenInput comes before any other call.

inline constexpr int EndOfInput = -1;

// A console hands out at most this many bytes of a typed line at a time.
inline constexpr std::size_t ConsoleReadCapacity = 512;

// Starts reading afresh from `source`, with an empty buffer, the end not yet met and no error.
// On a `console` each refill takes one typed line, at most 512 bytes of it, reading until its
// line feed is in however the terminal hands the bytes over (a byte at a time, or several lines
// at once, whose later lines wait for the next refills), and DiscardLine drops what is left of
// it; for files and pipes DiscardLine does nothing. `beforeRefill` is called
// before every refill, a read that may wait: the caller's output flush, so that a prompt is
// visible before the read waits for its answer, as C's stdio has it.
void OpenInput(ByteSource source, bool console, void (*beforeRefill)());

// The next byte, 0 to 255, or EndOfInput. Carriage returns are removed and byte 26 ends the
// input. Once the end is met, every later call reports it again without asking the source.
// A read interrupted by a signal is retried; one that would block waits for the source first;
// any other failing read ends the input as its end does, and InputError() keeps the error.
int ReadByte();

// The byte that ReadByte would return next, left unread.
int PeekByte();

// The bytes buffered and not yet read, as ReadByte would return them one by one; the buffer is
// refilled first when it holds none, so they are empty only at the end of the input.
// ConsumeBytes then takes the first `count` of them (at most `size`).
struct BufferedBytes {
    const char* data;
    std::size_t size;
};
BufferedBytes PeekBytes();
void ConsumeBytes(std::size_t count);

// On a console, drops what is left of the current line, its line feed included: the buffer
// holds that line alone (or its first 512 bytes, when it is longer: the rest of it comes next).
// Lines typed ahead stay for the next questions.
void DiscardLine();

// True once a read has met the end of the input.
bool InputEnded();

// On a console, whose end of input is only what its user typed (Ctrl-Z, Ctrl-D), forgets that
// end, so that the next read asks the console again. Nothing changes after a read error, or for
// redirected input, whose end is for good.
void ReopenConsoleInput();

// The errno of the read error that ended the input, or 0 when none did.
int InputError();

// Once reading is over: a source that can seek, and is no console, is left just past the last
// byte used, as POSIX asks of a utility that stops before the end, so that whoever reads it next
// gets the rest. Its own bytes are counted: a carriage return removed before a byte used was
// read, and after a byte 26 that ended the input the offset is just past it. After the end of
// the source or a read error nothing is left, and nothing moves.
void LeaveUnreadInput();
