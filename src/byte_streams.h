#pragma once

#include <cstddef>
#include <cstdint>

// Where the reader takes its bytes from and where the writer puts them. Each call is given the
// stream's `context`, whatever state it keeps of its own (nullptr for one that keeps none), as
// C's FILE is given to its read and write.

// `read` fills `buffer` with up to `capacity` bytes and returns the count, 0 at the end of the
// input, or -1 with errno set. `waitUntilReady` returns once `read` has something to give (data,
// the end or an error) instead of failing with EAGAIN. `seek` moves the source's offset as lseek
// does (SEEK_SET or SEEK_CUR) and returns the new one, or -1 when the source cannot seek (a
// console, a pipe); nullptr for a source that never can.
struct ByteSource {
    void* context;
    std::ptrdiff_t (*read)(void* context, char* buffer, std::size_t capacity);
    void (*waitUntilReady)(void* context);
    std::int64_t (*seek)(void* context, std::int64_t offset, int origin);
};

// `write` writes up to `size` bytes and returns the count written, or -1 with errno set.
// `waitUntilReady` returns once `write` can take bytes instead of failing with EAGAIN.
struct ByteSink {
    void* context;
    std::ptrdiff_t (*write)(void* context, const char* data, std::size_t size);
    void (*waitUntilReady)(void* context);
};
