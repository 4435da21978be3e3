#include "memory_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input_buffer.h"
#include "output_buffer.h"

namespace {

MemorySource source;
std::size_t offset = 0;
std::size_t calls = 0;
bool interruptNext = false;
std::string written;
std::string writtenAtLastCall;

std::ptrdiff_t ReadMemory(char* buffer, std::size_t capacity)
{
    ++calls;
    writtenAtLastCall = written;
    if (source.interruptEveryRead) {
        interruptNext = !interruptNext;
        if (interruptNext) {
            errno = EINTR;
            return -1;
        }
    }
    if (offset >= source.failAt) {
        errno = EIO;
        return -1;
    }
    std::size_t count = std::min({capacity, source.chunk, source.data.size() - offset,
                                  source.failAt - offset});
    if (source.console) {
        std::size_t lineEnd = source.data.find('\n', offset);
        if (lineEnd != std::string::npos)
            count = std::min(count, lineEnd + 1 - offset);
    }
    std::memcpy(buffer, source.data.data() + offset, count);
    offset += count;
    return static_cast<std::ptrdiff_t>(count);
}

std::ptrdiff_t WriteMemory(const char* data, std::size_t size)
{
    written.append(data, size);
    return static_cast<std::ptrdiff_t>(size);
}

}  // namespace

void UseMemoryStreams(const MemorySource& memory)
{
    source = memory;
    offset = 0;
    calls = 0;
    interruptNext = false;
    written.clear();
    writtenAtLastCall.clear();
    OpenInput(ReadMemory, memory.console);
    OpenOutput(WriteMemory);
}

std::string CapturedOutput()
{
    FlushOutput();
    return written;
}

std::size_t SourceCalls()
{
    return calls;
}

std::string OutputAtLastSourceCall()
{
    return writtenAtLastCall;
}
