// Configure's check that the GoogleTest found links with this build's compiler, C++ library and
// flags.
#include <gtest/gtest.h>

TEST(GoogleTest, Links)
{
    EXPECT_TRUE(true);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
