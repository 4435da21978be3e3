#pragma once

#include <cstddef>

// Where buffered output goes: writes up to `size` bytes and returns the count written, or -1 with
// errno set. EINTR and short writes are retried; any other failure ends the program.
using ByteSink = std::ptrdiff_t (*)(const char* data, std::size_t size);

// Starts a fresh, empty output buffer in front of `sink`.
void OpenOutput(ByteSink sink);

// Appends to the buffer; a full buffer is written out first.
void WriteBytes(const char* data, std::size_t size);

// Writes out everything buffered. A write that fails ends the program with status 1 and the
// error on standard error; what was buffered is never written twice.
void FlushOutput();
