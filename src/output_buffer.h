#pragma once

#include <cstddef>
#include <cstring>

// Where buffered output goes. `write` writes up to `size` bytes and returns the count written, or
// -1 with errno set. `waitUntilReady` returns once `write` can take bytes instead of failing with
// EAGAIN. Interrupted, short and would-block writes are retried; any other failure ends the
// program.
struct ByteSink {
    std::ptrdiff_t (*write)(const char* data, std::size_t size);
    void (*waitUntilReady)();
};

// Starts a fresh, empty output buffer in front of `sink`.
void OpenOutput(ByteSink sink);

// The free part of the buffer. It is visible here only so that the common write, a copy into
// it, can be inlined at every call.
struct OutputSpace {
    char* next;
    char* end;
};
extern OutputSpace outputSpace;

// Writes out what is buffered and then takes `data`: into the buffer, or straight to the sink
// when it would not fit.
void WriteThroughFullBuffer(const char* data, std::size_t size);

// Appends to the buffer; a full buffer is written out first.
inline void WriteBytes(const char* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(outputSpace.end - outputSpace.next)) {
        WriteThroughFullBuffer(data, size);
        return;
    }
    std::memcpy(outputSpace.next, data, size);
    outputSpace.next += size;
}

// Writes out everything buffered. A write that fails ends the program with status 1 and the
// error on standard error; what was buffered is never written twice.
void FlushOutput();
