#include "output_buffer.h"

#include <cerrno>
#include <cstring>

#include "system.h"

namespace {

constexpr std::size_t OutputCapacity = 64 * 1024;

ByteSink sink = {WriteStandardOutput, WaitForStandardOutput};
char buffer[OutputCapacity];

void WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        std::ptrdiff_t written = sink.write(data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && WouldBlock(errno)) {
            sink.waitUntilReady();
            continue;
        }
        if (written <= 0)
            ExitWithError("write error", written == 0 ? ENOSPC : errno, 1);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

OutputSpace outputSpace = {buffer, buffer + OutputCapacity};

void OpenOutput(ByteSink to)
{
    sink = to;
    outputSpace = {buffer, buffer + OutputCapacity};
}

void WriteLong(const char* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(outputSpace.end - outputSpace.next))
        FlushOutput();
    if (size >= OutputCapacity) {
        WriteAll(data, size);
        return;
    }
    std::memcpy(outputSpace.next, data, size);
    outputSpace.next += size;
}

void FlushOutput()
{
    // Emptied before it is written, so that nothing is written twice if the write fails.
    auto used = static_cast<std::size_t>(outputSpace.next - buffer);
    outputSpace.next = buffer;
    WriteAll(buffer, used);
}
