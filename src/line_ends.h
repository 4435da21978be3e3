#pragma once

#include <cstddef>

// How much of a block fits in a buffer once each of its line feeds becomes CR LF, as lines end
// on Windows: the bytes taken from the block and the bytes written, never more than `capacity`,
// and a line end whole or not at all.
struct CrLfCopy {
    std::size_t taken;
    std::size_t written;
};

// Copies `data` (`size` bytes) to `out` (room for `capacity`, at least 2) with each line feed
// written as CR LF, until the block is done or the next byte does not fit.
//   "a\nb" into 3 bytes: "a\r\n", 2 taken, 3 written; into 2: "a", 1 taken.
inline CrLfCopy CopyWithCrLf(const char* data, std::size_t size, char* out, std::size_t capacity)
{
    std::size_t taken = 0;
    std::size_t written = 0;
    for (; taken < size; ++taken) {
        const std::size_t needed = data[taken] == '\n' ? 2 : 1;
        if (written + needed > capacity)
            break;
        if (needed == 2)
            out[written++] = '\r';
        out[written++] = data[taken];
    }
    return {taken, written};
}
