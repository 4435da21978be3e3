#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_streams.h"
#include "compiler.h"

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

inline constexpr std::size_t ShortWrite = 64;

// A place in the buffer for at most `capacity` bytes (not more than ShortWrite) that the caller
// writes there itself, what is buffered written out first when there is less room. The caller
// then commits what it wrote with CommitOutput. A text made where it goes is never copied.
char* ReserveOutput(std::size_t capacity);

// Takes the bytes written at the place that ReserveOutput gave, up to `end`, into the output.
void CommitOutput(char* end);

// Copies `size` bytes, at most ShortWrite, from `from` to `to`, which do not overlap, as memcpy
// does: in blocks of 16, 8, 4 or single bytes, the last block ending at `size`, so that blocks
// overlap where `size` is not a multiple of theirs.
EXCHANGE_DESK_ALWAYS_INLINE inline void CopyShort(char* to, const char* from, std::size_t size)
{
    auto copy = [&](std::size_t offset, auto block) {
        std::memcpy(&block, from + offset, sizeof block);
        std::memcpy(to + offset, &block, sizeof block);
    };
    if (size >= 16) {
        for (std::size_t offset = 0; offset + 16 < size; offset += 16) {
            copy(offset, std::uint64_t{});
            copy(offset + 8, std::uint64_t{});
        }
        copy(size - 16, std::uint64_t{});
        copy(size - 8, std::uint64_t{});
    } else if (size >= 8) {
        copy(0, std::uint64_t{});
        copy(size - 8, std::uint64_t{});
    } else if (size >= 4) {
        copy(0, std::uint32_t{});
        copy(size - 4, std::uint32_t{});
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}
