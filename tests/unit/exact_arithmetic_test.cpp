#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "exact_arithmetic.h"
#include "rate_table.h"

namespace {

TEST(ProductRoundedOnce, RoundsTheExactProductOnce)
{
    // Denmark's sell rate times 2020081689 lies so close to the midpoint of two floats that the
    // product rounded to double first lands on the midpoint, and from there on the wrong float.
    RateTable table;
    LoadRates(table);
    const float rate = table[1].sellRate;
    const std::int32_t pounds = 2020081689;
    // volatile makes the double real: on x87 the product would otherwise stay in an 80-bit
    // register and be rounded only once.
    volatile double viaDouble = static_cast<double>(pounds) * rate;
    const float twiceRounded = static_cast<float>(viaDouble);
    EXPECT_EQ(ProductRoundedOnce(pounds, rate), 0x1.4d867ap+34f);
    EXPECT_EQ(twiceRounded, 0x1.4d867cp+34f);
}

TEST(ProductRoundedOnce, SmallProductsAreExactWhereTheFloatIs)
{
    RateTable table;
    LoadRates(table);
    EXPECT_EQ(ProductRoundedOnce(100, table[0].buyRate), 2146.0f);
    EXPECT_EQ(ProductRoundedOnce(100, table[2].buyRate), 932.0f);
    EXPECT_EQ(ProductRoundedOnce(-100, table[0].buyRate), -2146.0f);
    EXPECT_EQ(ProductRoundedOnce(0, table[11].buyRate), 0.0f);
    EXPECT_EQ(ProductRoundedOnce(1000, table[11].buyRate), 932144000.0f);
}

TEST(ProductRoundedOnce, MatchesExtendedPrecisionOverEveryRate)
{
    // Where long double is an IEEE format of at least 55 significant bits, pounds times a float
    // rate is exact in it, and its conversion to float is an independent single rounding to
    // compare against.
    if (!std::numeric_limits<long double>::is_iec559 || LDBL_MANT_DIG < 55)
        GTEST_SKIP() << "long double (" << LDBL_MANT_DIG << " bits) cannot hold the exact product here";
    RateTable table;
    LoadRates(table);
    const std::int32_t extremes[] = {std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(), -1, 1};
    for (const CountryRate& entry : table) {
        for (float rate : {entry.buyRate, entry.sellRate}) {
            auto expectExact = [rate](std::int32_t pounds) {
                // Stored, so that the x87 rounds it; ours is widened at once, unrounded if it was.
                volatile float exact = static_cast<float>(static_cast<long double>(pounds) * rate);
                const double ours = ProductRoundedOnce(pounds, rate);
                ASSERT_EQ(ours, static_cast<double>(exact)) << pounds << " times " << rate;
            };
            for (std::int32_t pounds : extremes)
                expectExact(pounds);
            // A stride prime to every power of two walks through all residues of the low bits.
            for (std::int64_t pounds = std::numeric_limits<std::int32_t>::min();
                 pounds <= std::numeric_limits<std::int32_t>::max(); pounds += 1000003)
                expectExact(static_cast<std::int32_t>(pounds));
        }
    }
}

struct ProductCase {
    std::int32_t factor;
    float value;
    float product;
};

TEST(ProductRoundedOnce, RoundsAtEveryEdgeAsTheFloatConversionDoes)
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    const ProductCase rows[] = {
        {16777217, 1.0f, 0x1p24f},                         // 2^24 + 1: a tie, kept even
        {16777219, 1.0f, 0x1.000004p24f},                  // a tie, rounded up to even
        {-16777219, 1.0f, -0x1.000004p24f},
        {16777217, 0x1.000002p0f, 0x1.000004p24f},         // just past the tie
        {33554431, 1.0f, 0x1p25f},                         // the carry reaches the next power of two
        {178956965, 0x1.8p100f, 0x1.fffffep127f},          // just below the midpoint to 2^128
        {178956966, 0x1.8p100f, Infinity},                 // from the midpoint on: infinity
        {-178956966, 0x1.8p100f, -Infinity},
        {2, 0x1p127f, Infinity},
        {5, 0x1p-149f, 0x1.4p-147f},                       // a subnormal product is exact
        {3, 0x1.fffffcp-127f, 0x1.7ffffcp-125f},           // from a subnormal to a tie, kept even
        {-2147483647 - 1, 0x1.fffffep127f, -Infinity},
        {-2147483647 - 1, 3.0f, -0x1.8p32f},
        {0, 1.0f, 0.0f},
        {0, -1.0f, -0.0f},                                 // zero keeps the product's sign
        {-5, 0.0f, -0.0f},
        {-1, Infinity, -Infinity},
    };
    for (const ProductCase& row : rows) {
        // Widened at once: on the x87 a float left unrounded in a register shows only so.
        const double product = ProductRoundedOnce(row.factor, row.value);
        EXPECT_EQ(product, static_cast<double>(row.product)) << row.factor << " times " << row.value;
        EXPECT_EQ(std::signbit(product), std::signbit(row.product)) << row.factor << " times " << row.value;
    }
    EXPECT_TRUE(std::isnan(ProductRoundedOnce(0, Infinity)));
    EXPECT_TRUE(std::isnan(ProductRoundedOnce(7, std::numeric_limits<float>::quiet_NaN())));
}

