#include <gtest/gtest.h>

#include "battle/presentation/RegisterBattlePresentation.h"
#include "dispatch/StepTargets.h"
#include "framework/QXServices.h"

namespace {

// The presentation brings the engine's services with it: the response rows find the fight loader.
TEST(RegisterBattlePresentationTest, ServesTheFightLoaderToTheResponseRows) {
    qx::battle::presentation::RegisterBattlePresentation();
    qx::battle::presentation::RegisterBattlePresentation();
    EXPECT_NE(qx::QXServices::Instance().GetService<qx::dispatch::IQXFightLoader>(), nullptr);
}

}  // namespace
