#pragma once

// A skip for what the build or the machine lacks, not for a fact of the platform: under the
// strict setting (EXCHANGE_DESK_STRICT_TESTS, as the project's scripts, CI and debian/rules
// build) it fails instead, so that no check can be switched off by making it skip. A skip for a
// fact of the platform (a long double too narrow, a 64-bit size) stays GTEST_SKIP.
//   if (!precondition) SKIP_UNLESS_STRICT() << "needs ..., but ...";
#include <gtest/gtest.h>

#if EXCHANGE_DESK_STRICT_TESTS
#define SKIP_UNLESS_STRICT() GTEST_FAIL() << "a skip, which the strict setting refuses: "
#else
#define SKIP_UNLESS_STRICT() GTEST_SKIP()
#endif
