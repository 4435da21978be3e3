#pragma once

#include <climits>
#include <cstddef>
#include <string_view>

// A text that is only read where it is passed: a Text, one of the program's constant texts, or
// the line that ReadTextLine kept (valid until the next ReadTextLine).
using TextView = std::string_view;

// The most bytes a Text holds: any country or currency name of the table, and any one
// character of a locale (MB_LEN_MAX bytes, the decimal separator).
inline constexpr std::size_t TextCapacity = 16;
static_assert(MB_LEN_MAX <= TextCapacity, "a Text holds any one character");

// A string of single-byte characters held by value, in place: copying one copies its bytes,
// and nothing is allocated. Equality is byte for byte over the whole length (through TextView);
// bytes from the console or a locale pass through unchanged.
struct Text {
    char bytes[TextCapacity] = {};
    std::size_t size = 0;

    constexpr Text() = default;

    // A constant text: one longer than TextCapacity does not compile.
    template <std::size_t N>
        requires(N - 1 <= TextCapacity)
    constexpr Text(const char (&literal)[N]) : size(N - 1)
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = literal[i];
    }

    // The first `length` bytes at `data`, at most TextCapacity of them. (The program passes one
    // character at most; the unit tests take the cut.)
    constexpr Text(const char* data, std::size_t length)
        : size(length < TextCapacity ? length : TextCapacity)  // GCOVR_EXCL_BR_LINE: as above
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = data[i];
    }

    constexpr operator TextView() const { return {bytes, size}; }
};
