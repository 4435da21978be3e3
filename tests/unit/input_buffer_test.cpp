#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "input_buffer.h"
#include "memory_streams.h"
#include "output_buffer.h"

namespace {

using namespace std::string_literals;

struct Translation {
    std::string input;
    std::string delivered;
};

TEST(InputBuffer, TranslatesTextModeWhateverTheReadSize)
{
    const Translation rows[] = {
        {"Austria\r\nB\r\n", "Austria\nB\n"},
        {"\r\r\r", ""},                          // refills that keep nothing
        {"a\rb\r", "ab"},
        {"ab\x1a" "cd\n", "ab"},                 // byte 26 ends the input
        {"ab\x1a\n\rcd\n", "ab"},               // ...and no carriage return after it counts
        {"\x1a", ""},
        {"a\0b\n"s, "a\0b\n"s},                  // NUL is a byte like any other here
        {"\xff\x80\n", "\xff\x80\n"},
    };
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
        for (const Translation& row : rows) {
            MemoryStreams streams({.data = row.input, .chunk = chunk});
            EXPECT_EQ(ReadToEnd(), row.delivered) << "chunk " << chunk;
        }
    }
}

TEST(InputBuffer, EveryRunHoldsItsRefillsBytesAlone)
{
    // Each refill is shorter than the one before: no run shows the older bytes still in the
    // buffer behind it.
    MemoryStreams streams({.data = "abcdef\r\rxy", .chunk = 6});
    const std::string runs[] = {"abcdef", "cdef", "xy", ""};
    const std::size_t consumed[] = {2, 4, 2, 0};
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        const BufferedBytes run = PeekBytes();
        EXPECT_EQ(std::string(run.data, run.size), runs[i]);
        ConsumeBytes(consumed[i]);
    }
}

TEST(InputBuffer, EndIsStickyAndAsksTheSourceNoMore)
{
    for (const std::string& input : {"ab"s, "ab\x1a" "cd"s}) {
        MemoryStreams streams({.data = input, .chunk = 1});
        EXPECT_FALSE(InputEnded());
        EXPECT_EQ(ReadToEnd(), "ab");
        EXPECT_TRUE(InputEnded());
        // A byte a read, then the end or byte 26: the count that the checks below rely on.
        std::size_t calls = streams.SourceCalls();
        EXPECT_EQ(calls, 3u) << input;
        EXPECT_EQ(ReadByte(), EndOfInput);
        EXPECT_EQ(PeekByte(), EndOfInput);
        EXPECT_EQ(streams.SourceCalls(), calls);
    }
}

TEST(InputBuffer, EndIsMetOnlyByARead)
{
    MemoryStreams streams({.data = "x\x1a"});
    EXPECT_EQ(ReadByte(), 'x');  // byte 26 is already buffered, but nothing has read it yet
    EXPECT_FALSE(InputEnded());
    EXPECT_EQ(PeekByte(), EndOfInput);
    EXPECT_TRUE(InputEnded());
}

// A console's end is only what its user typed: reopened, it is read again; a file's end, and a
// read error, stay.
TEST(InputBuffer, AReopenedConsoleIsReadAgainAfterItsEnd)
{
    MemoryStreams console({.data = "B\n\x1a\nEnter\n", .console = true});
    EXPECT_EQ(ReadByte(), 'B');
    EXPECT_EQ(ReadByte(), '\n');
    EXPECT_EQ(ReadByte(), EndOfInput);
    ReopenConsoleInput();
    EXPECT_FALSE(InputEnded());
    EXPECT_EQ(ReadToEnd(), "Enter\n");

    // Neither is asked again.
    MemoryStreams file({.data = "B\n\x1a\nEnter\n"});
    EXPECT_EQ(ReadToEnd(), "B\n");
    std::size_t calls = file.SourceCalls();
    ReopenConsoleInput();
    EXPECT_EQ(ReadByte(), EndOfInput);
    EXPECT_EQ(file.SourceCalls(), calls);

    MemoryStreams failing({.data = "B\nEnter\n", .console = true, .failAt = 2});
    EXPECT_EQ(ReadToEnd(), "B\n");
    calls = failing.SourceCalls();
    ReopenConsoleInput();
    EXPECT_EQ(ReadByte(), EndOfInput);
    EXPECT_EQ(InputError(), EIO);
    EXPECT_EQ(failing.SourceCalls(), calls);
}

TEST(InputBuffer, InterruptedReadsAreRetried)
{
    MemoryStreams streams({.data = "Spain\r\nS\n", .chunk = 1, .interruptEveryRead = true});
    EXPECT_EQ(ReadToEnd(), "Spain\nS\n");
}

