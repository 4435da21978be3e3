#include <gtest/gtest.h>

#include <string>

#include "memory_streams.h"
#include "output_buffer.h"

namespace {

// Every length a write can have, short (copied inline in overlapping blocks) or long, from a
// source that ends exactly where the write does, so that a copy reading past it would be
// caught by the sanitizers; and enough of them to fill the buffer many times over.
TEST(OutputBuffer, WritesExactlyTheBytesOfEveryLength)
{
    std::string pattern;
    for (int i = 0; i < 4 * 1024; ++i)
        pattern.push_back(static_cast<char>('!' + i * 7 % 90));
    UseMemoryStreams({});
    std::string expected;
    for (std::size_t round = 0; round < 40; ++round) {
        for (std::size_t size = 0; size <= 3 * ShortWrite; ++size) {
            const std::string piece = pattern.substr((round * 31 + size) % 1000, size);
            WriteBytes(piece.data(), piece.size());
            expected += piece;
        }
    }
    std::string large;  // more than the whole buffer holds
    while (large.size() <= 100 * 1024)
        large += pattern;
    WriteBytes(large.data(), large.size());
    expected += large;
    EXPECT_EQ(CapturedOutput(), expected);
}

}  // namespace
