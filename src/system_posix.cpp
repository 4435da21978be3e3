#include "system.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#ifdef EXCHANGE_DESK_COVERAGE
extern "C" {  // GCC's header declares the C functions of its runtime for C alone
#include <gcov.h>
}
#endif

#include "error_line.h"

namespace {

// At a terminal without line editing (stty -icanon) a read hands over whatever has been typed,
// lines after the one being answered too: there it takes one byte, so that the program never
// takes from the terminal what was typed after its last answer, which stays for the shell. At
// human speed a read a byte costs nothing that shows; elsewhere tcgetattr fails at once, one
// call a block.
std::ptrdiff_t ReadStandardInput(void*, char* data, std::size_t capacity)
{
    termios settings{};
    if (::tcgetattr(STDIN_FILENO, &settings) == 0 && (settings.c_lflag & ICANON) == 0)
        capacity = 1;
    return ::read(STDIN_FILENO, data, capacity);
}

std::int64_t SeekStandardInput(void*, std::int64_t offset, int origin)
{
    return ::lseek(STDIN_FILENO, static_cast<off_t>(offset), origin);
}

std::ptrdiff_t WriteStandardOutput(void*, const char* data, std::size_t size)
{
    return ::write(STDOUT_FILENO, data, size);
}

// A failing poll (other than EINTR) returns too: the read or write that follows then reports
// what is wrong with the descriptor.
void WaitFor(int descriptor, short events)
{
    pollfd ready = {descriptor, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR)  // GCOVR_EXCL_BR_LINE: poll of one descriptor fails so only out of memory
            return;          // GCOVR_EXCL_LINE: as above
    }
}

void WaitForStandardInput(void*)
{
    WaitFor(STDIN_FILENO, POLLIN);
}

void WaitForStandardOutput(void*)
{
    WaitFor(STDOUT_FILENO, POLLOUT);
}

}  // namespace

ByteSource StandardInput()
{
    return {nullptr, ReadStandardInput, WaitForStandardInput, SeekStandardInput};
}

ByteSink StandardOutput()
{
    return {nullptr, WriteStandardOutput, WaitForStandardOutput};
}

bool StandardInputIsConsole()
{
    return ::isatty(STDIN_FILENO) == 1;
}

namespace {

// The locale that the numeric settings come from: the first of LC_ALL, LC_NUMERIC and LANG that
// is set and not empty, as setlocale(LC_NUMERIC, "") takes it; nullptr for a composite value
// ("LC_CTYPE=...;LC_NUMERIC=..."), which newlocale would take apart but setlocale refuses as
// the name of no locale.
const char* NumericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0')
            return std::strchr(name, ';') == nullptr ? name : nullptr;
    }
    return "C";
}

}  // namespace

// A terminal outlives the programs it runs: its user sees the last quote after Ctrl-D too.
bool ConsoleMayCloseWithProgram()
{
    return false;
}

Text LocaleDecimalSeparator()
{
    // The separator is text in the numeric locale's encoding, and the rules of that encoding are
    // its character-type category: both are loaded from the one locale, whatever LC_CTYPE says.
    // The process's own locale stays "C", so nothing else the program does depends on the user's
    // settings.
    const char* name = NumericLocaleName();
    if (name == nullptr)
        return ".";
    locale_t numeric = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr))
        return ".";
    Text separator = ".";
    // Read while the thread uses that locale, as POSIX has nl_langinfo: a statically linked
    // glibc's nl_langinfo_l gives the C locale's "." for a loaded locale. A string for every
    // item, as POSIX has it.
    const locale_t previous = ::uselocale(numeric);
    const char* point = ::nl_langinfo(RADIXCHAR);
    std::mbstate_t state{};
    // The length of the first character, never 0 since its bytes end before the NUL; (size_t)-2
    // for a cut one and for an empty setting (no byte to read), (size_t)-1 for an invalid one:
    // both past MB_LEN_MAX.
    const std::size_t length = std::mbrlen(point, ::strnlen(point, MB_LEN_MAX), &state);
    ::uselocale(previous);
    if (length <= MB_LEN_MAX)
        separator = Text(point, length);
    ::freelocale(numeric);
    return separator;
}

void ExitWithError(const char* what, int error, int status)
{
    const ErrorLine line = ErrorMessage(what, error, "\n");
    // Nothing more can be done if standard error fails too.
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.text, line.size);
#ifdef EXCHANGE_DESK_COVERAGE
    __gcov_dump();  // _Exit runs no exit handler, where the counts would be written
#endif
    std::_Exit(status);  // GCOVR_EXCL_LINE: the counts are written before it
}
