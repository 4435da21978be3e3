#include "output_buffer.h"

#include <cerrno>
#include <cstring>

#include "system.h"

namespace {

constexpr std::size_t OutputCapacity = 16 * 1024;

struct Output {
    ByteSink sink = WriteStandardOutput;
    std::size_t used = 0;
    char buffer[OutputCapacity];
};

Output output;

void WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        std::ptrdiff_t written = output.sink(data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ExitWithError("write error", written == 0 ? ENOSPC : errno, 1);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void OpenOutput(ByteSink sink)
{
    output.sink = sink;
    output.used = 0;
}

void WriteBytes(const char* data, std::size_t size)
{
    if (size > OutputCapacity - output.used) {
        FlushOutput();
        if (size >= OutputCapacity) {
            WriteAll(data, size);
            return;
        }
    }
    std::memcpy(output.buffer + output.used, data, size);
    output.used += size;
}

void FlushOutput()
{
    std::size_t used = output.used;
    output.used = 0;
    WriteAll(output.buffer, used);
}
