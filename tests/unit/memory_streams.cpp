#include "memory_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
// Each read or write fails with EAGAIN once; after a wait it goes through.
enum class Readiness { NotYetRefused, Refused, Waited };
Readiness readReadiness = Readiness::NotYetRefused;
Readiness writeReadiness = Readiness::NotYetRefused;
std::size_t retriesWithoutWait = 0;
bool askedPastData = false;
// Where the read error comes: at the source's failAt, or failAfterSeek bytes after the last seek.
std::size_t readErrorAt = std::string::npos;

// True when this call is to fail with EAGAIN.
bool NotReady(Readiness& readiness)
{
    switch (readiness) {
    case Readiness::NotYetRefused:
        readiness = Readiness::Refused;
        errno = EAGAIN;
        return true;
    case Readiness::Refused:
        // Tried again without a wait: count it, and let it through so that the test ends.
        ++retriesWithoutWait;
        break;
    case Readiness::Waited:
        break;
    }
    readiness = Readiness::NotYetRefused;
    return false;
}

void Wait(Readiness& readiness)
{
    if (readiness == Readiness::Refused)
        readiness = Readiness::Waited;
}

void WaitForMemoryInput()
{
    Wait(readReadiness);
}

void WaitForMemoryOutput()
{
    Wait(writeReadiness);
}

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
    if (offset >= std::min(source.data.size(), source.failAt))
        askedPastData = true;
    if (offset >= readErrorAt) {
        errno = source.error;
        return -1;
    }
    if (source.notReadyEveryRead && NotReady(readReadiness))
        return -1;
    std::size_t count = std::min({capacity, source.chunk, source.data.size() - offset, readErrorAt - offset});
    if (source.console && !source.typedAhead) {
        std::size_t lineEnd = source.data.find('\n', offset);
        if (lineEnd != std::string::npos)
            count = std::min(count, lineEnd + 1 - offset);
    }
    std::memcpy(buffer, source.data.data() + offset, count);
    offset += count;
    return static_cast<std::ptrdiff_t>(count);
}

std::int64_t SeekMemory(std::int64_t to, int origin)
{
    const std::int64_t target = origin == SEEK_CUR ? static_cast<std::int64_t>(offset) + to : to;
    if (!source.seekable || target < 0 || target > static_cast<std::int64_t>(source.data.size())) {
        errno = source.seekable ? EINVAL : ESPIPE;
        return -1;
    }
    offset = static_cast<std::size_t>(target);
    if (source.failAfterSeek != std::string::npos)
        readErrorAt = std::min(source.failAt, offset + source.failAfterSeek);
    return target;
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
    if (sink.notReadyEveryWrite && NotReady(writeReadiness))
        return -1;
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
    readReadiness = Readiness::NotYetRefused;
    writeReadiness = Readiness::NotYetRefused;
    retriesWithoutWait = 0;
    askedPastData = false;
    readErrorAt = memory.failAt;
    OpenInput({ReadMemory, WaitForMemoryInput, SeekMemory}, memory.console, FlushOutput);
    OpenOutput({WriteMemory, WaitForMemoryOutput});
}

std::size_t SourceOffset()
{
    return offset;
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

std::string ReadToEnd()
{
    std::string bytes;
    for (int c = ReadByte(); c != EndOfInput; c = ReadByte())
        bytes.push_back(static_cast<char>(c));
    return bytes;
}

std::size_t RetriesWithoutWait()
{
    return retriesWithoutWait;
}

bool SourceAskedPastItsData()
{
    return askedPastData;
}
