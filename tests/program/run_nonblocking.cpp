// Runs the program with a non-blocking pipe on one of its standard streams, as a launcher that
// set O_NONBLOCK may hand it, and checks that it waits for the pipe instead of giving up: the
// output is byte for byte what was expected, the status 0, standard error empty, and the wait
// costs next to no processor time (a retry loop would burn all of it).
//   run_nonblocking late-input SESSION COMMAND...   SESSION.in comes a line at a time, the
//                                                   first after half a second; expects
//                                                   SESSION.out
//   run_nonblocking slow-reader QUOTES COMMAND...   QUOTES quotes, whose output is read slowly
//                                                   from a pipe that fills up many times
// COMMAND is the program, or an emulator and the program.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "harness.h"

namespace {

using namespace std::chrono_literals;

constexpr auto FirstDelay = 500ms;
constexpr double CpuLimitSeconds = 0.25;

// A temporary file, already unlinked, for the program's standard input, output or error.
int TemporaryFile(const std::string& contents = {})
{
    char name[] = "/tmp/run_nonblocking.XXXXXX";
    int descriptor = ::mkstemp(name);
    if (descriptor < 0)
        Fail("mkstemp failed");
    ::unlink(name);
    if (::write(descriptor, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
        Fail("cannot write a temporary file");
    ::lseek(descriptor, 0, SEEK_SET);
    return descriptor;
}

std::string Contents(int descriptor)
{
    std::string bytes;
    char block[4096];
    ::lseek(descriptor, 0, SEEK_SET);
    for (ssize_t count; (count = ::read(descriptor, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(count));
    return bytes;
}

void SetNonBlocking(int descriptor)
{
    if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) < 0)
        Fail("cannot set O_NONBLOCK");
}

pid_t Start(char* const* command, int input, int output, int error, int unused)
{
    pid_t child = ::fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(error, STDERR_FILENO);
        ::close(unused);
        ::execvp(command[0], command);
        _exit(127);
    }
    return child;
}

void Finish(pid_t child, const std::string& output, const std::string& expected, int error)
{
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        Fail("wait4 failed");
    const std::string errors = Contents(error);
    if (output != expected)
        Fail("the output differs: " + std::to_string(output.size()) + " bytes, expected " +
             std::to_string(expected.size()) + "; first lines:\n" + output.substr(0, 400));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("exit status " + std::to_string(status) + ", standard error: " + errors);
    if (!errors.empty())
        Fail("standard error: " + errors);
    double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (cpu > CpuLimitSeconds)
        Fail("waiting cost " + std::to_string(cpu) + " s of processor time");
    std::printf("output as expected, %zu bytes, %.3f s of processor time\n1 passed, 0 failed\n",
                output.size(), cpu);
}

void LateInput(char* const* command, const std::string& session)
{
    const std::string input = ReadFile(session + ".in");
    const std::string expected = ReadFile(session + ".out");
    int pipeEnds[2];
    if (::pipe(pipeEnds) < 0)
        Fail("pipe failed");
    SetNonBlocking(pipeEnds[0]);
    const int output = TemporaryFile();
    const int error = TemporaryFile();
    pid_t child = Start(command, pipeEnds[0], output, error, pipeEnds[1]);
    ::close(pipeEnds[0]);
    std::this_thread::sleep_for(FirstDelay);
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\n', start);
        end = end == std::string::npos ? input.size() : end + 1;
        if (::write(pipeEnds[1], input.data() + start, end - start) != static_cast<ssize_t>(end - start))
            Fail("cannot write the input");
        start = end;
        std::this_thread::sleep_for(5ms);
    }
    ::close(pipeEnds[1]);
    Finish(child, Contents(output), expected, error);
}

// The redirected transcript of `quotes` times Austria, B, 100, then "*": each number's line end
// is read as one more, empty, answer to "Country? ".
void SlowReader(char* const* command, int quotes)
{
    std::string input;
    std::string expected = "Country? ";
    for (int i = 0; i < quotes; ++i) {
        input += "Austria\nB\n100\n";
        expected += "Enter B(to Buy Pounds) or S(to Sell Pounds) How many Pounds? "
                    "100 Pounds exchanges for 2146.00  Schilling\n\nCountry? Country? ";
    }
    input += "*\n\n";
    int pipeEnds[2];
    if (::pipe(pipeEnds) < 0)
        Fail("pipe failed");
    SetNonBlocking(pipeEnds[1]);
    const int source = TemporaryFile(input);
    const int error = TemporaryFile();
    pid_t child = Start(command, source, pipeEnds[1], error, pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::this_thread::sleep_for(FirstDelay);
    std::string output;
    char block[4096];
    for (ssize_t count; (count = ::read(pipeEnds[0], block, sizeof block)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            Fail("cannot read the output");
        output.append(block, static_cast<std::size_t>(count));
        std::this_thread::sleep_for(1ms);
    }
    if (output.size() < 4 * 65536)
        Fail("the output is too small to fill the pipe several times");
    Finish(child, output, expected, error);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "late-input") == 0) {
        LateInput(argv + 3, argv[2]);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "slow-reader") == 0) {
        SlowReader(argv + 3, std::atoi(argv[2]));
        return 0;
    }
    std::fprintf(stderr, "usage: run_nonblocking late-input SESSION COMMAND... | slow-reader QUOTES COMMAND...\n");
    return 2;
}
