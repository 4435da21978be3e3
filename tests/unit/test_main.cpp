#include <gtest/gtest.h>

#include <cstdlib>

// The routines' tests start with none of the builder's locale variables, however they are run:
// the dialogue's output then has "." as its separator, and the tests that want a locale set it.
int main(int argc, char** argv)
{
#ifndef _WIN32
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        unsetenv(variable);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
