// libFuzzer target: the whole dialogue on the fuzzer's bytes as standard input, as redirected
// input (a file that seeks) and as console input. It checks what a crash alone would not show:
// the dialogue ends, never asks for input again once the end has been reported, writes output in
// proportion to its input, and keeps its memory bounded; the redirected output and the offset
// left do not depend on how the reads are cut, the offset lies within the input, and the input
// cut at that offset gives the same output; the console output does not depend on how the
// terminal hands the typed bytes over (a line, a byte or a chunk of lines a read).
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sanitizer/allocator_interface.h>

#include "exchange_dialogue.h"
#include "input_buffer.h"
#include "output_buffer.h"

namespace {

// Heap bytes held during a run above what was held when it began, counted by the sanitizer's
// allocation hooks, which see every allocation (operator new and malloc alike). A block from
// before the run may be released in it, so the counts are signed.
// Only the thread that runs the dialogue counts: libFuzzer's own threads allocate too.
std::int64_t liveBytes = 0;
std::int64_t runStartBytes = 0;
std::int64_t runPeakBytes = 0;
thread_local bool counting = false;

void CountAllocation(const volatile void*, std::size_t size)
{
    if (!counting)
        return;
    liveBytes += static_cast<std::int64_t>(size);
    runPeakBytes = std::max(runPeakBytes, liveBytes - runStartBytes);
}

void CountRelease(const volatile void* pointer)
{
    if (counting)
        liveBytes -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}

// Memory may not grow with the input: the program allocates nothing itself (the C locale, which
// the fuzzer sets, loads nothing either), and keeps at most 256 bytes of a line in a buffer of
// its own. Inputs reach 8 KiB (scripts/fuzz sets -max_len), so anything that held a line whole
// on the heap would break this bound.
constexpr std::int64_t MemoryLimit = 2048;
// Output may grow only in proportion to the input: the richest input, a short country and a
// letter and a digit, gives under 16 bytes of output for each byte read.
constexpr std::size_t OutputPerInputByte = 32;
constexpr std::size_t OutputConstant = 256;

// How the input is handed out: whole (as much as a read asks for), one byte at a time, in
// chunks of varying sizes, or at a console: a line at a time as one with line editing does, or
// a byte at a time or in chunks of varying sizes as one without it does.
enum class Delivery { Whole, OneByte, Chunks, Console, ConsoleOneByte, ConsoleChunks };

bool AtConsole(Delivery delivery)
{
    return delivery == Delivery::Console || delivery == Delivery::ConsoleOneByte ||
           delivery == Delivery::ConsoleChunks;
}

// One run's input, handed out as `delivery` says, and its output, counted and hashed (FNV-1a),
// not kept: runs compare by their hashes.
struct FuzzStreams {
    const std::uint8_t* input;
    std::size_t inputSize;
    Delivery delivery;
    std::uint64_t chunkState;
    std::size_t offset = 0;
    std::size_t readsAfterEnd = 0;
    std::size_t outputBytes = 0;
    std::uint64_t outputHash = 14695981039346656037u;
};

std::size_t NextChunk(FuzzStreams& streams)
{
    streams.chunkState = streams.chunkState * 6364136223846793005u + 1442695040888963407u;
    return 1 + static_cast<std::size_t>(streams.chunkState >> 33) % 700;
}

std::ptrdiff_t ReadFuzzInput(void* context, char* buffer, std::size_t capacity)
{
    FuzzStreams& streams = *static_cast<FuzzStreams*>(context);
    const std::uint8_t* next = streams.input + streams.offset;
    if (streams.offset == streams.inputSize) {
        ++streams.readsAfterEnd;
        return 0;
    }
    std::size_t count = std::min(capacity, streams.inputSize - streams.offset);
    if (streams.delivery == Delivery::OneByte || streams.delivery == Delivery::ConsoleOneByte)
        count = 1;
    if (streams.delivery == Delivery::Chunks || streams.delivery == Delivery::ConsoleChunks)
        count = std::min(count, NextChunk(streams));
    if (streams.delivery == Delivery::Console) {
        const void* lineEnd = std::memchr(next, '\n', count);
        if (lineEnd != nullptr)
            count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineEnd) - next) + 1;
    }
    std::memcpy(buffer, next, count);
    streams.offset += count;
    return static_cast<std::ptrdiff_t>(count);
}