struct DigitsCase {
    float value;
    const char* digits;
    int exponent;
};

// The suite's builds check the assertions, optimised or not: a stated precondition broken stops
// the program there. A build configured with EXCHANGE_DESK_ASSERTIONS must have them whatever its
// flags say; one that leaves them out by its options (the coverage build) has nothing to test.
TEST(CorrectDigits, AssertsItsPreconditionInTheSuitesBuilds)
{
#ifdef NDEBUG
    if (EXCHANGE_DESK_ASSERTIONS)
        FAIL() << "configured with EXCHANGE_DESK_ASSERTIONS, but built with NDEBUG";
    GTEST_SKIP() << "built with NDEBUG, by its options: the assertions are left out";
#else
    EXPECT_DEATH(CorrectDigits(0.0f), "");
#endif
}

TEST(CorrectDigits, RoundsTheExactExpansionOnceTiesToEven)
{
    const DigitsCase rows[] = {
        {2146.0f, "214600000000000000", 4},
        {-2146.0f, "214600000000000000", 4},              // the sign is not a digit
        {0.5f, "500000000000000000", 0},
        {0x1p-149f, "140129846432481707", -44},            // the smallest subnormal
        {0x1p-28f, "372529029846191406", -8},              // 5^28 has no 64-bit form: the long route
        // The long route's rounding: ...290|56..., ending in zeros, and ...786|59...; a 5 with
        // more after it rounds up, whatever the last digit kept.
        {0x1.0a8d4ep+83f, "100700487668004291", 26},
        {0x1.2feb8ap-97f, "749220828298853787", -29},
        {0x1.86a1p-3f, "190736770629882812", 0},           // ...8125: a tie, kept even
        {0x1.86a3p-3f, "190740585327148438", 0},           // ...84375: a tie, rounded up to even
        {0x1p+64f, "184467440737095516", 20},              // ...551616: two digits dropped
        {0x1p+66f, "737869762948382065", 20},              // ...206464: rounded up
        {99739408.0f, "997394080000000000", 8},
        {100671552.0f, "100671552000000000", 9},
        {0x1.fffffep+127f, "340282346638528860", 39},      // the largest float, the long route
        {1.5f, "150000000000000000", 1},                   // below 64, yet 15 * 10^-1 in 64 bits
        {0x1.fffffep+63f, "184467429741979238", 20},       // ...923840: the last float below 2^64
        {0x1.000002p-4f, "625000074505805969", -1},        // 5^27: two factors of 5^13, then one 5
    };
    for (const DigitsCase& row : rows) {
        const auto [digits, exponent] = CorrectDigits(row.value);
        EXPECT_EQ(std::to_string(digits), row.digits) << row.value;
        EXPECT_EQ(exponent, row.exponent) << row.value;
    }
}

struct ScaledCase {
    float value;
    int power;
    std::uint64_t rounded;
};

TEST(ScaledRoundedHalfUp, RoundsTheExactScaledValueOnceHalvesUp)
{
    const ScaledCase rows[] = {
        {2146.0f, 2, 214600},
        {-0.125f, 2, 13},               // 12.5: halves go up, the sign aside
        {2.5f, 0, 3},                   // up, not to even
        {0.004f, 2, 0},
        {0x1.47ae16p-8f, 2, 1},         // 0.0050000004...: just past the half
        {0x1.47ae14p-8f, 2, 0},         // 0.0049999998...: just short of it
        {0x1.47ae18p-9f, 2, 0},         // 0.0025...: 32 bits dropped, as many as the shift takes
        {0x1p-149f, 2, 0},              // the smallest subnormal: 149 bits dropped
        {1234567.25f, 1, 12345673},     // one decimal: .25 up to .3
        {99999992.0f, 0, 99999992},     // the largest float below 10^8, whole
        {16777216.0f * 2, 2, 3355443200},
    };
    for (const ScaledCase& row : rows)
        EXPECT_EQ(ScaledRoundedHalfUp(row.value, row.power), row.rounded) << row.value << " " << row.power;
}

}  // namespace
