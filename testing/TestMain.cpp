#include <gtest/gtest.h>

#include "base/StaticReset.h"

namespace {

// Every test starts from a clean process state, whatever the previous one left behind.
class ResetStatics : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qx::ResetAllStatics(); }
    void OnTestEnd(const ::testing::TestInfo&) override { qx::ResetAllStatics(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStatics);
    return RUN_ALL_TESTS();
}
