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
    MemoryStreams streams({});
    std::string expected;
    for (std::size_t round = 0; round < 40; ++round) {
        for (std::size_t size = 0; size <= 3 * LongestInlineWrite; ++size) {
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
    EXPECT_EQ(streams.CapturedOutput(), expected);
}

// A write of at most LongestInlineWrite bytes, copied in the caller where it fits: at every place
// in the last stretch of the 64 KiB buffer, a write of each telling size comes out whole, and the buffer's end is never passed (where a copy might still come out whole): no
// flush hands over more than the buffer holds. The empty write comes with no data at all, as an
// empty text has none.
TEST(OutputBuffer, AnInlineWriteFitsWhereverTheBufferStands)
{
    constexpr std::size_t Capacity = 64 * 1024;
    const std::string filler(Capacity, 'x');
    for (std::size_t used = Capacity - 2 * LongestInlineWrite; used <= Capacity; ++used) {
        for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{17}, LongestInlineWrite - 1, LongestInlineWrite}) {
            MemoryStreams streams({});
            WriteBytes(filler.data(), used);
            const std::string piece(size, 'p');
            WriteBytes(size > 0 ? piece.data() : nullptr, piece.size());
            ASSERT_EQ(streams.CapturedOutput(), filler.substr(0, used) + piece) << used << " bytes, then " << size;
            ASSERT_LE(streams.LongestWrite(), Capacity) << used << " bytes, then " << size;
        }
    }
}

}  // namespace
