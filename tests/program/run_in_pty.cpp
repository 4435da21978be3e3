// Runs a program with a pseudo-terminal as its standard input and output, as a user at a
// console would: what this process reads from its standard input is typed into the terminal,
// and what the program shows is copied to this process's standard output.
//
// The terminal reads a line at a time, as consoles do, with echo and output processing off, so
// the bytes copied are exactly those the program wrote. The other ways have no line editing
// (stty -icanon, VMIN 1), where a read hands over whatever has been typed so far:
//   --typed-ahead   everything is typed before the program starts, as a paste into it is: a
//                   read hands over all the lines typed so far (up to the count asked for);
//   --bytewise      each byte is typed once the program has read the one before, as a user
//                   types at human speed: every read hands over one byte;
//   --every-cut     the whole text pasted in two reads, cut after each of its bytes in turn,
//                   one run a cut: every run must show the same bytes and end with the same
//                   status, which are then this one's (or it fails, naming the first cut that
//                   differs).
// A later piece is typed once the terminal's queue has been read empty. The exit status is the
// program's, or 128 plus the signal that ended it; a program still running after 20 seconds is
// killed.
//
//   run_in_pty [--typed-ahead | --bytewise | --every-cut] PROGRAM [ARGUMENTS...] < typed > shown
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>
#if defined(__APPLE__)
#include <util.h>
#elif defined(__FreeBSD__)
#include <libutil.h>
#else
#include <pty.h>
#endif

#include "harness.h"

namespace {

constexpr int TimeLimitSeconds = 20;
// How long a byte written to the terminal may take to reach its queue, where the program reads
// it, before it is taken as read already.
constexpr auto ArrivalLimit = std::chrono::milliseconds(5);

volatile std::sig_atomic_t timedOut = 0;

std::string ReadAll(int fd)
{
    std::string data;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return data;
        data.append(buffer, static_cast<std::size_t>(count));
    }
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t count = write(fd, data, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

void RunChild(int terminal, char** command)
{
    setsid();
    ioctl(terminal, TIOCSCTTY, 0);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    if (terminal > STDERR_FILENO)
        close(terminal);
    execvp(command[0], command);
    perror(command[0]);
    _exit(127);
}

// Types `typed` while copying what the program shows, until the program closes the terminal.
bool Converse(int controller, const std::string& typed, std::string& shown)
{
    std::size_t sent = 0;
    for (;;) {
        pollfd watch = {controller, static_cast<short>(POLLIN | (sent < typed.size() ? POLLOUT : 0)), 0};
        if (poll(&watch, 1, -1) < 0) {
            if (errno == EINTR && !timedOut)
                continue;
            return false;
        }
        if (watch.revents & POLLIN || watch.revents & (POLLHUP | POLLERR)) {
            char buffer[4096];
            ssize_t count = read(controller, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR && !timedOut)
                continue;
            if (count <= 0)
                return !timedOut;  // EIO: the program has closed its side
            shown.append(buffer, static_cast<std::size_t>(count));
        } else if (watch.revents & POLLOUT) {
            ssize_t count = write(controller, typed.data() + sent, typed.size() - sent);
            if (count > 0)
                sent += static_cast<std::size_t>(count);
            else if (errno != EINTR && errno != EAGAIN)
                return false;
        }
    }
}

// The bytes in the terminal's queue, not read yet by the program.
int Queued(int terminal)
{
    int count = 0;
    return ioctl(terminal, FIONREAD, &count) == 0 ? count : 0;
}

// Types each of `pieces` once the program has read the queue empty, while copying what it
// shows; the first was typed before it started. This side of the terminal is held open for the
// queue's count, so the program's end is seen by its status, and then the copy goes on until
// the terminal is closed.
bool ConverseInPieces(int controller, int terminal, pid_t child, const std::vector<std::string>& pieces,
                      std::string& shown, int& status)
{
    using Clock = std::chrono::steady_clock;
    std::size_t next = 1;
    bool arrived = false;
    Clock::time_point typedAt = Clock::now();
    for (;;) {
        pollfd watch = {controller, POLLIN, 0};
        if (poll(&watch, 1, terminal >= 0 ? 1 : -1) < 0) {
            if (errno == EINTR && !timedOut)
                continue;
            return false;
        }
        if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            ssize_t count = read(controller, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR && !timedOut)
                continue;
            if (count <= 0)
                return terminal < 0 && !timedOut;  // EIO: every side of the terminal is closed
            shown.append(buffer, static_cast<std::size_t>(count));
        }
        if (terminal < 0)
            continue;
        if (waitpid(child, &status, WNOHANG) == child) {
            close(terminal);
            terminal = -1;
            continue;
        }
        const int queued = Queued(terminal);
        arrived = arrived || queued > 0 || Clock::now() - typedAt > ArrivalLimit;
        if (next < pieces.size() && arrived && queued == 0) {
            if (!WriteAll(controller, pieces[next].data(), pieces[next].size()))
                return false;
            ++next;
            arrived = false;
            typedAt = Clock::now();
        }
    }
}

struct Outcome {
    bool conversed;
    int status;  // the program's exit status, or 128 plus its signal
    std::string shown;
};

// One run of `command` at a new terminal. With a single piece and `lineEditing`, it is typed as
// the program runs; without line editing the first piece is typed ahead and each later one once
// the program has read the queue empty.
Outcome Run(char** command, const std::vector<std::string>& pieces, bool lineEditing)
{
    int controller = -1;
    int terminal = -1;
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
        Fail(std::string("openpty: ") + std::strerror(errno));
    termios settings{};
    tcgetattr(terminal, &settings);
    settings.c_lflag |= ICANON;
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (!lineEditing) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
    }
    tcsetattr(terminal, TCSANOW, &settings);
    // The terminal's input queue holds it until the program reads.
    if (!lineEditing && !WriteAll(controller, pieces[0].data(), pieces[0].size()))
        Fail(std::string("typing ahead: ") + std::strerror(errno));

