#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compiler.h"

// The copy of a few bytes whose count the caller knows only at run time, as the writer's and
// the line reader's are: a call to memcpy costs more than the copy.
inline constexpr std::size_t ShortCopyLimit = 64;

// Copies `size` bytes, at most ShortCopyLimit, from `from` to `to`, which do not overlap, as memcpy
// does: in blocks of 16, 8, 4 or single bytes, the last block ending at `size`, so that blocks
// overlap where `size` is not a multiple of theirs.
EXCHANGE_DESK_ALWAYS_INLINE inline void CopyShort(char* to, const char* from, std::size_t size)
{
    auto copy = [&](std::size_t offset, auto block) {
        std::memcpy(&block, from + offset, sizeof block);
        std::memcpy(to + offset, &block, sizeof block);
    };
    if (size >= 16) {
        for (std::size_t offset = 0; offset + 16 < size; offset += 16) {
            copy(offset, std::uint64_t{});
            copy(offset + 8, std::uint64_t{});
        }
        copy(size - 16, std::uint64_t{});
        copy(size - 8, std::uint64_t{});
    } else if (size >= 8) {
        copy(0, std::uint64_t{});
        copy(size - 8, std::uint64_t{});
    } else if (size >= 4) {
        copy(0, std::uint32_t{});
        copy(size - 4, std::uint32_t{});
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}
