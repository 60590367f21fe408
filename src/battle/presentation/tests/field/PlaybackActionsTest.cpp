// Play-back of the first fight's kinds of action on their own: roles entering the field, roles
// turning to leave it, and the harm groups an effect raises.
#include <algorithm>
#include <cmath>

#include "battle/presentation/tests/field/FieldFixture.h"

namespace qx::battle::presentation::fieldtest {
namespace {

using engine::Vector3;
using P = QXFBattlePosition;

bool Played(const std::vector<std::string>& played, const std::string& id) {
    return std::find(played.begin(), played.end(), id) != played.end();
}

std::shared_ptr<msg::FightActionResponse> ActionOf(const FightScript& fight, int32_t id) {
    for (const auto& a : *fight->get_FightActionList())
        if (a->get_Action_id() == id) return a;
    return nullptr;
}

TEST_F(FieldTest, EnteringRolesStandOnTheFieldBeforeTheNextActionPlays) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    // Action 5 brings a reinforcement to the defence; a unit of the attackers enters with it.
    auto enter = ActionOf(fight, 5);
    ASSERT_TRUE(enter && enter->get_OpType() == 2 && enter->get_Targets());
    auto unit = std::make_shared<msg::FightFriendDataResponse>(
        *fight->get_AttackerFriend()->begin()->second);
    unit->set_Role_instance_id(1005);
    unit->set_General_id(9);
    unit->set_Hp_long(1234);
    unit->set_State(1);
    enter->set_Attackers(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::FightFriendDataResponse>>>());
    enter->get_Attackers()->insert({8, unit});
    QXFBattleFieldObserver::onAction = [this](const msg::FightActionResponse& a) {
        played.push_back(std::to_string(a.get_Action_id()));
        if (a.get_Action_id() == 5) resources->holdRoles = true;
    };
    Start(fight);
    for (int i = 0; i < 600 && !Played(played, "5"); ++i) Frames(1);
    ASSERT_EQ(played.back(), "5");
    Frames(20);
    // Nothing plays while the two models are loading, nor after only one of them arrived.
    ASSERT_EQ(resources->held.size(), 2u);
    EXPECT_EQ(ctrl->enterRoleSize, 2);
    EXPECT_EQ(ctrl->WaitingFor(), "entering roles");
    resources->holdRoles = false;
    resources->held[0]();
    Frames(5);
    EXPECT_EQ(played.back(), "5");
    EXPECT_EQ(ctrl->enterRoleSize, 1);
    resources->held[1]();
    Frames(1);
    EXPECT_EQ(played.back(), "6");
    EXPECT_EQ(ctrl->enterRoleSize, 0);

