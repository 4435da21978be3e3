#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

// Puts the reader and writer in front of memory instead of the process's descriptors.

// The wait of a stream of a test's own that is never not ready.
inline void NeverWait(void*)
{
}

struct MemorySource {
    std::string data;
    bool console = false;          // each read stops after a line feed, as a terminal's does
    bool typedAhead = false;       // with console: a read hands out all lines typed so far, as a
                                   // terminal without line editing (stty -icanon) does
    std::size_t chunk = 1 << 20;   // the most bytes one read hands out
    bool interruptEveryRead = false;  // every other call fails with EINTR first
    bool notReadyEveryRead = false;   // each read fails with EAGAIN until the reader waits
    std::size_t failAt = std::string::npos;  // a read error once this many bytes were given
    int error = EIO;                  // the errno of that read error
    bool seekable = false;            // seeks as a file does; otherwise as a pipe (-1, ESPIPE)
    std::size_t seeksAllowed = std::string::npos;   // the seeks that succeed; later ones fail
};

struct MemorySink {
    std::size_t chunk = 1 << 20;   // the most bytes one write takes (a short write beyond)
    bool takesNothing = false;     // every write takes 0 bytes, as a device with no room may
    bool interruptEveryWrite = false;  // every other call fails with EINTR first
    bool notReadyEveryWrite = false;   // each write fails with EAGAIN until the writer waits
    std::size_t failAt = std::string::npos;  // a write error once this many bytes were taken
    int copyTo = -1;  // a descriptor that also gets every byte taken, for death tests to read
};

// Opens a fresh reader on `source` and a fresh writer that captures what is written, both kept
// in this object, which the reader and the writer are given as their streams' context: it must
// outlive their use, and the next MemoryStreams opens them afresh.
class MemoryStreams {
public:
    explicit MemoryStreams(const MemorySource& source, const MemorySink& sink = {});
    MemoryStreams(const MemoryStreams&) = delete;
    MemoryStreams& operator=(const MemoryStreams&) = delete;

    // Everything written so far, after a flush.
    std::string CapturedOutput();

    // The most bytes the writer handed over in one write.
    std::size_t LongestWrite() const { return longestWrite; }

    // Whether the reader asked the source for bytes past the last one it has (an end or an
    // error).
    bool SourceAskedPastItsData() const { return askedPastData; }

    // The source's offset: how many of its bytes it has handed out, or where it was last sought
    // to.
    std::size_t SourceOffset() const { return offset; }

    // How many times the reader asked the source for bytes.
    std::size_t SourceCalls() const { return calls; }

    // What the sink had received when the reader last asked the source for bytes.
    const std::string& OutputAtLastSourceCall() const { return writtenAtLastCall; }

    // How many times a read or a write that had failed with EAGAIN was tried again without a
    // wait in between: a busy loop, where a program should sleep until the descriptor is ready.
    std::size_t RetriesWithoutWait() const { return retriesWithoutWait; }

private:
    // Each read or write fails with EAGAIN once; after a wait it goes through.
    enum class Readiness { NotYetRefused, Refused, Waited };

    static std::ptrdiff_t Read(void* context, char* buffer, std::size_t capacity);
    static std::int64_t Seek(void* context, std::int64_t to, int origin);
    static void WaitForInput(void* context);
    static std::ptrdiff_t Write(void* context, const char* data, std::size_t size);
    static void WaitForOutput(void* context);
    bool NotReady(Readiness& readiness);
    static void Wait(Readiness& readiness);

    MemorySource source;
    MemorySink sink;
    std::size_t offset = 0;
    std::size_t calls = 0;
    bool interruptNextRead = false;
    bool interruptNextWrite = false;
    std::string written;
    std::string writtenAtLastCall;
    std::size_t longestWrite = 0;
    Readiness readReadiness = Readiness::NotYetRefused;
    Readiness writeReadiness = Readiness::NotYetRefused;
    std::size_t retriesWithoutWait = 0;
    bool askedPastData = false;
    std::size_t seeks = 0;
};

// Reads everything the reader still has to give, to the end of the input.
std::string ReadToEnd();
