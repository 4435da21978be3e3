#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_streams.h"
#include "short_copy.h"

// The program's one writer, as C's stdout is: its buffer and its place in it are its own, kept in
// output_buffer.cpp, and OpenOutput comes before any other call. Interrupted, short and
// would-block writes to the sink are retried; any other failure ends the program with status 1
// and the error on standard error, and what was buffered is never written twice.

// Starts a fresh, empty output buffer in front of `sink`.
void OpenOutput(ByteSink sink);

// Appends `size` bytes to the output, after what is buffered: a buffer too full for them is
// written out first, and bytes that would not fit in the empty buffer go straight to the sink.
void WriteBytes(const char* data, std::size_t size);

// Writes out everything buffered.
void FlushOutput();

inline constexpr std::size_t ShortWrite = ShortCopyLimit;

// A place in the buffer for at most `capacity` bytes (not more than ShortWrite) that the caller
// writes there itself, what is buffered written out first when there is less room. The caller
// then commits what it wrote with CommitOutput. A text made where it goes is never copied.
char* ReserveOutput(std::size_t capacity);

// Takes the bytes written at the place that ReserveOutput gave, up to `end`, into the output.
void CommitOutput(char* end);
