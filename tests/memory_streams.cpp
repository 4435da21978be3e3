/*
 * Feeds the buffered input and output from memory through two callbacks that act like read and
 * write, with short counts, interruptions and errors on demand. The callbacks share the state
 * below, which UseMemoryStreams resets before installing them, so each call to it starts a fresh
 * run.
 */
#include "memory_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "input_buffer.h"
#include "output_buffer.h"

namespace {

MemorySource source;
MemorySink sink;
bool interruptNextWrite = false;
std::size_t offset = 0;
std::size_t calls = 0;
bool interruptNext = false;
std::string written;
std::string writtenAtLastCall;

std::ptrdiff_t ReadMemory(char* buffer, std::size_t capacity)
{
    ++calls;
    // Taken before any outcome is chosen, so interrupted and failing reads record it too.
    writtenAtLastCall = written;
    if (source.interruptEveryRead) {
        // Flips at each call: the first fails with EINTR, the second goes on, the third fails
        // again.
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
    // The check above keeps the last difference from wrapping. With 10 bytes of data, offset 8,
    // chunk 4 and a large failAt, count is at most 2; at offset 10 it is 0, the end of input.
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
    if (sink.interruptEveryWrite) {
        interruptNextWrite = !interruptNextWrite;
        if (interruptNextWrite) {
            errno = EINTR;
            return -1;
        }
    }
    if (written.size() >= sink.failAt) {
        errno = ENOSPC;
        return -1;
    }
    std::size_t count = std::min({size, sink.chunk, sink.failAt - written.size()});
    written.append(data, count);
    if (sink.copyTo >= 0 && ::write(sink.copyTo, data, count) != static_cast<ssize_t>(count))
        std::abort();
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace

void UseMemoryStreams(const MemorySource& memory, const MemorySink& memorySink)
{
    source = memory;
    sink = memorySink;
    interruptNextWrite = false;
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
    // Bytes still waiting in the output buffer would otherwise be missing from the result.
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

std::string ReadToEnd()
{
    std::string bytes;
    for (int c = ReadByte(); c != EndOfInput; c = ReadByte())
        bytes.push_back(static_cast<char>(c));
    return bytes;
}
