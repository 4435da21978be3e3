#pragma once

#include "text.h"

// What only the Windows side of the system layer has: the first character of a locale
// `setting` (UTF-16, as Windows keeps it) in the code page `codePage`, whole, however many bytes
// it takes there (one or two in the double-byte code pages, up to four in UTF-8), converted as
// GetLocaleInfoA converts a setting (a character that the code page lacks becomes its default
// character); "." for an empty setting.
//   FirstCharacterIn(65001, L"\x066b") == "\xd9\xab"; FirstCharacterIn(932, L"\xff0e") == "\x81\x44".
Text FirstCharacterIn(unsigned codePage, const wchar_t* setting);
