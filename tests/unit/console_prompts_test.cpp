#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "console_prompts.h"
#include "input_buffer.h"
#include "memory_streams.h"
#include "output_buffer.h"

namespace {

using namespace std::string_literals;

TEST(WriteRoutines, WriteExactlyTheirFormat)
{
    MemoryStreams streams({});
    WriteText("");
    WriteText("Pounds");
    WriteTextLine("");
    WriteNumber(0);
    WriteNumber(-100);
    WriteNumber(std::numeric_limits<std::int32_t>::min());
    WriteLabelledLine(" ", "Mark");
    EXPECT_EQ(streams.CapturedOutput(), "Pounds\n0-100-2147483648  Mark\n");
}

TEST(WriteRoutines, NumberAtTheEndOfAFullBuffer)
{
    // Wherever the buffer fills up, the number comes out whole. The filler ends at every place
    // around the 64 KiB buffer's end.
    const std::string number = std::to_string(std::numeric_limits<std::int32_t>::min());
    for (std::size_t filler = 65536 - 16; filler <= 65536 + 16; ++filler) {
        MemoryStreams streams({});
        const std::string bytes(filler, 'x');
        for (std::size_t done = 0; done < filler; done += LongestInlineWrite)
            WriteBytes(bytes.data() + done, std::min(LongestInlineWrite, filler - done));
        WriteNumber(std::numeric_limits<std::int32_t>::min());
        ASSERT_EQ(streams.CapturedOutput(), bytes + number) << "after " << filler << " bytes";
        // Not one byte past the buffer, where a copy of it might still come out whole: the
        // buffer is only ever written out up to its size.
        ASSERT_LE(streams.LongestWrite(), 65536u) << "after " << filler << " bytes";
    }
}

struct LineCase {
    std::string input;
    std::string line;
    std::string rest;
};

TEST(ReadTextLine, ReturnsTheLineWithoutItsEnd)
{
    const LineCase rows[] = {
        {"Austria\nB\n", "Austria", "B\n"},
        {"\nAustria\n", "", "Austria\n"},
        {"  Spain \t\n", "  Spain \t", ""},
        {"Austria\r\n", "Austria", ""},
        {"Aus\0tria\n"s, "Austria", ""},       // NUL adds nothing
        {"A\0u\tx\n"s, "Au\tx", ""},           // every NUL, beside other control bytes
        {"Austria", "Austria", ""},             // the end of input ends the line
        {"", "", ""},
    };
    for (bool console : {false, true}) {
        for (const LineCase& row : rows) {
            MemoryStreams streams({.data = row.input, .console = console, .chunk = 3});
            EXPECT_EQ(ReadTextLine("Country? "), row.line);
            EXPECT_EQ(ReadToEnd(), row.rest);
            EXPECT_EQ(streams.CapturedOutput(), "Country? ");
        }
    }
}

TEST(ReadTextLine, KeepsABoundedPrefixOfAHugeLine)
{
    const std::string huge(3 * 1000 * 1000, 'A');
    MemoryStreams plain({.data = huge + "\nAustria\n"});
    EXPECT_EQ(ReadTextLine(""), huge.substr(0, MaxKeptLineLength));
    EXPECT_EQ(ReadTextLine(""), "Austria");
    // A line with a NUL byte is kept byte by byte, to the same bound.
    MemoryStreams withNul({.data = "\0"s + huge + "\nAustria\n"});
    EXPECT_EQ(ReadTextLine(""), huge.substr(0, MaxKeptLineLength));
    EXPECT_EQ(ReadTextLine(""), "Austria");
}

struct LetterCase {
    std::string input;
    bool console;
    char letter;
    std::string rest;
    bool typedAhead = false;  // the console hands over every line typed so far in one read
};

TEST(ReadLetter, TakesOneByteAndOnAConsoleDropsTheLine)
{
    const LetterCase rows[] = {
        {"BXYZ\nNext\n", true, 'B', "Next\n"},
        {"BXYZ\nNext\n", false, 'B', "XYZ\nNext\n"},
        {"\nNext\n", true, '\n', "Next\n"},
        {"\nNext\n", false, '\n', "Next\n"},
        {"b\n", true, 'b', ""},
        {" S\n", true, ' ', ""},
        {"", true, '\0', ""},
        {"", false, '\0', ""},
        {"BXYZ\nNext\n", true, 'B', "Next\n", true},     // the lines after the letter's stay
        {"\nNext\n", true, '\n', "Next\n", true},         // the empty line has ended already
        {"SX", true, 'S', "", true},
    };
    for (const LetterCase& row : rows) {
        // Typed ahead, the lines come in one read, or a byte or two a read as typed by hand.
        for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2}}) {
            if (chunk < 4 && !row.typedAhead)
                continue;
            MemoryStreams streams({.data = row.input, .console = row.console, .typedAhead = row.typedAhead,
                                   .chunk = chunk});
            EXPECT_EQ(ReadLetter("Letter? "), row.letter) << row.input;
            EXPECT_EQ(ReadToEnd(), row.rest) << row.input << ", chunk " << chunk;
            EXPECT_EQ(streams.CapturedOutput(), "Letter? ");
        }
    }
}

