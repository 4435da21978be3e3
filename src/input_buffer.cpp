#include "input_buffer.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system.h"

namespace {

// Redirected input is read in large blocks; DiscardLine never shows the size there.
constexpr std::size_t RedirectedReadCapacity = 64 * 1024;
constexpr char CarriageReturn = '\r';
constexpr char EndOfFileByte = 26;

// One read from the source, in its own bytes, as LeaveUnreadInput needs it to map the bytes used
// back to the source's offsets: its size, whether carriage returns were removed from it (its
// bytes before any byte 26 are then kept as they came, in `Input::sourceBytes`), and where in it
// a byte 26 ended the input (or -1).
struct SourceRead {
    std::size_t size = 0;
    bool carriageReturnsRemoved = false;
    std::ptrdiff_t endOfFileByteAt = -1;
};

struct Input {
    ByteSource source = {};
    bool console = false;
    void (*beforeRefill)() = nullptr;
    // The source has given its end, a read error or a byte 26: it is asked for nothing more,
    // though bytes it gave before may still be buffered.
    bool sourceEnded = false;
    // A read has reported EndOfInput to its caller: every later one reports it again.
    bool endReported = false;
    int error = 0;  // the errno of the read error that ended the input
    SourceRead lastRead;
    std::size_t position = 0;
    std::size_t end = 0;
    char buffer[RedirectedReadCapacity];
    // At a console: what its reads gave past the line handed out, the next lines' bytes.
    std::size_t pendingSize = 0;
    char pending[ConsoleReadCapacity];
    // Redirected: the last read's own bytes, when carriage returns were removed from it.
    char sourceBytes[RedirectedReadCapacity];
};

Input input;

// Drops carriage returns in place and cuts the data at byte 26. Returns the bytes kept, and
// what the read was in the source's own bytes; those of redirected input are kept first when
// carriage returns are dropped, for LeaveUnreadInput.
struct Translation {
    std::size_t kept;
    SourceRead read;
};

Translation Translate(char* data, std::size_t count)
{
    SourceRead read = {count, false, -1};
    if (const void* end = std::memchr(data, EndOfFileByte, count)) {
        count = static_cast<std::size_t>(static_cast<const char*>(end) - data);
        read.endOfFileByteAt = static_cast<std::ptrdiff_t>(count);
    }
    char* first = static_cast<char*>(std::memchr(data, CarriageReturn, count));
    if (first == nullptr)
        return {count, read};
    read.carriageReturnsRemoved = true;
    if (!input.console)
        std::memcpy(input.sourceBytes, data, count);
    std::size_t kept = static_cast<std::size_t>(first - data);
    for (std::size_t i = kept + 1; i < count; ++i) {
        if (data[i] != CarriageReturn)
            data[kept++] = data[i];
    }
    return {kept, read};
}

// One read from the source into `buffer`: an interrupted read is tried again, and one that would
// block waits for the source first. Returns the count, 0 at the end, or -1 after a read error,
// which is kept for InputError().
std::ptrdiff_t ReadSource(char* buffer, std::size_t capacity)
{
    assert(input.source.read != nullptr && "OpenInput comes first");
    for (;;) {
        const std::ptrdiff_t count = input.source.read(input.source.context, buffer, capacity);
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        if (WouldBlock(errno)) {
            input.source.waitUntilReady(input.source.context);
            continue;
        }
        input.error = errno;
        return -1;
    }
}

// The count of the last read's own bytes that its first `used` bytes left after the translation
// came from: a carriage return removed before a byte used counts, one after the last does not.
std::size_t SourceBytesUsed(std::size_t used)
{
    if (!input.lastRead.carriageReturnsRemoved)
        return used;
    std::size_t kept = 0;
    std::size_t taken = 0;
    for (; kept < used; ++taken)
        kept += input.sourceBytes[taken] != CarriageReturn ? 1 : 0;
    return taken;
}

// One read from the source, translated, appended to the `input.end` bytes buffered: false at the
// source's end or a read error. A byte 26 ends the source too, after the bytes before it.
bool ReadMore(std::size_t capacity)
{
    if (input.beforeRefill != nullptr)
        input.beforeRefill();
    char* const data = input.buffer + input.end;
    const std::ptrdiff_t count = ReadSource(data, capacity);
    if (count <= 0) {
        input.sourceEnded = true;
        return false;
    }
    const Translation translation = Translate(data, static_cast<std::size_t>(count));
    input.lastRead = translation.read;
    input.sourceEnded = translation.read.endOfFileByteAt >= 0;
    input.end += translation.kept;
    return true;
}

// A console's next line, as a console that hands out a typed line per read gives it, however
// the terminal hands the bytes over: a byte at a time, a paste cut anywhere, several lines at
// once. Its bytes are read until a line feed or ConsoleReadCapacity bytes of the line are in;
// what the reads gave past that line is kept for the next. False once nothing more comes.
bool RefillConsoleLine()
{
    std::memcpy(input.buffer, input.pending, input.pendingSize);
    input.end = input.pendingSize;
    const char* lineEnd = static_cast<const char*>(std::memchr(input.buffer, '\n', input.end));
    while (lineEnd == nullptr && input.end < ConsoleReadCapacity && !input.sourceEnded) {
        const std::size_t before = input.end;
        if (ReadMore(ConsoleReadCapacity - before))
            lineEnd = static_cast<const char*>(std::memchr(input.buffer + before, '\n', input.end - before));
    }
    assert(input.end <= ConsoleReadCapacity);
    const std::size_t line = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - input.buffer) + 1 : input.end;
    input.pendingSize = input.end - line;
    std::memcpy(input.pending, input.buffer + line, input.pendingSize);
    input.end = line;
    if (line > 0)
        return true;
    input.endReported = true;
    return false;
}

