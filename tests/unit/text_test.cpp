/*
 * Builds texts shorter than, equal to and longer than 16 characters, plus a default one, and
 * compares their contents.
 */
#include <gtest/gtest.h>

#include "text.h"

namespace {

TEST(Text, HoldsAtMostItsCapacity)
{
    EXPECT_EQ(TextView(Text("Netherlands", 11)), "Netherlands");
    EXPECT_EQ(TextView(Text("0123456789abcdef", 16)), "0123456789abcdef");
    EXPECT_EQ(TextView(Text("0123456789abcdefXYZ", 19)), "0123456789abcdef");  // cut, not overrun
    EXPECT_EQ(TextView(Text()), "");
}

}  // namespace
