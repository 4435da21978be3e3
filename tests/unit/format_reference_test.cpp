#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "formatted_amount.h"
#include "reference_amount.h"

namespace {

const std::string ArabicSeparator = "\xd9\xab";

// The comparison that bench/check_every_float.cpp makes on all 2^32 bit patterns, here on a
// fixed million of them: i times an odd constant visits patterns spread over the whole range,
// every exponent and sign among them.
TEST(FormatAmount, AgreesWithTheExactReferenceOnAMillionFloats)
{
    constexpr std::uint32_t Spread = 0x9E3779B1;
    int mismatches = 0;
    for (std::uint32_t i = 0; i < 1000000 && mismatches < 10; ++i) {
        std::uint32_t bits = i * Spread;
        float amount;
        std::memcpy(&amount, &bits, sizeof amount);
        if (!std::isfinite(amount))
            continue;
        // A separator of two bytes (U+066B in UTF-8), so that no length is taken for one.
        std::string ours = FormattedAmount(amount, ArabicSeparator);
        std::string reference = ReferenceAmount(amount, ArabicSeparator);
        if (ours != reference) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << amount << ": " << ours << ", reference " << reference;
        }
    }
}

TEST(ReferenceAmount, AgreesWithTheWorkedExamples)
{
    // The reference is checked too, or a shared mistake would pass unseen.
    EXPECT_EQ(ReferenceAmount(2146.0f, "."), "2146.00");
    EXPECT_EQ(ReferenceAmount(7115658.5f, "."), "7115658.50");
    EXPECT_EQ(ReferenceAmount(100671552.0f, "."), "1.0067155E8");
    EXPECT_EQ(ReferenceAmount(100000000.0f, "."), "1E8");
    EXPECT_EQ(ReferenceAmount(0.125f, "."), "0.13");
    EXPECT_EQ(ReferenceAmount(-0.004f, "."), "0.00");
    EXPECT_EQ(ReferenceAmount(std::numeric_limits<float>::denorm_min(), "."), "0.00");
}

}  // namespace
