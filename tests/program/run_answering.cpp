// Runs the program as another program drives it through pipes: each answer is sent only once its
// prompt has arrived, so a prompt left in the program's buffer while it waits for the answer
// stalls the dialogue, and the run fails after a few seconds instead of hanging. Then standard
// input is closed, or, with --reset, reset: standard input is one end of a socket pair, closed
// by this side with unread data, so that the program's next read fails with ECONNRESET after it
// has read every answer sent. The whole output must be EXPECTED's bytes, standard error ERROR
// (empty when not given) and the exit status STATUS (0 when not given).
//   run_answering EXPECTED [--status N] [--error TEXT] [--reset]
//                 {--answer PROMPT LINE}... -- COMMAND...
// An answer waits for PROMPT in the output after the previous answer's prompt; an empty PROMPT
// waits for nothing. LINE is sent with a line feed. COMMAND is the program, or an emulator and
// the program.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

constexpr int PromptTimeoutMilliseconds = 5000;

struct Answer {
    std::string prompt;
    std::string line;
};

struct Options {
    std::string expected;
    int status = 0;
    std::string error;
    bool reset = false;
    std::vector<Answer> answers;
    std::vector<char*> command;
};

Options ParseOptions(int argc, char** argv)
{
    if (argc < 2)
        Fail("usage: run_answering EXPECTED [--status N] [--error TEXT] [--reset] "
             "{--answer PROMPT LINE}... -- COMMAND...");
    Options options;
    options.expected = ReadFile(argv[1]);
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (option == "--status" && i + 1 < argc)
            options.status = std::atoi(argv[++i]);
        else if (option == "--error" && i + 1 < argc)
            options.error = argv[++i];
        else if (option == "--reset")
            options.reset = true;
        else if (option == "--answer" && i + 2 < argc) {
            options.answers.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else
            Fail("unknown option " + option);
    }
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        Fail("no command after --");
    options.command.push_back(nullptr);
    return options;
}

enum class Got { Data, Nothing, End };

// Appends what `descriptor` has to `text`, waiting at most `milliseconds` for it.
Got ReadSome(int descriptor, std::string& text, int milliseconds)
{
    pollfd ready = {descriptor, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0)
        return Got::Nothing;
    char buffer[4096];
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno != EINTR)
        Fail(std::string("cannot read the program's output: ") + std::strerror(errno));
    if (count > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    return count == 0 ? Got::End : Got::Data;
}

// Everything up to the end of `descriptor`, which must come within the timeout.
void ReadToEnd(int descriptor, std::string& text, pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(PromptTimeoutMilliseconds);
    while (ReadSome(descriptor, text, 100) != Got::End) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            Fail("the program did not end; its output so far: \"" + text + "\"");
        }
    }
}

void WriteAll(int descriptor, const std::string& text)
{
    if (::write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        Fail(std::string("cannot send an answer: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    ::signal(SIGPIPE, SIG_IGN);
    int input[2];   // [0] the program's standard input, [1] this side
    int output[2];  // [0] this side, [1] the program's standard output
    int error[2];
    if (options.reset ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, input) != 0 : ::pipe(input) != 0)
        Fail("cannot make the input's channel");
    if (::pipe(output) != 0 || ::pipe(error) != 0)
        Fail("cannot make the pipes");
    // Bytes the program never reads on this side's end: closing it with them unread resets the
    // connection for the program.
    if (options.reset && ::write(input[0], "x", 1) != 1)
        Fail("cannot queue the unread byte");

    const pid_t child = ::fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(error[1], STDERR_FILENO);
        for (int descriptor : {input[0], input[1], output[0], output[1], error[0], error[1]})
            ::close(descriptor);
        ::execvp(options.command[0], options.command.data());
        std::_Exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(error[1]);

    std::string received;
    std::size_t searchFrom = 0;
    for (const Answer& answer : options.answers) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(PromptTimeoutMilliseconds);
        std::size_t found;
        while ((found = received.find(answer.prompt, searchFrom)) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline ||
                ReadSome(output[0], received, 100) == Got::End) {
                ::kill(child, SIGKILL);
                Fail("the prompt \"" + answer.prompt + "\" did not arrive before the answer \"" +
                     answer.line + "\"; the output so far: \"" + received + "\"");
            }
        }
        searchFrom = found + answer.prompt.size();
        WriteAll(input[1], answer.line + "\n");
    }
    ::close(input[1]);

    ReadToEnd(output[0], received, child);
    std::string errors;
    ReadToEnd(error[0], errors, child);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        Fail("waitpid failed");

    bool passed = true;
    if (received != options.expected) {
        std::fprintf(stderr, "run_answering: the output differs; it was:\n%s\n", received.c_str());
        passed = false;
    }
    if (errors != options.error) {
        std::fprintf(stderr, "run_answering: standard error was \"%s\", expected \"%s\"\n",
                     errors.c_str(), options.error.c_str());
        passed = false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != options.status) {
        std::fprintf(stderr, "run_answering: the status was %d, expected %d\n",
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1, options.status);
        passed = false;
    }
    std::printf(passed ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
    return passed ? 0 : 1;
}
