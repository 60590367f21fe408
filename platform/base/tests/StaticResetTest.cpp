/*
 * Checks that resets run in reverse order of registration, and again at every later reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/StaticReset.h"

namespace {

std::vector<int> order;

TEST(StaticReset, RunsLatestRegisteredFirstOnEveryReset) {
    // Registrations outlast a test run, so repeating the test must not add them twice.
    static bool registered = false;
    if (!registered) {
        qx::RegisterStaticReset([] { order.push_back(1); });
        qx::RegisterStaticReset([] { order.push_back(2); });
        registered = true;
    }
    order.clear();
    qx::ResetAllStatics();
    qx::ResetAllStatics();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1}));
}

}  // namespace