    pid_t child = fork();
    if (child < 0)
        Fail(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        close(controller);
        RunChild(terminal, command);
    }

    timedOut = 0;
    alarm(TimeLimitSeconds);
    Outcome outcome = {false, -1, {}};
    int status = 0;
    bool reaped = false;
    if (lineEditing) {
        close(terminal);
        outcome.conversed = Converse(controller, pieces[0], outcome.shown);
    } else {
        status = -1;
        outcome.conversed = ConverseInPieces(controller, terminal, child, pieces, outcome.shown, status);
        reaped = status != -1;
    }
    alarm(0);
    close(controller);
    if (timedOut) {
        kill(child, SIGKILL);
        std::fputs("run_in_pty: the program did not end in time\n", stderr);
    }
    while (!reaped && waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            Fail(std::string("waitpid: ") + std::strerror(errno));
        kill(child, SIGKILL);
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

std::vector<std::string> Bytes(const std::string& typed)
{
    std::vector<std::string> pieces;
    for (char c : typed)
        pieces.emplace_back(1, c);
    if (pieces.empty())
        pieces.emplace_back();
    return pieces;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool lineEditing = mode != "--typed-ahead" && mode != "--bytewise" && mode != "--every-cut";
    char** command = argv + (lineEditing ? 1 : 2);
    if (command >= argv + argc) {
        std::fputs("usage: run_in_pty [--typed-ahead | --bytewise | --every-cut] PROGRAM [ARGUMENTS...] "
                   "< typed > shown\n",
                   stderr);
        return 2;
    }
    const std::string typed = ReadAll(STDIN_FILENO);

    struct sigaction onAlarm {};
    onAlarm.sa_handler = [](int) { timedOut = 1; };
    sigaction(SIGALRM, &onAlarm, nullptr);  // no SA_RESTART: a waiting call returns EINTR

    std::vector<std::string> pieces = {typed};
    if (mode == "--bytewise")
        pieces = Bytes(typed);
    else if (mode == "--every-cut" && typed.size() > 1)
        pieces = {typed.substr(0, 1), typed.substr(1)};
    const Outcome outcome = Run(command, pieces, lineEditing);
    for (std::size_t cut = 2; mode == "--every-cut" && cut < typed.size(); ++cut) {
        const Outcome other = Run(command, {typed.substr(0, cut), typed.substr(cut)}, false);
        if (!other.conversed || other.status != outcome.status || other.shown != outcome.shown) {
            std::fprintf(stderr, "run_in_pty: cut after byte %zu, status %d, shows:\n%s\nwhere the cut after "
                                 "byte 1, status %d, shows:\n%s\n",
                         cut, other.status, other.shown.c_str(), outcome.status, outcome.shown.c_str());
            return 1;
        }
    }
    if (!WriteAll(STDOUT_FILENO, outcome.shown.data(), outcome.shown.size()))
        return 2;
    return outcome.conversed ? outcome.status : 2;
}
