// libFuzzer target: the whole dialogue on the fuzzer's bytes as standard input, once as
// redirected input and once as console input handed out a line at a time. It checks what a
// crash alone would not show: the dialogue ends, never asks for input again once the end has
// been reported, writes output in proportion to its input, and keeps its memory bounded.
#include <algorithm>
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

const std::uint8_t* input = nullptr;
std::size_t inputSize = 0;
std::size_t offset = 0;
bool console = false;
std::size_t readsAfterEnd = 0;
std::size_t outputBytes = 0;

std::ptrdiff_t ReadFuzzInput(char* buffer, std::size_t capacity)
{
    if (offset == inputSize) {
        ++readsAfterEnd;
        return 0;
    }
    std::size_t count = std::min(capacity, inputSize - offset);
    if (console) {
        const void* lineEnd = std::memchr(input + offset, '\n', count);
        if (lineEnd != nullptr)
            count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineEnd) - (input + offset)) + 1;
    }
    std::memcpy(buffer, input + offset, count);
    offset += count;
    return static_cast<std::ptrdiff_t>(count);
}

// Neither the fuzz input nor the counting output ever fails with EAGAIN.
void NeverWait()
{
}

std::ptrdiff_t CountOutput(const char*, std::size_t size)
{
    outputBytes += size;
    return static_cast<std::ptrdiff_t>(size);
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "exchange-desk-fuzz: %s (console %d, %zu bytes in, %zu out, "
                             "%lld bytes of memory at the peak)\n",
                     what, console, inputSize, outputBytes, static_cast<long long>(runPeakBytes));
        std::abort();
    }
}

void RunDialogue(const std::uint8_t* data, std::size_t size, bool asConsole)
{
    input = data;
    inputSize = size;
    offset = 0;
    console = asConsole;
    readsAfterEnd = 0;
    outputBytes = 0;
    runStartBytes = liveBytes;
    runPeakBytes = 0;

    counting = true;
    OpenInput({ReadFuzzInput, NeverWait, nullptr}, asConsole);
    OpenOutput({CountOutput, NeverWait});
    const int status = ExchangeDialogue();
    FlushOutput();
    counting = false;

    Check(status == 0, "the dialogue returned another status than 0");

    Check(readsAfterEnd <= 1, "the source was asked again after it reported the end");
    Check(outputBytes <= OutputPerInputByte * size + OutputConstant, "the output grew beyond the input");
    Check(runPeakBytes <= MemoryLimit, "memory grew beyond the bound");
    Check(liveBytes == runStartBytes, "memory was left allocated");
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
    RunDialogue(data, size, false);
    RunDialogue(data, size, true);
    return 0;
}
