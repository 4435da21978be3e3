// Runs a program with a pseudo-terminal as its standard input and output, as a user at a
// console would: what this process reads from its standard input is typed into the terminal,
// and what the program shows is copied to this process's standard output.
//
// The terminal reads a line at a time, as consoles do, with echo and output processing off, so
// the bytes copied are exactly those the program wrote. With --typed-ahead it has no line
// editing (stty -icanon) and everything is typed before the program starts, as a paste into it
// is: a read hands over all the lines typed so far (up to the count asked for). The exit status
// is the program's, or 128 plus the signal that ended it; a program still running after 20
// seconds is killed.
//
//   run_in_pty [--typed-ahead] PROGRAM [ARGUMENTS...] < typed > shown
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int TimeLimitSeconds = 20;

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
bool Converse(int controller, const std::string& typed)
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
            if (!WriteAll(STDOUT_FILENO, buffer, static_cast<std::size_t>(count)))
                return false;
        } else if (watch.revents & POLLOUT) {
            ssize_t count = write(controller, typed.data() + sent, typed.size() - sent);
            if (count > 0)
                sent += static_cast<std::size_t>(count);
            else if (errno != EINTR && errno != EAGAIN)
                return false;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool typedAhead = argc > 1 && std::string(argv[1]) == "--typed-ahead";
    char** command = argv + (typedAhead ? 2 : 1);
    if (*command == nullptr) {
        std::fputs("usage: run_in_pty [--typed-ahead] PROGRAM [ARGUMENTS...] < typed > shown\n", stderr);
        return 2;
    }
    std::string typed = ReadAll(STDIN_FILENO);

    int controller = -1;
    int terminal = -1;
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) {
        perror("openpty");
        return 2;
    }
    termios settings{};
    tcgetattr(terminal, &settings);
    settings.c_lflag |= ICANON;
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (typedAhead) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
    }
    tcsetattr(terminal, TCSANOW, &settings);
    if (typedAhead) {
        // The terminal's input queue holds it until the program reads.
        if (!WriteAll(controller, typed.data(), typed.size())) {
            perror("typing ahead");
            return 2;
        }
        typed.clear();
    }

    pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    if (child == 0) {
        close(controller);
        RunChild(terminal, command);
    }
    close(terminal);

    struct sigaction onAlarm {};
    onAlarm.sa_handler = [](int) { timedOut = 1; };
    sigaction(SIGALRM, &onAlarm, nullptr);  // no SA_RESTART: a waiting call returns EINTR
    alarm(TimeLimitSeconds);
    bool conversed = Converse(controller, typed);
    if (timedOut) {
        kill(child, SIGKILL);
        std::fputs("run_in_pty: the program did not end in time\n", stderr);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            perror("waitpid");
            return 2;
        }
        kill(child, SIGKILL);
    }
    if (!conversed)
        return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
