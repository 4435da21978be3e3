#pragma once

// What the program asks of GCC and clang beyond standard C++; another compiler gets none of it,
// and no warning of an attribute it does not know.
#if defined(__GNUC__)
// Part of each caller, however the optimiser weighs it.
#define EXCHANGE_DESK_ALWAYS_INLINE [[gnu::always_inline]]
// Kept in the program file, though nothing refers to it.
#define EXCHANGE_DESK_KEPT [[gnu::used]]
#else
#define EXCHANGE_DESK_ALWAYS_INLINE
#define EXCHANGE_DESK_KEPT
#endif
