#include "output_buffer.h"

#include <cassert>
#include <cerrno>
#include <cstring>

#include "system.h"

namespace {

constexpr std::size_t OutputCapacity = 64 * 1024;

char buffer[OutputCapacity];

// Where the free part of the buffer begins, and the sink that the buffer is in front of.
struct Output {
    char* next = buffer;
    ByteSink sink = {};
};

Output output;

std::size_t Room()
{
    return static_cast<std::size_t>(buffer + OutputCapacity - output.next);
}

void WriteAll(const char* data, std::size_t size)
{
    assert(output.sink.write != nullptr && "OpenOutput comes first");
    while (size > 0) {
        std::ptrdiff_t written = output.sink.write(output.sink.context, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && WouldBlock(errno)) {
            output.sink.waitUntilReady(output.sink.context);
            continue;
        }
        if (written <= 0)
            ExitWithError("write error", written == 0 ? ENOSPC : errno, 1);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The write that is not short or does not fit.
void WriteLong(const char* data, std::size_t size)
{
    if (size > Room())
        FlushOutput();
    if (size >= OutputCapacity) {
        WriteAll(data, size);
        return;
    }
    std::memcpy(output.next, data, size);
    output.next += size;
}

}  // namespace

void OpenOutput(ByteSink sink)
{
    output.sink = sink;
    output.next = buffer;
}

// Part of each caller: most writes are a few bytes of a size that the caller knows.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
EXCHANGE_DESK_ALWAYS_INLINE void WriteBytes(const char* data, std::size_t size)
{
    if (size > LongestInlineWrite || size > Room()) {
        WriteLong(data, size);
        return;
    }
    CopyShort(output.next, data, size);
    output.next += size;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

void FlushOutput()
{
    // Emptied before it is written, so that nothing is written twice if the write fails.
    const auto used = static_cast<std::size_t>(output.next - buffer);
    output.next = buffer;
    WriteAll(buffer, used);
}
