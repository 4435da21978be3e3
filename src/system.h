#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "byte_streams.h"
#include "text.h"

// The few calls the program makes to the operating system. The reading and the writing pass on
// what the system said, and the reader and the writer buffer and retry; only the Windows side's
// write does more, as its C library's text mode would: it ends lines with CR LF and writes each
// block whole.

// Standard input and standard output as the reader and the writer take them, with no context:
// the descriptors keep the state. Standard input seeks only when it is a file. The waits return
// once the descriptor is ready, without spinning: one left non-blocking by whoever started the
// program is waited on instead of being taken as ended or failed.
ByteSource StandardInput();
ByteSink StandardOutput();

// True for the errors that a non-blocking descriptor gives when it is not ready yet.
inline bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;  // GCOVR_EXCL_BR_LINE: one value on Linux
}

// True when standard input is a console (a terminal): the reader then refills a line at a time,
// however the terminal hands the typed bytes over (a line per read with line editing, whatever
// has been typed without it).
bool StandardInputIsConsole();

// True where a console window may be the program's own and close as it ends: on Windows, where
// a double click opens one. The final wait then keeps it open after the end of the input too.
bool ConsoleMayCloseWithProgram();

// The first character of the decimal point of the user's numeric locale, all of its bytes in the
// locale's own encoding (at most MB_LEN_MAX); "." when no locale is set, the one named cannot be
// loaded, or its setting is empty or no valid character.
Text LocaleDecimalSeparator();

// Writes "exchange-desk: <what>: <description of error>" and a line end to standard error and
// ends the process with `status` at once, without flushing anything.
[[noreturn]] void ExitWithError(const char* what, int error, int status);