// Takes the next block from the source; false once the source has nothing more.
bool Refill()
{
    input.position = 0;
    input.end = 0;
    if (input.console)
        return RefillConsoleLine();
    while (!input.sourceEnded) {
        if (ReadMore(RedirectedReadCapacity) && input.end > 0)
            return true;
    }
    input.endReported = true;
    return false;
}

}  // namespace

void OpenInput(ByteSource source, bool console, void (*beforeRefill)())
{
    input.source = source;
    input.console = console;
    input.beforeRefill = beforeRefill;
    input.sourceEnded = false;
    input.endReported = false;
    input.error = 0;
    input.lastRead = {};
    input.position = 0;
    input.end = 0;
    input.pendingSize = 0;
}

int ReadByte()
{
    if (input.position == input.end && !Refill())
        return EndOfInput;
    return static_cast<unsigned char>(input.buffer[input.position++]);
}

int PeekByte()
{
    if (input.position == input.end && !Refill())
        return EndOfInput;
    return static_cast<unsigned char>(input.buffer[input.position]);
}

BufferedBytes PeekBytes()
{
    if (input.position == input.end && !Refill())
        return {input.buffer, 0};
    return {input.buffer + input.position, input.end - input.position};
}

void ConsumeBytes(std::size_t count)
{
    assert(count <= input.end - input.position);
    input.position += count;
}

void DiscardLine()
{
    // A console's buffer holds one line at most: the rest of it is all that is buffered.
    if (input.console)
        input.position = input.end;
}

bool InputEnded()
{
    return input.endReported;
}

void ReopenConsoleInput()
{
    if (!input.console || input.error != 0)
        return;
    input.sourceEnded = false;
    input.endReported = false;
    input.position = 0;
    input.end = 0;
}

int InputError()
{
    return input.error;
}

void LeaveUnreadInput()
{
    const bool nothingLeft = input.endReported && input.lastRead.endOfFileByteAt < 0;
    if (input.console || nothingLeft || input.source.seek == nullptr)
        return;
    // After a byte 26 that ended the input, just past it; else past the last byte used. One seek
    // back from where the reads left the source, as stdio's fflush has it: a pipe refuses it
    // and stays where it is.
    const std::size_t used = input.endReported ? static_cast<std::size_t>(input.lastRead.endOfFileByteAt) + 1
                                               : SourceBytesUsed(input.position);
    if (used < input.lastRead.size)
        input.source.seek(input.source.context, -static_cast<std::int64_t>(input.lastRead.size - used), SEEK_CUR);
    // Reading is over: from now on every read reports the end.
    input.sourceEnded = true;
    input.endReported = true;
    input.position = 0;
    input.end = 0;
}
