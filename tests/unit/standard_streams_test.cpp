#include <gtest/gtest.h>

#include <csignal>
#include <sys/time.h>
#include <unistd.h>

#include "system.h"

namespace {

int signalledPipe = -1;

// A signal that arrives while standard input is waited for interrupts the wait; its handler
// here also gives the input something to read.
void WriteOnSignal(int)
{
    [[maybe_unused]] ssize_t written = ::write(signalledPipe, "x", 1);
}

TEST(StandardInput, WaitsOnThroughASignal)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
    signalledPipe = ends[1];
    struct sigaction onAlarm {};
    onAlarm.sa_handler = WriteOnSignal;  // no SA_RESTART: the wait's poll fails with EINTR
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &onAlarm, &previous), 0);
    const itimerval soon = {{0, 0}, {0, 50 * 1000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &soon, nullptr), 0);

    const ByteSource input = StandardInput();
    input.waitUntilReady(input.context);
    char byte = 0;
    EXPECT_EQ(input.read(input.context, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');

    ::sigaction(SIGALRM, &previous, nullptr);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
