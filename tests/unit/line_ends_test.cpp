#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "line_ends.h"

namespace {

// The whole block, copied a buffer at a time as the Windows writer does.
std::string CopyAll(const std::string& block, std::size_t capacity)
{
    constexpr char Guard = '#';
    std::array<char, 4096 + 16> buffer;
    std::string copied;
    for (std::size_t done = 0; done < block.size();) {
        buffer.fill(Guard);
        const CrLfCopy copy = CopyWithCrLf(block.data() + done, block.size() - done, buffer.data(), capacity);
        EXPECT_GT(copy.taken, 0u) << "no progress at byte " << done;
        EXPECT_LE(copy.written, capacity);
        for (std::size_t i = capacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], Guard) << "written past the buffer, at " << i << ", block byte " << done;
        if (copy.taken == 0)
            break;
        copied.append(buffer.data(), copy.written);
        done += copy.taken;
    }
    return copied;
}

std::string WithCrLf(const std::string& block)
{
    std::string translated;
    for (char c : block)
        translated += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return translated;
}

TEST(CopyWithCrLf, TakesWhatFitsWithEachLineEndWhole)
{
    struct Row {
        std::string block;
        std::size_t capacity;
        std::size_t taken;
        std::string written;
    };
    const Row rows[] = {
        {"a\nb", 3, 2, "a\r\n"},
        {"a\nb", 2, 1, "a"},        // the line end would be cut: it waits for the next buffer
        {"\n\n", 3, 1, "\r\n"},
        {"ab", 8, 2, "ab"},
        {"", 8, 0, ""},
    };
    for (const Row& row : rows) {
        char out[8] = {};
        const CrLfCopy copy = CopyWithCrLf(row.block.data(), row.block.size(), out, row.capacity);
        EXPECT_EQ(copy.taken, row.taken) << row.block;
        EXPECT_EQ(std::string(out, copy.written), row.written) << row.block;
    }
}

TEST(CopyWithCrLf, NeverWritesPastTheBufferWhereverALineFeedFalls)
{
    // A line feed at every place around the end of a 4 KiB buffer, and blocks of line feeds only.
    for (std::size_t at = 4096 - 4; at <= 4096 + 4; ++at) {
        std::string block(5000, 'x');
        block[at] = '\n';
        ASSERT_EQ(CopyAll(block, 4096), WithCrLf(block)) << "line feed at " << at;
    }
    for (std::size_t size : {std::size_t{2047}, std::size_t{2048}, std::size_t{2049}, std::size_t{5000}})
        ASSERT_EQ(CopyAll(std::string(size, '\n'), 4096), WithCrLf(std::string(size, '\n')));
}

}  // namespace