TEST(InputBuffer, ReadErrorCountsAsTheEndAndIsKept)
{
    MemoryStreams failing({.data = "Austria\nB\n", .chunk = 1, .failAt = 4});
    EXPECT_EQ(InputError(), 0);
    EXPECT_EQ(ReadToEnd(), "Aust");
    EXPECT_TRUE(InputEnded());
    EXPECT_EQ(InputError(), EIO);
    std::size_t calls = failing.SourceCalls();
    EXPECT_EQ(ReadByte(), EndOfInput);
    EXPECT_EQ(failing.SourceCalls(), calls);

    MemoryStreams ending({.data = "ab"});  // the end itself is no error, and a new input has none
    EXPECT_EQ(ReadToEnd(), "ab");
    EXPECT_EQ(InputError(), 0);
}

TEST(InputBuffer, NotReadyWaitsThenReads)
{
    MemoryStreams streams({.data = "Spain\r\nS\n", .chunk = 1, .notReadyEveryRead = true});
    EXPECT_EQ(ReadToEnd(), "Spain\nS\n");
    EXPECT_EQ(InputError(), 0);
    EXPECT_EQ(streams.RetriesWithoutWait(), 0u);
}

// How a terminal hands typed bytes over: a line a read (line editing on), or without line
// editing whatever has been typed so far, a byte a read (typed at human speed) or in chunks
// that cut the lines anywhere (a paste).
std::vector<MemorySource> Terminals(const std::string& typed)
{
    std::vector<MemorySource> terminals = {{.data = typed, .console = true}};
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{1} << 20})
        terminals.push_back({.data = typed, .console = true, .typedAhead = true, .chunk = chunk});
    return terminals;
}

TEST(InputBuffer, ConsoleDiscardDropsOnlyWhatTheLastReadTook)
{
    // A console read takes at most 512 bytes of a line; the rest of a longer line comes next.
    // They are counted without the carriage returns that the reader removes.
    const std::string line = "B" + std::string(511, 'x') + "Tail\n";
    ASSERT_EQ(line.find("Tail"), ConsoleReadCapacity);
    for (const std::string& typed : {line + "Next\n", "\r" + line + "Next\n"}) {
        for (const MemorySource& terminal : Terminals(typed)) {
            MemoryStreams streams(terminal);
            EXPECT_EQ(ReadByte(), 'B');
            DiscardLine();
            EXPECT_EQ(ReadToEnd(), "Tail\nNext\n") << "chunk " << terminal.chunk;
        }
    }
}

TEST(InputBuffer, ConsoleDiscardDropsTheLineEndHoweverTheLineCame)
{
    // Without line editing, the letter may be all that one read gave, or the end of one that
    // began with the line before: the rest of its line is still to come, and is dropped too.
    for (const MemorySource& terminal : Terminals("Austria\nBXYZ\n100\n")) {
        MemoryStreams streams(terminal);
        std::string country;
        for (int c = ReadByte(); c != '\n'; c = ReadByte())
            country += static_cast<char>(c);
        EXPECT_EQ(country, "Austria");
        EXPECT_EQ(ReadByte(), 'B');
        DiscardLine();
        EXPECT_EQ(ReadToEnd(), "100\n") << "chunk " << terminal.chunk;
    }
    // A line that the end of the input or byte 26 cuts short is handed out as it is.
    for (const MemorySource& terminal : Terminals("Aus")) {
        MemoryStreams streams(terminal);
        EXPECT_EQ(ReadToEnd(), "Aus") << "chunk " << terminal.chunk;
        EXPECT_LE(streams.SourceCalls(), 4u);
    }
    for (const MemorySource& terminal : Terminals("BX\x1aY\nNext\n")) {
        MemoryStreams streams(terminal);
        EXPECT_EQ(ReadByte(), 'B');
        DiscardLine();
        EXPECT_EQ(ReadByte(), EndOfInput) << "chunk " << terminal.chunk;
    }
}

TEST(InputBuffer, RedirectedDiscardKeepsEverything)
{
    MemoryStreams streams({.data = "BXYZ\nNext\n"});
    EXPECT_EQ(ReadByte(), 'B');
    DiscardLine();
    EXPECT_EQ(ReadToEnd(), "XYZ\nNext\n");
}

