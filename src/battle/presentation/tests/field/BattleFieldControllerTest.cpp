// The battle field controller over the built first fight: opening, one action at a time, harm,
// the result 3.2 s after the last action, and the faults that used to hang or leak a fight.
#include <algorithm>

#include "battle/presentation/tests/field/FieldFixture.h"
#include "engine/Time.h"
#include "testing/LogCapture.h"

namespace qx::battle::presentation::fieldtest {
namespace {

FightScript FirstFight() {
    auto fight = battletest::BuiltFirstFight();
    EXPECT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
    return fight;
}

TEST_F(FieldTest, TheFirstFightPlaysEveryActionInOrderAndEndsWithTheResult) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    RunToResult();
    ASSERT_EQ(results, std::vector<std::string>{"result"});
    // The opening skill (1) first, then 2..10 each once, in record order.
    std::vector<std::string> expected;
    for (const auto& a : *fight->get_FightActionList())
        expected.push_back(std::to_string(a->get_Action_id()));
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(skipped.empty()) << skipped.front();
    // Harm comes from the record: every defender ends dead, the revived 1002 stands.
    for (int32_t id : {2001, 2002, 2003, 2004}) {
        auto r = roles.GetRole(id);
        ASSERT_TRUE(r) << id;
        EXPECT_TRUE(r->Data()->IsDead()) << id;
    }
    EXPECT_FALSE(roles.GetRole(1002)->Data()->IsDead());
    EXPECT_EQ(roles.GetRole(1002)->Data()->Hp, 1500);
    // The wolves were sent to cell 3 and Sefa to cell 2 before action 8 played.
    EXPECT_EQ(roles.GetRole(2002)->Grid(), 3);
    EXPECT_EQ(roles.GetRole(2001)->Grid(), 2);
    EXPECT_NE(std::find(TestRole::journal.begin(), TestRole::journal.end(), "1002 REVIVE"),
              TestRole::journal.end());
    // The fight end goes out with the result (the first fight is no replay).
    EXPECT_EQ(SentDungeonRequests(), std::vector<int>{11});
    EXPECT_TRUE(ctrl->IsShowFightResult());
}

TEST_F(FieldTest, TheResultComesThreePointTwoGameSecondsAfterTheLastAction) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    float lastAction = -1;
    float now = 0;
    QXFBattleFieldObserver::onAction = [&](const msg::FightActionResponse& a) {
        if (a.get_Action_id() == fight->get_FightActionList()->back()->get_Action_id())
            lastAction = now;
    };
    // The last action's skill report comes kStateSeconds after it starts.
    while (results.empty() && now < 120) {
        Frames(1, 0.05f);
        now += 0.05f;
    }
    ASSERT_GE(lastAction, 0);
    const float expected = TestRole::kStateSeconds + 0.7f + 0.5f + 2.0f;
    EXPECT_NEAR(now - lastAction, expected, 0.11f);
}

TEST_F(FieldTest, QueuedMachineEventsGoOutOnePerFrameInRaisingOrder) {
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    auto ma = a->AddComponent<fsm::Machine>();
    auto mb = b->AddComponent<fsm::Machine>();
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    auto raise = [](Ref<fsm::Machine> m, std::string name) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::FINGHT_EXECUTE_EVENT,
            std::make_shared<InputEventParam>(std::vector<std::any>{m, std::move(name)}));
    };
    raise(ma, "ONE");
    raise(mb, "TWO");
    ASSERT_EQ(ctrl->_executeFsms.size(), 2u);
    Frames(1);
    ASSERT_EQ(ctrl->_executeFsms.size(), 1u);
    EXPECT_EQ(ctrl->_executeFsms.front().ExecuteEventName, "TWO");
    Frames(1);
    EXPECT_TRUE(ctrl->_executeFsms.empty());
}

TEST_F(FieldTest, TeardownRemovesOnlyTheControllersOwnHandlers) {
    int others = 0;
    auto& bus = GameEventManager::Instance();
    bus.Register(GameEventConst::FINGHT_SKILL_FINISH,
                 GameEventHandler([&](const InputPtr&) -> OutPtr {
                     ++others;
                     return nullptr;
                 }).WithKey(&others));
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    EXPECT_EQ(bus.Count(GameEventConst::FINGHT_SKILL_FINISH), 2u);
    engine::DestroyImmediate(field);
    EXPECT_EQ(bus.Count(GameEventConst::FINGHT_SKILL_FINISH), 1u);
    EXPECT_EQ(bus.Count(GameEventConst::FINGHT_HURT_PROCESS), 0u);
    bus.Dispatch(GameEventConst::FINGHT_SKILL_FINISH);
    EXPECT_EQ(others, 1);
    EXPECT_FALSE(loader.Controller());
}

TEST_F(FieldTest, TimersDieWithTheController) {
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    Frames(5);
    ctrl->CallFightResult(false, true);
    engine::DestroyImmediate(field);
    Frames(60);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(SentDungeonRequests().empty());
}

TEST_F(FieldTest, AFailedSceneLoadClearsTheFightAndLeavesTheField) {
    resources->failScene = true;
    auto fight = FirstFight();
    ASSERT_TRUE(fight);
    testing::LogCapture log;
    Start(fight);
    Frames(120);
    EXPECT_EQ(resources->scenesAsked.size(), 1u);
    EXPECT_NE(log.All().find("Load Fight Scene error"), std::string::npos);
    EXPECT_FALSE(loader.IsFighting);
    EXPECT_FALSE(field);  // the loader's clearing destroys the controller's object
    EXPECT_FALSE(loader.Response());
    EXPECT_TRUE(played.empty());
}

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
