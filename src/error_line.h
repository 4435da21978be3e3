#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

// The line of ExitWithError, "exchange-desk: <what>: <description of error>" and `lineEnd` (the
// platform's), made in place; a description too long for it is cut, the line end kept.
struct ErrorLine {
    char text[256];
    std::size_t size;
};

inline ErrorLine ErrorMessage(const char* what, int error, const char* lineEnd)
{
    ErrorLine line{{}, 0};
    const std::size_t room = sizeof line.text - std::strlen(lineEnd);
    const char* const pieces[] = {"exchange-desk: ", what, ": ", std::strerror(error)};
    for (const char* piece : pieces) {
        const std::size_t length = std::min(std::strlen(piece), room - line.size);
        std::memcpy(line.text + line.size, piece, length);
        line.size += length;
    }
    std::memcpy(line.text + line.size, lineEnd, std::strlen(lineEnd));
    line.size += std::strlen(lineEnd);
    return line;
}
