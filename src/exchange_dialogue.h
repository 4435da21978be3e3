#pragma once

#include <climits>
#include <cstddef>

#include "text.h"

// The program's entry routine: asks for countries until "*" is answered or the input ends, quotes
// each country named, then waits for one more character (at a console, for a line). Always
// returns 0.
int ExchangeDialogue();

// The most bytes an amount's text takes: the exponent form's sign, first digit, separator (at
// most MB_LEN_MAX bytes), 7 more digits, 'E' and two-digit power of ten, as in -3.4028235E38.
// The fixed form takes fewer (a sign, 8 integer digits, the separator and 2 decimals), and so do
// NAN and INF.
inline constexpr std::size_t AmountCapacity = 12 + MB_LEN_MAX;

// Writes the amount at `out`, which has room for AmountCapacity bytes, as the exchange line shows
// it, and returns the end of what it wrote; `separator` (one character, all of its bytes; only
// the first MB_LEN_MAX are taken) stands as the decimal point. The text is written where it
// goes, into the output in the dialogue, so that none is made and copied for each quote:
//   2146 -> "2146.00", 7115658.5 -> "7115658.50", 99739408 -> "99739408.00",
//   100671552 -> "1.0067155E8", 100000000 -> "1E8", -0.004 -> "0.00"; with "\xd9\xab" (U+066B,
//   the Arabic decimal separator, in UTF-8), 2146 -> "2146\xd9\xab" "00".
// Two roundings, in this order: the exact value is first rounded to 18 significant digits, ties
// to even; then, with E digits before the point, to N = min(8, E + 2) digits, rounding up when
// the first dropped digit is 5 or more (a carry may add a digit before the point). A value with
// more than 8 digits before the point takes the exponent form: one digit, the separator and at
// most 7 more digits only if any are left, 'E' and the power of ten. Otherwise exactly two
// decimals follow the separator. A value that rounds to zero has no sign. Non-finite values,
// which the dialogue never produces, give "INF", "-INF" and "NAN".
char* FormatAmount(float amount, TextView separator, char* out);
