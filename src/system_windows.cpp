#include "system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "error_line.h"
#include "line_ends.h"
#include "system_windows.h"

namespace {

constexpr int InputDescriptor = 0;
constexpr int OutputDescriptor = 1;
constexpr int ErrorDescriptor = 2;

// The C library's text mode would translate too, but its own way (it keeps a lone CR); the
// reader does the input side itself and the writers end their lines in CR LF, so the three
// descriptors are switched to binary once (a CR LF written in text mode would be CR CR LF).
bool binaryModeSet = false;

void SetBinaryMode()
{
    if (!binaryModeSet) {
        _setmode(InputDescriptor, _O_BINARY);
        _setmode(OutputDescriptor, _O_BINARY);
        _setmode(ErrorDescriptor, _O_BINARY);
        binaryModeSet = true;
    }
}

bool WriteAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        int written = _write(descriptor, data, static_cast<unsigned>(size));
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::ptrdiff_t ReadStandardInput(void*, char* buffer, std::size_t capacity)
{
    SetBinaryMode();
    return _read(InputDescriptor, buffer, static_cast<unsigned>(capacity));
}

std::int64_t SeekStandardInput(void*, std::int64_t offset, int origin)
{
    // The C library's answer for a console or a pipe is not to be relied on: only a file seeks.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(InputDescriptor))) != FILE_TYPE_DISK)
        return -1;
    return _lseeki64(InputDescriptor, offset, origin);
}

std::ptrdiff_t WriteStandardOutput(void*, const char* data, std::size_t size)
{
    // Lines end in CR LF on Windows. The whole block is written, or -1 is returned.
    SetBinaryMode();
    char translated[4096];
    for (std::size_t done = 0; done < size;) {
        const CrLfCopy copy = CopyWithCrLf(data + done, size - done, translated, sizeof translated);
        if (!WriteAll(OutputDescriptor, translated, copy.written))
            return -1;
        done += copy.taken;
    }
    return static_cast<std::ptrdiff_t>(size);
}

// The C library's descriptors do not fail with EAGAIN on a console, a file or an ordinary pipe,
// and it offers nothing to wait on for a pipe; should one ever say it, a short sleep before the
// retry keeps the wait from spinning.
void WaitForStandardInput(void*)
{
    Sleep(1);
}

void WaitForStandardOutput(void*)
{
    Sleep(1);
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
    return _isatty(InputDescriptor) != 0;
}

bool ConsoleMayCloseWithProgram()
{
    return true;
}

Text FirstCharacterIn(unsigned codePage, const wchar_t* setting)
{
    if (setting[0] == L'\0')
        return ".";
    // A character beyond the Basic Multilingual Plane is a surrogate pair, taken whole.
    const int units = IS_HIGH_SURROGATE(setting[0]) && IS_LOW_SURROGATE(setting[1]) ? 2 : 1;
    char bytes[8];
    const int size = WideCharToMultiByte(codePage, 0, setting, units, bytes, sizeof bytes, nullptr, nullptr);
    return size > 0 ? Text(bytes, static_cast<std::size_t>(size)) : Text(".");
}

Text LocaleDecimalSeparator()
{
    // In the code page that its reader takes the bytes in: the console's output code page when
    // standard output is a console (an OEM one, 850 or 437, unless chcp changed it), or else the
    // ANSI one, as files and the programs that read them have it (UTF-8 where Windows is set to
    // use it for every language).
    wchar_t setting[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, setting, 8) == 0)
        return ".";
    DWORD mode = 0;
    const bool console = GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(OutputDescriptor)), &mode) != 0;
    return FirstCharacterIn(console ? GetConsoleOutputCP() : GetACP(), setting);
}

void ExitWithError(const char* what, int error, int status)
{
    const ErrorLine line = ErrorMessage(what, error, "\r\n");
    SetBinaryMode();
    WriteAll(ErrorDescriptor, line.text, line.size);
    std::_Exit(status);
}