// The input seeks as a file does (a console never does).
std::int64_t SeekFuzzInput(void* context, std::int64_t to, int origin)
{
    FuzzStreams& streams = *static_cast<FuzzStreams*>(context);
    const bool console = AtConsole(streams.delivery);
    const std::int64_t target = origin == SEEK_CUR ? static_cast<std::int64_t>(streams.offset) + to : to;
    if (console || target < 0 || target > static_cast<std::int64_t>(streams.inputSize)) {
        errno = console ? ESPIPE : EINVAL;
        return -1;
    }
    streams.offset = static_cast<std::size_t>(target);
    return target;
}

// Neither the fuzz input nor the counting output ever fails with EAGAIN.
void NeverWait(void*)
{
}

std::ptrdiff_t CountOutput(void* context, const char* data, std::size_t size)
{
    FuzzStreams& streams = *static_cast<FuzzStreams*>(context);
    streams.outputBytes += size;
    for (std::size_t i = 0; i < size; ++i)
        streams.outputHash = (streams.outputHash ^ static_cast<unsigned char>(data[i])) * 1099511628211u;
    return static_cast<std::ptrdiff_t>(size);
}

// Ends the fuzzing with `what` when `condition` fails; libFuzzer keeps the input that did it.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "exchange-desk-fuzz: %s\n", what);
        std::abort();
    }
}

// The same for a check on one run, which also tells how it went.
void Check(const FuzzStreams& streams, bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "exchange-desk-fuzz: %s (delivery %d, %zu bytes in, %zu out, "
                             "%lld bytes of memory at the peak)\n",
                     what, static_cast<int>(streams.delivery), streams.inputSize, streams.outputBytes,
                     static_cast<long long>(runPeakBytes));
        std::abort();
    }
}

// What one run gave: its output's size and hash, and where it left the input.
struct Run {
    std::size_t outputBytes;
    std::uint64_t outputHash;
    std::size_t offsetLeft;
};

Run RunDialogue(const std::uint8_t* data, std::size_t size, Delivery how)
{
    FuzzStreams streams = {data, size, how, size};
    runStartBytes = liveBytes;
    runPeakBytes = 0;

    counting = true;
    OpenInput({&streams, ReadFuzzInput, NeverWait, SeekFuzzInput}, AtConsole(how), FlushOutput);
    OpenOutput({&streams, CountOutput, NeverWait});
    const int status = ExchangeDialogue();
    Check(streams, streams.readsAfterEnd <= 1, "the source was asked again after it reported the end");
    LeaveUnreadInput();
    FlushOutput();
    counting = false;

    Check(streams, status == 0, "the dialogue returned another status than 0");
    Check(streams, InputError() == 0, "a read error where the source gave none");
    Check(streams, streams.offset <= size, "the input was left past its end");
    Check(streams, streams.outputBytes <= OutputPerInputByte * size + OutputConstant,
          "the output grew beyond the input");
    Check(streams, runPeakBytes <= MemoryLimit, "memory grew beyond the bound");
    Check(streams, liveBytes == runStartBytes, "memory was left allocated");
    return {streams.outputBytes, streams.outputHash, streams.offset};
}

bool SameOutput(const Run& a, const Run& b)
{
    return a.outputBytes == b.outputBytes && a.outputHash == b.outputHash;
}

bool SameRun(const Run& a, const Run& b)
{
    return SameOutput(a, b) && a.offsetLeft == b.offsetLeft;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Loading a user's locale costs a few KiB whatever the input; the C locale costs nothing.
    setenv("LC_ALL", "C", 1);
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Redirected input gives the same output and leaves the input at the same place however its
    // reads are cut.
    const Run whole = RunDialogue(data, size, Delivery::Whole);
    Check(SameRun(RunDialogue(data, size, Delivery::OneByte), whole),
          "one byte a read changed the output or the offset left");
    Check(SameRun(RunDialogue(data, size, Delivery::Chunks), whole),
          "reads of other sizes changed the output or the offset left");
    // No byte at or after the offset left was used: the input cut there gives the same output.
    const Run prefix = RunDialogue(data, whole.offsetLeft, Delivery::Whole);
    Check(SameOutput(prefix, whole), "a byte past the offset left was used");
    // A console is read as far as its reads went, wherever that was.
    const Run console = RunDialogue(data, size, Delivery::Console);
    Check(SameOutput(RunDialogue(data, size, Delivery::ConsoleOneByte), console),
          "a console handing over a byte a read changed the output");
    Check(SameOutput(RunDialogue(data, size, Delivery::ConsoleChunks), console),
          "a console handing over chunks of lines changed the output");
    return 0;
}