struct NumberCase {
    std::string input;
    std::int32_t number;
    std::string redirectedRest;  // on a console the rest of the number's line is always dropped
};

TEST(ReadNumber, ScansLikePercentD)
{
    const NumberCase rows[] = {
        {"42\n", 42, "\n"},
        {"   42\n", 42, "\n"},
        {"+7\n", 7, "\n"},
        {"-5\n", -5, "\n"},
        {"12abc\n", 12, "abc\n"},
        {"\n\n \t 9\n", 9, "\n"},             // empty lines before the number are skipped
        {"007\n", 7, "\n"},
        {"1 2\n", 1, " 2\n"},
        {"abc\n", 0, "abc\n"},                 // no number: 0, and the byte stays unread
        {"-\n", 0, "\n"},                      // a lone sign is taken, converts nothing
        {"+-3\n", 0, "-3\n"},
        {"", 0, ""},
        {"1234567890\n", 1234567890, "\n"},                 // ten digits, in range
        {"2147483647\n", 2147483647, "\n"},
        {"2147483648\n", 2147483647, "\n"},    // beyond 32 bits: saturates, digits consumed
        {"99999999999999999999x\n", 2147483647, "x\n"},
        {"-2147483648\n", -2147483647 - 1, "\n"},
        {"-2147483649\n", -2147483647 - 1, "\n"},
        {"-99999999999999999999\n", -2147483647 - 1, "\n"},
        {"18446744073709551621\n", 2147483647, "\n"},       // 2^64 + 5: no wrap to 5
        {"-18446744073709551621\n", -2147483647 - 1, "\n"},
        {"9223372036854775808\n", 2147483647, "\n"},        // 19 digits, 2^63: no wrap to 0
        {"-9999999999999999999\n", -2147483647 - 1, "\n"},
        {"0000000000000000000000042\n", 42, "\n"},         // leading zeros are not digits counted
    };
    for (const NumberCase& row : rows) {
        MemoryStreams streams({.data = row.input + "Next\n", .chunk = 2});
        EXPECT_EQ(ReadNumber("How many? "), row.number) << row.input;
        EXPECT_EQ(ReadToEnd(), row.redirectedRest + "Next\n") << row.input;
        EXPECT_EQ(streams.CapturedOutput(), "How many? ");

        // A console, reading a line at a time, or without line editing handing over all lines
        // typed ahead at once or a byte at a time.
        for (auto [typedAhead, chunk] : {std::pair{false, std::size_t{1} << 20}, std::pair{true, std::size_t{1} << 20},
                                         std::pair{true, std::size_t{1}}}) {
            MemoryStreams console({.data = row.input + "Next\n", .console = true, .typedAhead = typedAhead,
                                   .chunk = chunk});
            EXPECT_EQ(ReadNumber("How many? "), row.number) << row.input;
            EXPECT_EQ(ReadToEnd(), row.input.empty() ? "" : "Next\n") << row.input << ", chunk " << chunk;
        }
    }
}

// A source of a sign (or none), `ninesLeft` digits 9 and a line end; the digits are made as they
// are read, so that billions of them cost no memory.
struct SignedNines {
    std::string signLeft;
    std::uint64_t ninesLeft = 0;
    bool lineEndGiven = false;
};

std::ptrdiff_t ReadSignedNines(void* context, char* buffer, std::size_t capacity)
{
    SignedNines& source = *static_cast<SignedNines*>(context);
    if (!source.signLeft.empty()) {
        const std::size_t count = source.signLeft.copy(buffer, capacity);
        source.signLeft.erase(0, count);
        return static_cast<std::ptrdiff_t>(count);
    }
    if (source.ninesLeft == 0) {
        if (source.lineEndGiven)
            return 0;
        source.lineEndGiven = true;
        buffer[0] = '\n';
        return 1;
    }
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, source.ninesLeft));
    std::fill_n(buffer, count, '9');
    source.ninesLeft -= count;
    return static_cast<std::ptrdiff_t>(count);
}

std::ptrdiff_t DropOutput(void*, const char*, std::size_t size)
{
    return static_cast<std::ptrdiff_t>(size);
}

TEST(ReadNumber, SaturatesPastTwoToTheThirtyTwoDigits)
{
    // 2^32 + 5 digits: a count of them as wide as a 32-bit size would wrap to 5, and the number
    // be taken from the low bits of its magnitude. Where sizes have 64 bits no count can wrap on
    // an input read in a test's time, and four billion digits there would only repeat the rows
    // above.
    if (sizeof(std::size_t) > 4)
        GTEST_SKIP() << "a 64-bit size cannot wrap here";
    for (const char* sign : {"", "-"}) {
        SignedNines source = {sign, (std::uint64_t{1} << 32) + 5};
        OpenInput({&source, ReadSignedNines, NeverWait, nullptr}, false, FlushOutput);
        OpenOutput({nullptr, DropOutput, NeverWait});
        EXPECT_EQ(ReadNumber(""), *sign == '-' ? std::numeric_limits<std::int32_t>::min()
                                               : std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(source.ninesLeft, 0u) << "every digit is read";
        EXPECT_EQ(ReadByte(), '\n');
    }
}

}  // namespace
