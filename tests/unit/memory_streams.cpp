/*
 * Serves reads from one string and gathers writes in another, failing on demand, so that tests can
 * put the reader and writer through short transfers, interruptions, waits, seeks and errors. The
 * constructor registers static callbacks with the object itself as context, and each callback
 * casts that pointer back to reach the shared state. A call that is to fail sets errno and returns
 * -1 before any byte moves. Reading and writing keep separate interrupt flags and readiness states
 * but add to one count of retries.
 */
#include "memory_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "input_buffer.h"
#include "output_buffer.h"

namespace {

// True when this call of every other one is to fail with EINTR.
bool Interrupt(bool& next)
{
    // The flag starts false, so the first call fails, the second goes through and the third fails
    // again.
    next = !next;
    if (next)
        errno = EINTR;
    return next;
}

}  // namespace

MemoryStreams::MemoryStreams(const MemorySource& memory, const MemorySink& memorySink)
    : source(memory), sink(memorySink)
{
    OpenInput({this, Read, WaitForInput, Seek}, memory.console, FlushOutput);
    OpenOutput({this, Write, WaitForOutput});
}

// True when this call is to fail with EAGAIN.
bool MemoryStreams::NotReady(Readiness& readiness)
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
    // The next call is refused anew, so with a chunk of 1 each byte costs one refusal and one
    // wait.
    readiness = Readiness::NotYetRefused;
    return false;
}

void MemoryStreams::Wait(Readiness& readiness)
{
    // A wait made before a refusal changes nothing: the next call is still refused.
    if (readiness == Readiness::Refused)
        readiness = Readiness::Waited;
}

std::ptrdiff_t MemoryStreams::Read(void* context, char* buffer, std::size_t capacity)
{
    MemoryStreams& streams = *static_cast<MemoryStreams*>(context);
    const MemorySource& source = streams.source;
    // Counted ahead of the failures, so interrupted and refused calls count too.
    ++streams.calls;
    streams.writtenAtLastCall = streams.written;
    if (source.interruptEveryRead && Interrupt(streams.interruptNextRead))
        return -1;
    const std::size_t offset = streams.offset;
    if (offset >= std::min(source.data.size(), source.failAt))
        streams.askedPastData = true;
    // Tested before the end of the data: with failAt equal to the data's size the reader gets the
    // error, not 0.
    if (offset >= source.failAt) {
        errno = source.error;
        return -1;
    }
    if (source.notReadyEveryRead && streams.NotReady(streams.readReadiness))
        return -1;
    if (offset >= source.data.size())
        return 0;
    // Neither subtraction can wrap, as offset is below both limits here.
    std::size_t count = std::min({capacity, source.chunk, source.data.size() - offset, source.failAt - offset});
    if (source.console && !source.typedAhead) {
        std::size_t lineEnd = source.data.find('\n', offset);
        // The line feed is included: in "B\nEnter\n" at offset 2 it is found at 7, which gives 6
        // bytes.
        if (lineEnd != std::string::npos)
            count = std::min(count, lineEnd + 1 - offset);
    }
    std::memcpy(buffer, source.data.data() + offset, count);
    streams.offset += count;
    return static_cast<std::ptrdiff_t>(count);
}

std::int64_t MemoryStreams::Seek(void* context, std::int64_t to, int origin)
{
    MemoryStreams& streams = *static_cast<MemoryStreams*>(context);
    const MemorySource& source = streams.source;
    const std::int64_t target = origin == SEEK_CUR ? static_cast<std::int64_t>(streams.offset) + to : to;
    // Past the end too, as lseek does: a read there finds the end.
    if (!source.seekable || target < 0 || streams.seeks++ >= source.seeksAllowed) {
        errno = source.seekable ? EINVAL : ESPIPE;
        return -1;
    }
    streams.offset = static_cast<std::size_t>(target);
    return target;
}

void MemoryStreams::WaitForInput(void* context)
{
    Wait(static_cast<MemoryStreams*>(context)->readReadiness);
}

std::ptrdiff_t MemoryStreams::Write(void* context, const char* data, std::size_t size)
{
    MemoryStreams& streams = *static_cast<MemoryStreams*>(context);
    const MemorySink& sink = streams.sink;
    std::string& written = streams.written;
    if (sink.interruptEveryWrite && Interrupt(streams.interruptNextWrite))
        return -1;
    // A write that crosses failAt is first cut short: with failAt 5, a write of 8 takes 5 and the
    // next one fails.
    if (written.size() >= sink.failAt) {
        errno = ENOSPC;
        return -1;
    }
    if (sink.notReadyEveryWrite && streams.NotReady(streams.writeReadiness))
        return -1;
    if (sink.takesNothing)
        return 0;
    // Records the size offered, not the part taken.
    streams.longestWrite = std::max(streams.longestWrite, size);
    std::size_t count = std::min({size, sink.chunk, sink.failAt - written.size()});
    written.append(data, count);
    if (sink.copyTo >= 0 && ::write(sink.copyTo, data, count) != static_cast<ssize_t>(count))
        std::abort();
    return static_cast<std::ptrdiff_t>(count);
}

void MemoryStreams::WaitForOutput(void* context)
{
    Wait(static_cast<MemoryStreams*>(context)->writeReadiness);
}

std::string MemoryStreams::CapturedOutput()
{
    // Bytes the writer still holds reach the captured text only through this flush.
    FlushOutput();
    return written;
}

std::string ReadToEnd()
{
    std::string bytes;
    for (int c = ReadByte(); c != EndOfInput; c = ReadByte())
        bytes.push_back(static_cast<char>(c));
    return bytes;
}
