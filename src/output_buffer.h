#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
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

inline constexpr std::size_t ShortWrite = 64;

// The free part of the buffer, from `next` to `end`. Only the routines of this header and of
// output_buffer.cpp move it.
struct OutputSpace {
    char* next;
    char* end;
};
extern OutputSpace outputSpace;

// The write that is not short or does not fit: what is buffered is written out first when
// `data` does not fit beside it, and `data` that would not fit in the empty buffer goes
// straight to the sink.
void WriteLong(const char* data, std::size_t size);

// Copies `size` bytes, at most ShortWrite, from `from` to `to`, which do not overlap, as memcpy
// does: in blocks of 16, 8, 4 or single bytes, the last block ending at `size`, so that blocks
// overlap where `size` is not a multiple of theirs.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t size)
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

// Appends `size` bytes to the output, after what is buffered: a buffer too full for them is
// written out first (WriteLong).
[[gnu::always_inline]] inline void WriteBytes(const char* data, std::size_t size)
{
    if (size > ShortWrite || size > static_cast<std::size_t>(outputSpace.end - outputSpace.next)) {
        WriteLong(data, size);
        return;
    }
    CopyShort(outputSpace.next, data, size);
    outputSpace.next += size;
}

// Writes out everything buffered. A write that fails ends the program with status 1 and the
// error on standard error; what was buffered is never written twice.
void FlushOutput();

// A place in the buffer for at most `capacity` bytes (not more than ShortWrite) that the caller
// writes there itself, what is buffered written out first when there is less room. The caller
// then commits what it wrote with CommitOutput. A text made where it goes is never copied.
inline char* ReserveOutput(std::size_t capacity)
{
    assert(capacity <= ShortWrite);
    if (capacity > static_cast<std::size_t>(outputSpace.end - outputSpace.next))
        FlushOutput();
    return outputSpace.next;
}

// Takes the bytes written at the place that ReserveOutput gave, up to `end`, into the output.
inline void CommitOutput(char* end)
{
    assert(end >= outputSpace.next && end <= outputSpace.end);
    outputSpace.next = end;
}

