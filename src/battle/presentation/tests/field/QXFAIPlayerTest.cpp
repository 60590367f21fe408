// The commander's walk behind its team, and the animal that flees from the fight.
#include <gtest/gtest.h>

#include "RoleClassSupport.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "battle/engine/tests/creation/CreationFixture.h"
#include "battle/presentation/field/QXFAIAnimal.h"
#include "battle/presentation/field/QXFAIPlayer.h"
#include "engine/Animator.h"

namespace qx::battle::presentation::roletest {
namespace {

using field::QXFAIAnimal;
using field::QXFAIPlayer;

// Builds small teams on a 12 by 9 grid and checks where a commander goes when told to follow them,
// then checks when an animal near a role runs off. FollowTeam picks the target cell and starts the
// walk, and Walk then drives OnUpdateMove by hand until IsMoving turns false. The animal is driven
// by engine frames instead, because its distance check and its removal both depend on elapsed
// time.
class QXFAIPlayerTest : public creationtest::CreationTest {
  protected:
    void SetUp() override {
        CreationTest::SetUp();
        auto position = scene->GetComponent<QXFBattlePosition>();
        position->cellWidth = 12;
        position->cellHeight = 9;
        // Columns 5 and 6 of rows 1 and 8, for example 5 + 1 * 12 = 17 and 6 + 8 * 12 = 102: the
        // cells where the walks below may end.
        for (int g : {17, 18, 101, 102})
            Marker(QXFBattlePosition::FightCellId(g), {static_cast<float>(g), 0, 5});
    }
    void General(int32_t instance, int8_t team, int32_t grid, bool dead = false) {
        auto role = Place(creationtest::MakeUnit(instance, 310001, instance), team, grid);
        ASSERT_TRUE(role);
        role->Data()->SetDeathVar(dead);
    }
    Ref<QXFAIPlayer> Commander(int32_t team) {
        auto c = MakeRole<QXFAIPlayer>("commander", team);
        c->Data()->SetData(QXFRoleMgr::Instance().GetItem(3000));
        return c;
    }
    // Steps the commander's walk until it stops.
    static void Walk(QXFAIPlayer& c) {
        // The cap of 2000 steps, 100 s of walking, turns a walk that never ends into a failed
        // expectation instead of a hang.
        for (int i = 0; i < 2000 && c.IsMoving(); ++i) c.OnUpdateMove(0.05f);
    }
};

TEST_F(QXFAIPlayerTest, TheCommanderWalksToTheRowBehindItsFrontGeneral) {
    // Team 1 stands one row lower than its front general: 26 is in row 2, so the target is row 1,
    // while 14 and 7 leave no row above 0 to walk to. Team 2 stands one row higher: 90 is in row 7
    // and gives 8, but 100 is in row 8 and row 9 is off the grid.
    struct Case {
        int8_t team;
        int32_t front;  // the front general's grid (a dead one ahead of it is passed over)
        int32_t row;    // -1: stays
    } cases[] = {{1, 26, 1}, {1, 14, -1}, {1, 7, -1}, {2, 100, -1}, {2, 90, 8}};
    int32_t instance = 1;
    for (const Case& c : cases) {
        roles.RemoveAllRoles();
        General(++instance, c.team, c.front);
        General(++instance, c.team, c.team == 1 ? c.front + 30 : c.front - 30);
        // Counting the dead general would make every case stay: grid 1 lies in row 0 and grid 107
        // in the last row.
        General(++instance, c.team, c.team == 1 ? 1 : 107, true);
        auto commander = Commander(c.team);
        commander->FollowTeam();
        if (c.row < 0) {
            EXPECT_FALSE(commander->IsMoving()) << c.front;
            EXPECT_EQ(commander->y, 0);
            continue;
        }
        ASSERT_TRUE(commander->IsMoving()) << c.front;
        EXPECT_EQ(commander->y, c.row);
        EXPECT_TRUE(commander->x == 5 || commander->x == 6) << commander->x;
        Walk(*commander);
        EXPECT_EQ(commander->Grid(), commander->x + c.row * 12);
        // The same row again: no second walk.
        commander->FollowTeam();
        EXPECT_FALSE(commander->IsMoving());
    }
}

TEST_F(QXFAIPlayerTest, GeneralsEnteringLaterAreFollowedOnlyWhenAskedTo) {
    General(2, 1, 50);
    auto commander = Commander(1);
    commander->FollowTeam();  // row (50 - 12) / 12 = 3
    EXPECT_EQ(commander->y, 3);
    Walk(*commander);
    General(3, 1, 26);
    commander->FollowTeam();
    EXPECT_EQ(commander->y, 3);
    // Grid 26 gives row (26 - 12) / 12 = 1, but row 3 is kept until this flag is set.
    commander->IsGeneralChange = true;
    commander->FollowTeam();
    EXPECT_EQ(commander->y, 1);
}

TEST_F(QXFAIPlayerTest, AnAnimalFleesFromARoleWithinItsDistanceAtItsNextCheck) {
    // The limit is inclusive: a gap of exactly 4 triggers the flight, 4.01 does not.
    for (float gap : {4.0f, 4.01f}) {
        roles.RemoveAllRoles();
        auto role = Place(creationtest::MakeUnit(9, 310001, 9), 1, 0);
        ASSERT_TRUE(role);
        auto go = GameObject::Create("wolf");
        auto animator = go->AddComponent<engine::Animator>();
        animator->AddState("flee", 1, false);
        auto animal = go->AddComponent<QXFAIAnimal>();
        animal->animationName = "flee";
        animal->destroyDelayTime = 1;
        go->transform().set_position(role->transform().position() + engine::Vector3(gap, 0, 0));
        engine::Loop::StepFrames(4, 0.1f);  // 0.4 s: not checked yet
        EXPECT_FALSE(animal->_actived);
        engine::Loop::StepFrames(2, 0.1f);
        EXPECT_EQ(animal->_actived, gap <= 4.0f) << gap;
        EXPECT_FLOAT_EQ(animal->dis, gap);
        // Another 1.2 s outlasts the destroyDelayTime of 1, so the fled animal's reference has
        // turned empty by now.
        engine::Loop::StepFrames(12, 0.1f);
        EXPECT_EQ(static_cast<bool>(go), gap > 4.0f) << gap;
    }
}

}  // namespace
}  // namespace qx::battle::presentation::roletest