TEST(InputBuffer, PendingOutputIsWrittenBeforeAReadWaits)
{
    MemoryStreams streams({.data = "Austria\n", .console = true});
    WriteBytes("Country? ", 9);
    EXPECT_EQ(streams.OutputAtLastSourceCall(), "");
    ReadByte();
    EXPECT_EQ(streams.OutputAtLastSourceCall(), "Country? ");
}

struct Leftover {
    std::string input;
    int bytesRead;      // ReadByte calls made before the reading stops
    std::size_t offset; // where the source is left
};

TEST(LeaveUnreadInput, LeavesASeekableSourceJustPastTheLastByteUsed)
{
    const Leftover rows[] = {
        {"abc\nrest", 4, 4},
        {"a\r\nb\r\nrest", 4, 6},             // a carriage return before a byte used was read
        {"a\n\r\r\nrest", 2, 2},              // ...but not one after the last byte used
        {"a\n\r\r\nrest", 3, 5},
        {"ab\x1a" "cd", 2, 2},
        {"ab\x1a" "cd", 3, 3},                // the end met at a byte 26: just past it
        {"\r\r\x1a" "cd", 1, 3},
        {"\x1a" "cd", 1, 1},                  // byte 26 first in a read
        {std::string(65536, 'x') + "\x1a" "cd", 65537, 65537},  // ...of the second block
        {"ab", 3, 2},                         // the end of the source: nothing moves
        {"", 1, 0},
    };
    // A source that is not ready at first is waited for as the block is read.
    for (bool notReady : {false, true}) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            for (const Leftover& row : rows) {
                MemoryStreams streams({.data = row.input, .chunk = chunk, .notReadyEveryRead = notReady,
                                  .seekable = true});
                for (int i = 0; i < row.bytesRead; ++i)
                    ReadByte();
                LeaveUnreadInput();
                EXPECT_EQ(streams.SourceOffset(), row.offset)
                    << "chunk " << chunk << ", not ready " << notReady << ", input " << row.input;
                EXPECT_EQ(ReadByte(), EndOfInput) << "reading is over";
                EXPECT_EQ(InputError(), 0);
                EXPECT_EQ(streams.RetriesWithoutWait(), 0u);
            }
        }
    }
}

TEST(LeaveUnreadInput, TakesOneSeekBackAndNoRead)
{
    // The last block's own bytes are kept where carriage returns were removed from it: the
    // offset is found with no read, and set with one seek back from where the reads left it.
    // A source that takes that one seek and refuses any other, and that would fail a read
    // there, is left just past the last byte used.
    MemoryStreams streams({.data = "a\r\nb\r\nrest", .failAt = 10, .seekable = true, .seeksAllowed = 1});
    ReadByte();
    ReadByte();
    ReadByte();
    const std::size_t calls = streams.SourceCalls();
    LeaveUnreadInput();
    EXPECT_EQ(streams.SourceOffset(), 4u);
    EXPECT_EQ(streams.SourceCalls(), calls);
    EXPECT_EQ(InputError(), 0);
    EXPECT_EQ(ReadByte(), EndOfInput);
}

// A source of the letter a, for ever, that counts its reads and has no seek call at all.
std::ptrdiff_t ReadLetterA(void* context, char* buffer, std::size_t)
{
    ++*static_cast<int*>(context);
    buffer[0] = 'a';
    return 1;
}

TEST(LeaveUnreadInput, NeedsASourceThatSeeksAndAReadMade)
{
    int reads = 0;
    OpenInput({&reads, ReadLetterA, NeverWait, nullptr}, false, nullptr);  // and no flush to call
    EXPECT_EQ(ReadByte(), 'a');
    LeaveUnreadInput();
    EXPECT_EQ(reads, 1);
    MemoryStreams unread({.data = "abc", .seekable = true});
    LeaveUnreadInput();
    EXPECT_EQ(unread.SourceOffset(), 0u);
    EXPECT_EQ(unread.SourceCalls(), 0u);
}

TEST(LeaveUnreadInput, MovesNoPipeNoConsoleAndNothingAfterAnError)
{
    const std::string input = "a\nb\nrest\n";
    const MemorySource sources[] = {
        {.data = input},                                   // a pipe cannot seek
        {.data = input, .console = true, .seekable = true},
        {.data = input, .chunk = 2, .failAt = 2, .seekable = true},
    };
    for (const MemorySource& source : sources) {
        MemoryStreams streams(source);
        ReadByte();
        ReadByte();
        ReadByte();
        const std::size_t offset = streams.SourceOffset();
        LeaveUnreadInput();
        EXPECT_EQ(streams.SourceOffset(), offset) << "console " << source.console << ", seekable " << source.seekable;
    }
}

}  // namespace
