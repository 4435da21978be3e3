#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange_dialogue.h"
#include "input_buffer.h"
#include "memory_streams.h"
#include "output_buffer.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

struct Session {
    std::string name;
    std::string input;
    std::string output;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The recorded redirected sessions; those that set a locale are left to the end-to-end runs.
std::vector<Session> RecordedSessions()
{
    std::vector<Session> sessions;
    for (const auto& entry : std::filesystem::directory_iterator(SESSIONS_DIR)) {
        std::filesystem::path path = entry.path();
        if (path.extension() != ".in")
            continue;
        std::filesystem::path base = path;
        base.replace_extension();
        if (std::filesystem::exists(base.string() + ".env"))
            continue;
        sessions.push_back({base.filename().string(), ReadFile(path), ReadFile(base.string() + ".out")});
    }
    EXPECT_GT(sessions.size(), 10u);
    return sessions;
}

// Runs the whole dialogue as the program does, on the streams' memory, and returns what it wrote.
std::string Converse(MemoryStreams& streams)
{
    EXPECT_EQ(ExchangeDialogue(), 0);
    return streams.CapturedOutput();
}

struct Fault {
    const char* name;
    MemorySource source;
    MemorySink sink;
};

TEST(FaultInjection, MisbehavingReadsAndWritesChangeNothing)
{
    const Fault faults[] = {
        {"every read returns one byte", {.data = {}, .chunk = 1}, {}},
        {"EINTR at every read", {.data = {}, .interruptEveryRead = true}, {}},
        {"one byte per read, EINTR first", {.data = {}, .chunk = 1, .interruptEveryRead = true}, {}},
        {"every write takes one byte", {}, {.chunk = 1}},
        {"short writes, EINTR first", {}, {.chunk = 7, .interruptEveryWrite = true}},
        {"EAGAIN at every other read and write", {.data = {}, .notReadyEveryRead = true},
         {.notReadyEveryWrite = true}},
        {"one byte per read and write, EAGAIN first",
         {.data = {}, .chunk = 1, .notReadyEveryRead = true},
         {.chunk = 1, .notReadyEveryWrite = true}},
        {"all of it", {.data = {}, .chunk = 3, .interruptEveryRead = true, .notReadyEveryRead = true},
         {.chunk = 5, .interruptEveryWrite = true, .notReadyEveryWrite = true}},
    };
    for (const Session& session : RecordedSessions()) {
        for (Fault fault : faults) {
            fault.source.data = session.input;
            MemoryStreams streams(fault.source, fault.sink);
            EXPECT_EQ(Converse(streams), session.output) << session.name << ", " << fault.name;
            EXPECT_EQ(InputError(), 0) << session.name << ", " << fault.name;
            EXPECT_EQ(streams.RetriesWithoutWait(), 0u) << session.name << ", " << fault.name;
        }
    }
}

TEST(FaultInjection, ReadErrorAnywhereActsAsTheEndThereAndIsKept)
{
    // Input cut at any byte ends the dialogue, and a read error at that byte does the same; the
    // error is kept for the program to report whenever the dialogue went on to read there.
    for (const Session& session : RecordedSessions()) {
        for (std::size_t cut = 0; cut <= session.input.size(); ++cut) {
            MemoryStreams cutShort({.data = session.input.substr(0, cut), .chunk = 2});
            std::string ended = Converse(cutShort);
            EXPECT_EQ(InputError(), 0);
            const bool readToTheCut = cutShort.SourceAskedPastItsData();
            MemoryStreams failing({.data = session.input, .chunk = 2, .failAt = cut, .error = EISDIR});
            EXPECT_EQ(Converse(failing), ended) << session.name << " cut at " << cut;
            EXPECT_EQ(InputError(), readToTheCut ? EISDIR : 0) << session.name << " cut at " << cut;
        }
    }
}

#ifndef _WIN32
// A write error ends the program with status 1 and the error on standard error; what reached the
// sink before it is exactly the start of the session's output, nothing lost and nothing twice.
TEST(FaultInjectionDeathTest, WriteErrorEndsTheProgram)
{
    const Session session = {"worked_example", ReadFile(SESSIONS_DIR "/worked_example.in"),
                             ReadFile(SESSIONS_DIR "/worked_example.out")};
    for (std::size_t failAt : {std::size_t{0}, std::size_t{1}, session.output.size() / 2,
                               session.output.size() - 1}) {
        std::FILE* copy = std::tmpfile();
        ASSERT_NE(copy, nullptr);
        const MemorySink sink = {.chunk = 4, .failAt = failAt, .copyTo = fileno(copy)};
        EXPECT_EXIT(
            {
                MemoryStreams streams({.data = session.input}, sink);
                Converse(streams);
                std::exit(0);
            },
            testing::ExitedWithCode(1), "^exchange-desk: write error: No space left on device\n$")
            << "fail at byte " << failAt;
        std::rewind(copy);
        std::string reached(session.output.size() + 1, '\0');
        reached.resize(std::fread(reached.data(), 1, reached.size(), copy));
        std::fclose(copy);
        EXPECT_EQ(reached, session.output.substr(0, failAt)) << "fail at byte " << failAt;
    }
}

// A write that takes nothing, as a device with no room may give, is no progress: the program
// ends as on a full disk, where retrying would never end.
TEST(FaultInjectionDeathTest, AWriteThatTakesNothingIsNoRoom)
{
    EXPECT_EXIT(
        {
            MemoryStreams streams({.data = "*\n\n"}, {.takesNothing = true});
            Converse(streams);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "^exchange-desk: write error: No space left on device\n$");
}
#endif

}  // namespace
