// The clan war's troop and action records: copies from the map response's records, the busy
// limit on the unscaled clock, the playing order and the diagnostic text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/engine/tables/ClanFightRecords.h"
#include "engine/Time.h"

namespace qx::battle {
namespace {

namespace msg = com::tolvo::messages;

// The records read now_ through the engine's real-time source, so a test moves time by assigning
// it and never has to sleep.
class ClanFightRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::engine::Time::SetRealtimeSource([this] { return now_; });
    }
    // The source lambda captures this fixture, so it has to be dropped before the fixture is
    // destroyed.
    void TearDown() override { ::engine::Time::SetRealtimeSource(nullptr); }
    double now_ = 100.0;
};

std::shared_ptr<msg::ClanFightTroopsResponse> Troops(int32_t instanceId, int32_t fightList) {
    auto troops = std::make_shared<msg::ClanFightTroopsResponse>();
    troops->set_InstanceId(instanceId);
    troops->set_Fight_list(fightList);
    troops->set_Fight_index(4);
    troops->set_Forces(800);
    troops->set_Max_forces(1000);
    troops->set_Attank(true);
    return troops;
}

std::shared_ptr<ClanFightAction> Action(int32_t id, ClanFightActionType type) {
    auto source = std::make_shared<msg::TroopsAction>();
    source->set_Action_id(id);
    source->set_ActionType(static_cast<int8_t>(type));
    return ClanFightAction::FromAction(source, nullptr);
}

// Only the low eight bits of the list number survive as the line: 256 is 0x100 and gives 0, 259 is
// 0x103 and gives 3.
TEST_F(ClanFightRecordsTest, ARoleCopiesItsTroopRecordWithTheLineInEightBits) {
    for (auto [fightList, line] :
         std::vector<std::pair<int32_t, int>>{{3, 3}, {256, 0}, {259, 3}}) {
        auto role = ClanFightBattleRole::FromTroops(Troops(9, fightList));
        EXPECT_EQ(role->lineId, line) << fightList;
        EXPECT_EQ(role->instanceId, 9);
        EXPECT_EQ(role->index, 4);
        EXPECT_EQ(role->hp, 800);
        EXPECT_EQ(role->maxHp, 1000);
        EXPECT_TRUE(role->isAttacker);
        EXPECT_FALSE(role->isBusy());
    }
    // A missing record gives a null role instead of one filled with defaults.
    EXPECT_EQ(ClanFightBattleRole::FromTroops(nullptr), nullptr);
}

// The limit is applied when CheckTime is called and counts from busyTime, which set_isBusy(true)
// stamps from the clock.
TEST_F(ClanFightRecordsTest, ABusyRoleIsFreedTenSecondsAfterItBecameBusy) {
    ClanFightBattleRole role;
    role.CheckTime();  // not busy: nothing to free
    EXPECT_FALSE(role.isBusy());
    role.set_isBusy(true);
    EXPECT_DOUBLE_EQ(role.busyTime, 100.0);
    // 9.9 seconds after the stamp is still within the limit; exactly 10 seconds, at 110, already
    // frees the role.
    now_ = 109.9;
    role.CheckTime();
    EXPECT_TRUE(role.isBusy());
    now_ = 110.0;
    role.CheckTime();
    EXPECT_FALSE(role.isBusy());
    // Freeing keeps the stamp; becoming busy again stamps anew.
    role.set_isBusy(false);
    EXPECT_DOUBLE_EQ(role.busyTime, 100.0);
    now_ = 120.0;
    role.set_isBusy(true);
    EXPECT_DOUBLE_EQ(role.busyTime, 120.0);
    // The game's speed does not stretch the limit.
    ::engine::Time::set_timeScale(0.1f);
    // Ten unscaled seconds after the stamp at 120. At a scale of 0.1 a scaled clock would have
    // counted only one, and the role would still be busy.
    now_ = 130.0;
    role.CheckTime();
    EXPECT_FALSE(role.isBusy());
}

// Two sort keys are at work: whether the type is Callback, then the id. Callback 12 therefore goes
// ahead of Dispear 3, and id 9 occurs twice to show that the type decides between equal ids.
TEST_F(ClanFightRecordsTest, CallbacksPlayFirstThenActionsByAscendingId) {
    std::vector<std::shared_ptr<ClanFightAction>> pending = {
        Action(9, ClanFightActionType::Fight),     Action(7, ClanFightActionType::Move),
        Action(12, ClanFightActionType::Callback), Action(3, ClanFightActionType::Dispear),
        Action(9, ClanFightActionType::Callback),
    };
    ClanFightAction::SortPending(pending);
    std::vector<std::pair<int32_t, ClanFightActionType>> order;
    for (const auto& action : pending) order.emplace_back(action->actionId, action->type);
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, ClanFightActionType>>{
                         {9, ClanFightActionType::Callback},
                         {12, ClanFightActionType::Callback},
                         {3, ClanFightActionType::Dispear},
                         {7, ClanFightActionType::Move},
                         {9, ClanFightActionType::Fight}}));
}

TEST_F(ClanFightRecordsTest, AnActionCopiesItsTroopActionAndDescribesItself) {
    auto source = std::make_shared<msg::TroopsAction>();
    source->set_Action_id(7);
    source->set_InstanceId(9);
    // Stored as the byte 0xFE, which would read as 254 if it were widened without its sign.
    source->set_ActionType(static_cast<int8_t>(-2));
    source->set_Fight_list(258);
    source->set_Fight_index(5);
    source->set_Forces(300);
    source->set_Contribute(12);
    source->set_KillNum(4);
    auto role = ClanFightBattleRole::FromTroops(Troops(9, 1));
    auto action = ClanFightAction::FromAction(source, role);
    EXPECT_EQ(action->type, ClanFightActionType::Add);  // the byte is sign-extended
    EXPECT_EQ(action->updateLineId, 2);
    EXPECT_EQ(action->updateIndex, 5);
    EXPECT_EQ(action->updateHp, 300);
    EXPECT_EQ(action->updateContribute, 12);
    EXPECT_EQ(action->updateKillNum, 4);
    EXPECT_EQ(action->ToString(), "Type=[Add]\nID=[7]\nAction=[" + source->ToString() +
                                      "]\nData=[" + role->data->ToString() +
                                      "]\nHp=[300/1000]\nPosition[1/4]\nUpdateTo[2/5]");
    // A type without a name shows its number; an action whose role is not found yet and whose
    // source is gone shows empty parts.
    action->type = static_cast<ClanFightActionType>(5);
    action->role = nullptr;
    action->source = nullptr;
    // The action's own numbers stay when role and source are null; what came from those two turns
    // empty, the maximum after the slash included.
    EXPECT_EQ(action->ToString(),
              "Type=[5]\nID=[7]\nAction=[]\nData=[]\nHp=[300/]\nPosition[/]\nUpdateTo[2/5]");
}

}  // namespace
}  // namespace qx::battle
