#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

// Puts the reader and writer in front of memory instead of the process's descriptors.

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
    std::size_t failAfterSeek = std::string::npos;  // once sought, a read error after this many
                                                    // more bytes
};

struct MemorySink {
    std::size_t chunk = 1 << 20;   // the most bytes one write takes (a short write beyond)
    bool interruptEveryWrite = false;  // every other call fails with EINTR first
    bool notReadyEveryWrite = false;   // each write fails with EAGAIN until the writer waits
    std::size_t failAt = std::string::npos;  // a write error once this many bytes were taken
    int copyTo = -1;  // a descriptor that also gets every byte taken, for death tests to read
};

// Starts a fresh reader on `source` and a fresh writer that captures what is written.
void UseMemoryStreams(const MemorySource& source, const MemorySink& sink = {});

// Everything written since UseMemoryStreams, after a flush.
std::string CapturedOutput();

// Reads everything the reader still has to give, to the end of the input.
std::string ReadToEnd();

// Whether the reader asked the source for bytes past the last one it has (an end or an error).
bool SourceAskedPastItsData();

// The source's offset: how many of its bytes it has handed out, or where it was last sought to.
std::size_t SourceOffset();

// How many times the reader asked the source for bytes.
std::size_t SourceCalls();

// What the sink had received when the reader last asked the source for bytes.
std::string OutputAtLastSourceCall();

// How many times a read or a write that had failed with EAGAIN was tried again without a wait
// in between: a busy loop, where a program should sleep until the descriptor is ready.
std::size_t RetriesWithoutWait();