    struct Case {
        int32_t id;
        int8_t team;
        int32_t grid;
        int64_t hp;
        int32_t cell;  // where it stands
    } cases[] = {
        {1005, 1, 8, 1234, P::FightCellId(8)},
        {2004, 2, 67, 2000, P::kReinforcementEntry},  // a reinforcement waits off the field
    };
    for (const auto& c : cases) {
        auto role = roles.GetRole(c.id);
        ASSERT_TRUE(role) << c.id;
        EXPECT_EQ(role->TeamId(), c.team) << c.id;
        EXPECT_EQ(role->Grid(), c.grid) << c.id;
        EXPECT_EQ(role->Data()->Hp, c.hp) << c.id;
        EXPECT_EQ(role->gameObject().tag(), c.team == 1 ? "Attacker" : "Defender");
        auto cell = P::GetPosition(c.cell);
        ASSERT_TRUE(cell) << c.cell;
        EXPECT_EQ(role->transform().position(), cell->position()) << c.id;
    }
    RunToResult();
    EXPECT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_TRUE(skipped.empty()) << skipped.front();
}

TEST_F(FieldTest, LeavingRolesTurnToTheirStartCellsWithoutMovingAndPlayGoesOn) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    // Action 4 becomes an exit: one role of each side, and one that is not on the field.
    auto exit = ActionOf(fight, 4);
    ASSERT_TRUE(exit);
    exit->set_OpType(3);
    exit->set_AttackerObjectIDMap(std::make_shared<OrderedMap<int32_t, int32_t>>());
    exit->get_AttackerObjectIDMap()->insert({1001, 0});
    exit->get_AttackerObjectIDMap()->insert({9999, 0});
    exit->set_TargetObjectIDMap(std::make_shared<OrderedMap<int32_t, int32_t>>());
    exit->get_TargetObjectIDMap()->insert({2001, 0});
    std::map<int32_t, Vector3> before;
    std::map<int32_t, engine::Quaternion> turnBefore, after;
    std::map<int32_t, Vector3> stoodAfter;
    std::map<int32_t, Ref<engine::Transform>> wayAfter, startCell;
    QXFBattleFieldObserver::onAction = [&](const msg::FightActionResponse& a) {
        played.push_back(std::to_string(a.get_Action_id()));
        for (int32_t id : {1001, 1002, 2001}) {
            auto role = roles.GetRole(id);
            if (!role) continue;
            if (a.get_Action_id() == 4) {
                before[id] = role->transform().position();
                turnBefore[id] = role->transform().rotation();
            }
            if (a.get_Action_id() == 5) {
                after[id] = role->transform().rotation();
                stoodAfter[id] = role->transform().position();
                wayAfter[id] = role->Data()->moveToPosition;
                startCell[id] = P::GetStartPosition(role->TeamId(), role->Grid());
            }
        }
    };
    Start(fight);
    RunToResult();
    ASSERT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_TRUE(skipped.empty()) << skipped.front();
    ASSERT_TRUE(Played(played, "5"));
    for (int32_t id : {1001, 2001}) {
        SCOPED_TRACE(id);
        auto start = startCell[id];
        ASSERT_TRUE(start);
        EXPECT_EQ(wayAfter[id].Get(), start.Get());
        EXPECT_EQ(stoodAfter[id], before[id]);  // turned, not moved
        Vector3 to = start->position() - before[id];
        to.y = 0;
        const float len = std::sqrt(to.x * to.x + to.z * to.z);
        ASSERT_GT(len, 0);
        const Vector3 facing = after[id] * Vector3(0, 0, 1);
        EXPECT_NEAR(facing.y, 0, 1e-4f);
        EXPECT_NEAR(facing.x, to.x / len, 1e-3f);
        EXPECT_NEAR(facing.z, to.z / len, 1e-3f);
    }
    // A role that does not leave keeps its place and its turn.
    EXPECT_EQ(stoodAfter[1002], before[1002]);
    const Vector3 kept = after[1002] * Vector3(0, 0, 1), was = turnBefore[1002] * Vector3(0, 0, 1);
    EXPECT_NEAR(kept.x, was.x, 1e-5f);
    EXPECT_NEAR(kept.z, was.z, 1e-5f);
}

// The skills' harm reaches the controller as harm groups from an effect, by its hit and by its
// immediate trigger: every role ends with the record's HP, the fallen dead.
TEST_F(FieldTest, HarmGroupsFromAnEffectApplyTheRecordsHarm) {
    for (auto how : {TestRole::GroupHarm::Hit, TestRole::GroupHarm::Immediate}) {
        SCOPED_TRACE(static_cast<int>(how));
        auto fight = battletest::BuiltFirstFight();
        ASSERT_TRUE(fight);
        TestRole::groupHarm = how;
        played.clear();
        results.clear();
        Start(fight);
        RunToResult();
        ASSERT_EQ(results, std::vector<std::string>{"result"});
        EXPECT_EQ(played.size(), fight->get_FightActionList()->size());
        for (const auto& [id, want] : LastHarm(*fight)) {
            auto role = roles.GetRole(id);
            ASSERT_TRUE(role) << id;
            EXPECT_EQ(role->Data()->Hp, want.hp) << id;
            EXPECT_EQ(role->Data()->IsDead(), want.dead) << id;
        }
        loader.ClearAll(false);
        Frames(1);
    }
}

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
