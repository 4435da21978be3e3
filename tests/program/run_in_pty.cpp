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
// A later piece is typed once the terminal's queue has been read empty and the program waits
// for more. What the terminal shows at that wait is checked too, since a session's final bytes
// cannot tell a prompt shown in time from one shown only once the answer came: a byte a read,
// each wait must show all the program has written up to a prompt, one of those given with
// --prompt; cut in two, the wait after the first piece must show what the same bytes showed
// typed a byte a read (a run of those is made first). Typed ahead, everything is typed before
// the program starts and it never waits. Whatever is typed after the line of the final wait is
// the shell's: the program must leave it in the terminal's queue, as --leaves TEXT names it
// (nothing, by default). The exit status is the program's, or 128 plus the
// signal that ended it, or 1 when a wait showed less than was due; a program still running
// after 20 seconds is killed. Where no pseudo-terminal can be had (a build chroot without
// /dev/pts), it says so and exits with 77, which CTest reports as skipped; 1 under the strict
// setting (EXCHANGE_DESK_STRICT_TESTS=1).
//
//   run_in_pty [--prompt TEXT]... [--leaves TEXT] [--typed-ahead | --bytewise | --every-cut]
//       PROGRAM [ARGUMENTS...] < typed > shown
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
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
// How long the terminal must stay quiet, once the program waits, before what it shows is taken
// as all it will show; and how long a wait may take to show what is due before it is a fault
// (the terminal hands the program's bytes on a moment after its write returns).
constexpr auto QuietLimit = std::chrono::milliseconds(2);
constexpr auto DueLimit = std::chrono::seconds(2);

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

