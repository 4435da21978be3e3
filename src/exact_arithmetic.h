#pragma once

#include <cstdint>

// The float arithmetic that must be exact: the product of a whole number and a float, a float
// scaled by a power of ten, and the decimal digits of a float. Each rounds exactly once: the
// product and the digits to nearest with ties to even, the scaled value halves up.

// `factor` times `value`, rounded once to the nearest float, ties to even, the way the float
// conversion rounds: to a subnormal below the normal range, to infinity past the largest float.
// The product of a 32-bit integer and a 24-bit significand is exact in 64-bit integer
// arithmetic; it is rounded there and the float assembled from its bits, so that no
// floating-point instruction rounds it (the x87 would keep a float result in 80 bits, unrounded,
// and the route through double rounds twice). A non-finite `value` gives what the hardware's
// product gives.
//   ProductRoundedOnce(100, 21.46f) == 2146.0f; ProductRoundedOnce(2020081689, 11.08f) ==
//   0x1.4d867ap+34f, where the route through double gives 0x1.4d867cp+34f.
float ProductRoundedOnce(std::int32_t factor, float value);

// |value| (finite) times 10^power, rounded to the nearest integer, halves up, for power 0 to 2 and
// a result below 10^10: the float's own bits times the power of ten, in integer arithmetic, with
// no decimal expansion made.
//   ScaledRoundedHalfUp(2146.0f, 2) == 214600; ScaledRoundedHalfUp(-0.125f, 2) == 13 (12.5 up);
//   ScaledRoundedHalfUp(0.004f, 2) == 0.
std::uint64_t ScaledRoundedHalfUp(float value, int power);

inline constexpr int CorrectDigitCount = 18;

// The first 18 significant digits of the exact decimal expansion of |value| (finite, not zero),
// rounded to nearest with ties to even, as an integer of exactly 18 digits (trailing zeros
// included), and E, the count of digits before the decimal point: 10^(E-1) <= |value| < 10^E
// before the rounding, one more when it carries.
//   2146.0f -> 214600000000000000, E = 4; 0x1p-149f -> 140129846432481707, E = -44;
//   0x1.86a1p-3f, exactly 0.1907367706298828125, a tie -> 190736770629882812, E = 0.
struct DecimalDigits {
    std::uint64_t digits;
    int exponent;
};
DecimalDigits CorrectDigits(float value);
