#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>

#include "exchange_dialogue.h"
#include "rate_table.h"

namespace {

TEST(ExchangeAmount, RoundsTheExactProductOnce)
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
    EXPECT_EQ(ExchangeAmount(pounds, rate), 0x1.4d867ap+34f);
    EXPECT_EQ(twiceRounded, 0x1.4d867cp+34f);
}

TEST(ExchangeAmount, SmallProductsAreExactWhereTheFloatIs)
{
    RateTable table;
    LoadRates(table);
    EXPECT_EQ(ExchangeAmount(100, table[0].buyRate), 2146.0f);
    EXPECT_EQ(ExchangeAmount(100, table[2].buyRate), 932.0f);
    EXPECT_EQ(ExchangeAmount(-100, table[0].buyRate), -2146.0f);
    EXPECT_EQ(ExchangeAmount(0, table[11].buyRate), 0.0f);
    EXPECT_EQ(ExchangeAmount(1000, table[11].buyRate), 932144000.0f);
}

TEST(ExchangeAmount, MatchesExtendedPrecisionOverEveryRate)
{
    // Where long double has a 64-bit significand, pounds times a float rate is exact in it, and
    // its conversion to float is an independent single rounding to compare against.
    if (LDBL_MANT_DIG < 64)
        GTEST_SKIP() << "long double cannot hold the exact product here";
    RateTable table;
    LoadRates(table);
    const std::int32_t extremes[] = {std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(), -1, 1};
    for (const CountryRate& entry : table) {
        for (float rate : {entry.buyRate, entry.sellRate}) {
            auto expectExact = [rate](std::int32_t pounds) {
                float exact = static_cast<float>(static_cast<long double>(pounds) * rate);
                ASSERT_EQ(ExchangeAmount(pounds, rate), exact) << pounds << " times " << rate;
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

}  // namespace
