// Tests that need what a machine may lack (root, Xvfb, a desktop program) skip
// where it is missing. CI installs every package and runs as root, so there a
// missing requirement fails the test rather than letting it pass unseen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace test_support {

inline bool InContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

} // namespace test_support

// Skips the test when condition does not hold; fails it in CI.
#define DALTO_SKIP_UNLESS(condition, why)                                                              \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            if (test_support::InContinuousIntegration()) FAIL() << why << " (CI must run this test)";  \
            GTEST_SKIP() << why;                                                                       \
        }                                                                                              \
    } while (0)
