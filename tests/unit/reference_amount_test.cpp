#include <gtest/gtest.h>

#include <limits>

#include "reference_amount.h"

namespace {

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
