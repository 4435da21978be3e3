// libFuzzer target: the whole dialogue on the fuzzer's bytes as standard input, as redirected
// input (a file that seeks) and as console input handed out a line at a time. It checks what a
// crash alone would not show: the dialogue ends, never asks for input again once the end has
// been reported, writes output in proportion to its input, and keeps its memory bounded; the
// redirected output and the offset left do not depend on how the reads are cut, the offset lies
// within the input, and the input cut at that offset gives the same output.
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

// Memory may not grow with the input: the longest line kept is 256 bytes, which a string holds
// in under 512. Inputs reach 8 KiB (scripts/fuzz sets -max_len), so a line kept whole would
// break this bound.
constexpr std::int64_t MemoryLimit = 2048;
// Output may grow only in proportion to the input: the richest input, a short country and a
// letter and a digit, gives under 16 bytes of output for each byte read.
constexpr std::size_t OutputPerInputByte = 32;
constexpr std::size_t OutputConstant = 256;

// How the input is handed out: whole (as much as a read asks for), one byte at a time, in
// chunks of varying sizes, or a line at a time as a console does.
enum class Delivery { Whole, OneByte, Chunks, Console };

const std::uint8_t* input = nullptr;
std::size_t inputSize = 0;
std::size_t offset = 0;
Delivery delivery = Delivery::Whole;
std::uint64_t chunkState = 0;
std::size_t readsAfterEnd = 0;
std::size_t outputBytes = 0;
std::uint64_t outputHash = 0;

std::size_t NextChunk()
{
    chunkState = chunkState * 6364136223846793005u + 1442695040888963407u;
    return 1 + static_cast<std::size_t>(chunkState >> 33) % 700;
}

std::ptrdiff_t ReadFuzzInput(char* buffer, std::size_t capacity)
{
    if (offset == inputSize) {
        ++readsAfterEnd;
        return 0;
    }
    std::size_t count = std::min(capacity, inputSize - offset);
    if (delivery == Delivery::OneByte)
        count = 1;
    if (delivery == Delivery::Chunks)
        count = std::min(count, NextChunk());
    if (delivery == Delivery::Console) {
        const void* lineEnd = std::memchr(input + offset, '\n', count);
        if (lineEnd != nullptr)
            count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineEnd) - (input + offset)) + 1;
    }
    std::memcpy(buffer, input + offset, count);
    offset += count;
    return static_cast<std::ptrdiff_t>(count);
}

// The input seeks as a file does (a console never does).
std::int64_t SeekFuzzInput(std::int64_t to, int origin)
{
    const std::int64_t target = origin == SEEK_CUR ? static_cast<std::int64_t>(offset) + to : to;
    if (delivery == Delivery::Console || target < 0 || target > static_cast<std::int64_t>(inputSize)) {
        errno = delivery == Delivery::Console ? ESPIPE : EINVAL;
        return -1;
    }
    offset = static_cast<std::size_t>(target);
    return target;
}

// Neither the fuzz input nor the counting output ever fails with EAGAIN.
void NeverWait()
{
}

// The output is counted and hashed (FNV-1a), not kept: runs compare by their hashes.
std::ptrdiff_t CountOutput(const char* data, std::size_t size)
{
    outputBytes += size;
    for (std::size_t i = 0; i < size; ++i)
        outputHash = (outputHash ^ static_cast<unsigned char>(data[i])) * 1099511628211u;
    return static_cast<std::ptrdiff_t>(size);
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "exchange-desk-fuzz: %s (delivery %d, %zu bytes in, %zu out, "
                             "%lld bytes of memory at the peak)\n",
                     what, static_cast<int>(delivery), inputSize, outputBytes,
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
    input = data;
    inputSize = size;
    offset = 0;
    delivery = how;
    chunkState = size;
    readsAfterEnd = 0;
    outputBytes = 0;
    outputHash = 14695981039346656037u;
    runStartBytes = liveBytes;
    runPeakBytes = 0;

    counting = true;
    OpenInput({ReadFuzzInput, NeverWait, SeekFuzzInput}, how == Delivery::Console, FlushOutput);
    OpenOutput({CountOutput, NeverWait});
    const int status = ExchangeDialogue();
    Check(readsAfterEnd <= 1, "the source was asked again after it reported the end");
    LeaveUnreadInput();
    FlushOutput();
    counting = false;

    Check(status == 0, "the dialogue returned another status than 0");
    Check(InputError() == 0, "a read error where the source gave none");
    Check(offset <= size, "the input was left past its end");
    Check(outputBytes <= OutputPerInputByte * size + OutputConstant, "the output grew beyond the input");
    Check(runPeakBytes <= MemoryLimit, "memory grew beyond the bound");
    Check(liveBytes == runStartBytes, "memory was left allocated");
    return {outputBytes, outputHash, offset};
}

bool SameRun(const Run& a, const Run& b)
{
    return a.outputBytes == b.outputBytes && a.outputHash == b.outputHash && a.offsetLeft == b.offsetLeft;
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
    Check(prefix.outputBytes == whole.outputBytes && prefix.outputHash == whole.outputHash,
          "a byte past the offset left was used");
    RunDialogue(data, size, Delivery::Console);
    return 0;
}
