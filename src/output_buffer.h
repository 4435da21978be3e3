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
// written out first, and a block as large as the whole buffer or larger goes straight to the
// sink.
void WriteBytes(const char* data, std::size_t size);

// Writes out everything buffered.
void FlushOutput();

// The most bytes that WriteBytes copies in its caller (CopyShort) when they fit; a longer write
// takes a call. Not a "short write" in the POSIX sense: every write here is whole.
inline constexpr std::size_t LongestInlineWrite = ShortCopyLimit;