// Whether the program sleeps, as it does only in a read once it has read the queue empty (its
// writes go to a terminal that is read all the while). Where /proc does not tell, the wait is
// known by the terminal's quiet alone.
bool Sleeps(pid_t child)
{
    std::ifstream file("/proc/" + std::to_string(child) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return true;
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
}

// What a wait must show, and what each showed: `shown[k]` what the terminal showed while the
// program waited with the first k bytes typed.
struct Waits {
    std::vector<std::string> prompts;     // when given, each wait ends with one of them
    const std::map<std::size_t, std::string>* due = nullptr;  // when given, what each wait shows
    std::map<std::size_t, std::string> shown;
    std::string fault;
    std::string left;  // what the program left unread in the terminal's queue when it ended
};

bool EndsWithPrompt(const std::string& shown, const std::vector<std::string>& prompts)
{
    for (const std::string& prompt : prompts)
        if (shown.size() >= prompt.size() && shown.compare(shown.size() - prompt.size(), prompt.size(), prompt) == 0)
            return true;
    return false;
}

// Whether `shown` is all that is due at the wait after `typed` bytes; a reference taken a byte a
// read may have missed the last bytes in flight, so more than it is as good.
bool ShowsDue(const std::string& shown, std::size_t typed, const Waits& waits)
{
    if (!waits.prompts.empty() && !EndsWithPrompt(shown, waits.prompts))
        return false;
    if (waits.due == nullptr)
        return true;
    const auto due = waits.due->find(typed);
    return due == waits.due->end() || (shown.size() >= due->second.size() &&
                                       shown.compare(0, due->second.size(), due->second) == 0);
}

// Types each of `pieces` once the program has read the queue empty and waits, while copying
// what it shows, and checks what it shows at each wait; the first was typed before it started. This side of the terminal is held open for the
// queue's count, so the program's end is seen by its status, and then the copy goes on until
// the terminal is closed.
bool ConverseInPieces(int controller, int terminal, pid_t child, const std::vector<std::string>& pieces,
                      std::string& shown, int& status, Waits& waits)
{
    using Clock = std::chrono::steady_clock;
    std::size_t next = 1;
    std::size_t typed = pieces[0].size();
    bool arrived = false;
    Clock::time_point typedAt = Clock::now();
    Clock::time_point shownAt = typedAt;
    Clock::time_point waitingSince{};
    bool waiting = false;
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
            shownAt = Clock::now();
        }
        if (terminal < 0)
            continue;
        if (waitpid(child, &status, WNOHANG) == child) {
            waits.left.resize(static_cast<std::size_t>(Queued(terminal)));
            if (!waits.left.empty() && read(terminal, waits.left.data(), waits.left.size()) < 0)
                waits.left.clear();
            close(terminal);
            terminal = -1;
            continue;
        }
        const int queued = Queued(terminal);
        arrived = arrived || queued > 0 || Clock::now() - typedAt > ArrivalLimit;
        if (next < pieces.size() && arrived && queued == 0) {
            const Clock::time_point now = Clock::now();
            if (!waiting) {
                if (!Sleeps(child))
                    continue;
                waiting = true;
                waitingSince = now;
            }
            if (now - shownAt < QuietLimit)
                continue;
            // After the first fault the run goes on without waiting, to its end.
            if (waits.fault.empty() && !ShowsDue(shown, typed, waits)) {
                if (now - waitingSince < DueLimit)
                    continue;
                waits.fault = "waiting for byte " + std::to_string(typed + 1) + ", the terminal shows:\n" + shown;
            }
            waits.shown[typed] = shown;
            if (!WriteAll(controller, pieces[next].data(), pieces[next].size()))
                return false;
            typed += pieces[next].size();
            ++next;
            arrived = false;
            waiting = false;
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
// the program has read the queue empty and waits, what it shows then checked by `waits`.
Outcome Run(char** command, const std::vector<std::string>& pieces, bool lineEditing, Waits& waits)
{
    int controller = -1;
    int terminal = -1;
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) {
        const char* setting = std::getenv("EXCHANGE_DESK_STRICT_TESTS");
        const bool strict = setting != nullptr && std::string(setting) == "1";
        std::fprintf(stderr, "run_in_pty: %s: no pseudo-terminal here: openpty: %s\n",
                     strict ? "FAILED, a skip, which the strict setting refuses" : "SKIPPED", std::strerror(errno));
        std::exit(strict ? 1 : 77);
    }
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
        outcome.conversed = ConverseInPieces(controller, terminal, child, pieces, outcome.shown, status, waits);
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
    Waits waits;
    std::string leaves;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        if (std::strcmp(argv[first], "--prompt") == 0)
            waits.prompts.emplace_back(argv[first + 1]);
        else if (std::strcmp(argv[first], "--leaves") == 0)
            leaves = argv[first + 1];
        else
            break;
    }
    const std::string mode = first < argc ? argv[first] : "";
    const bool lineEditing = mode != "--typed-ahead" && mode != "--bytewise" && mode != "--every-cut";
    char** command = argv + first + (lineEditing ? 0 : 1);
    if (command >= argv + argc) {
        std::fputs("usage: run_in_pty [--prompt TEXT]... [--leaves TEXT] [--typed-ahead | --bytewise | --every-cut] "
                   "PROGRAM [ARGUMENTS...] < typed > shown\n",
                   stderr);
        return 2;
    }
    const std::string typed = ReadAll(STDIN_FILENO);

    struct sigaction onAlarm {};
    onAlarm.sa_handler = [](int) { timedOut = 1; };
    sigaction(SIGALRM, &onAlarm, nullptr);  // no SA_RESTART: a waiting call returns EINTR

    std::vector<std::string> pieces = {typed};
    if (mode == "--bytewise" || mode == "--every-cut")
        pieces = Bytes(typed);
    const Outcome outcome = Run(command, pieces, lineEditing, waits);
    std::string fault;
    if (!waits.fault.empty())
        fault = waits.fault + "\nwhere it must show all the program wrote, up to a prompt";
    else if (!lineEditing && waits.left != leaves)
        fault = "the program left unread:\n" + waits.left + "\nwhere it must leave for the shell:\n" + leaves;
    // Each cut against the run a byte a read: the same bytes and status in the end, and at the
    // wait after the first piece what the same bytes showed there.
    for (std::size_t cut = 1; fault.empty() && mode == "--every-cut" && cut < typed.size(); ++cut) {
        Waits cutWaits{waits.prompts, &waits.shown, {}, {}, {}};
        const Outcome other = Run(command, {typed.substr(0, cut), typed.substr(cut)}, false, cutWaits);
        if (!cutWaits.fault.empty())
            fault = "cut after byte " + std::to_string(cut) + ": " + cutWaits.fault +
                    "\nwhere typed a byte a read it showed:\n" + waits.shown[cut];
        else if (!other.conversed || other.status != outcome.status || other.shown != outcome.shown)
            fault = "cut after byte " + std::to_string(cut) + ", status " + std::to_string(other.status) +
                    ", shows:\n" + other.shown + "\nwhere typed a byte a read, status " +
                    std::to_string(outcome.status) + ", it shows:\n" + outcome.shown;
    }
    if (!WriteAll(STDOUT_FILENO, outcome.shown.data(), outcome.shown.size()))
        return 2;
    if (!fault.empty()) {
        std::fprintf(stderr, "run_in_pty: %s\n", fault.c_str());
        return 1;
    }
    return outcome.conversed ? outcome.status : 2;
}
