#include "system.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <string>
#include <unistd.h>

std::ptrdiff_t ReadStandardInput(char* buffer, std::size_t capacity)
{
    return ::read(STDIN_FILENO, buffer, capacity);
}

std::ptrdiff_t WriteStandardOutput(const char* data, std::size_t size)
{
    return ::write(STDOUT_FILENO, data, size);
}

namespace {

// A failing poll (other than EINTR) returns too: the read or write that follows then reports
// what is wrong with the descriptor.
void WaitFor(int descriptor, short events)
{
    pollfd ready = {descriptor, events, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void WaitForStandardInput()
{
    WaitFor(STDIN_FILENO, POLLIN);
}

void WaitForStandardOutput()
{
    WaitFor(STDOUT_FILENO, POLLOUT);
}

bool StandardInputIsConsole()
{
    return ::isatty(STDIN_FILENO) == 1;
}

char LocaleDecimalSeparator()
{
    // "" asks for the locale that LC_ALL, LC_NUMERIC and LANG name, in that order. The process's
    // own locale stays "C", so nothing else the program does depends on the user's settings.
    locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr))
        return '.';
    const char* point = ::nl_langinfo_l(RADIXCHAR, numeric);
    char separator = point != nullptr && point[0] != '\0' ? point[0] : '.';
    ::freelocale(numeric);
    return separator;
}

void ExitWithError(const char* what, int error, int status)
{
    std::string line = std::string("exchange-desk: ") + what + ": " + std::strerror(error) + "\n";
    // Nothing more can be done if standard error fails too.
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(status);
}
