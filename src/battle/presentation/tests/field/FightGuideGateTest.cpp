// A fight held by the tutorial and let go by the step of the content that leaves the battle's
// guide: the real step table, the guide manager, the game manager's step kinds and the toolkit's
// battle seam down to the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldFixture.h"
#include "app/AppGuide.h"
#include "app/GameMgr.h"
#include "app/PlaySetting.h"
#include "app/QXGameInfo.h"
#include "framework/QXServices.h"
#include "shell/ShellAreas.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle::presentation::fieldtest {
namespace {

using shell::tutorial::GuideManager;

// The content's step that releases the first fight at its start.
constexpr int32_t kReleaseStep = 11;

class FightGuideGateTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        shell::tutorial::Register();
        RegisterBattleToolkitService();
        QXGameInfo::IsConnectedToGameServer() = true;
        PlaySetting::SetIsOpenGuide(true);
        GameMgr::RegisterComponentType();
        mgr = GameMgr::Instance();
        guides().RegistCtrl(mgr.Get());
    }
    void TearDown() override {
        if (mgr) guides().UnregistCtrl(mgr.Get());
        OrvStudioTimeScale::Reset();
        FieldTest::TearDown();
    }
    static GuideManager& guides() { return GuideManager::Instance(); }
    engine::Ref<GameMgr> mgr;
};

// The first fight stops at its start while a step waits for it; the step that leaves the battle's
// guide finishes and lets the fight go on to its result with time running.
TEST_F(FightGuideGateTest, TheStepThatLeavesTheBattleGuideReleasesTheFight) {
    auto step = guides().GetGuideItem(kReleaseStep);
    ASSERT_TRUE(step) << "the content's release step";
    ASSERT_EQ(step->get_TemplateId(), 90005);
    guides().SetLastestGuidId(10);
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    RunToResult();
    EXPECT_EQ(guides().LastestGuidId(), kReleaseStep) << "the fight's start met the step";
    EXPECT_TRUE(step->get_IsActived());
    ASSERT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_EQ(played.back(), "10");
    EXPECT_FALSE(OrvStudioTimeScale::Frozen());
    EXPECT_FALSE(ctrl->guideOp) << "nothing left held";
}

// Past the step, the same fight meets no step and is not held.
TEST_F(FightGuideGateTest, AFightAfterTheStepIsNotHeld) {
    guides().SetLastestGuidId(kReleaseStep);
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    RunToResult();
    ASSERT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_EQ(guides().LastestGuidId(), kReleaseStep);
}

// Going back to login tells the field the playback holds to leave: the playback lets the fight
// go and the field goes with it.
TEST_F(FightGuideGateTest, TheBattleExitReachesTheField) {
    guides().SetLastestGuidId(kReleaseStep);
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    Frames(5);
    ASSERT_TRUE(loader.Response());
    auto toolkit = QXServices::Instance().GetService<IAppBattleToolkit>();
    ASSERT_TRUE(toolkit);
    toolkit->BattleFieldExit();
    EXPECT_FALSE(loader.Response()) << "the playback let the fight go";
    Frames(1);
    EXPECT_FALSE(field) << "the field went with it";
}

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
