/*
 * Registers the battle engine twice and expects no fatal failure from the repeat.
 */
#include <gtest/gtest.h>

#include "battle/engine/RegisterBattleEngine.h"

namespace {

TEST(RegisterBattleEngineTest, RegisteringTwiceIsHarmless) {
    qx::battle::RegisterBattleEngine();
    EXPECT_NO_FATAL_FAILURE(qx::battle::RegisterBattleEngine());
}

}  // namespace
