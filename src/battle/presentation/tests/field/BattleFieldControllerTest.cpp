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
    // The wolves were sent to cell 63 and Sefa to cell 62 before action 8 played.
    EXPECT_EQ(roles.GetRole(2002)->Grid(), 63);
    EXPECT_EQ(roles.GetRole(2001)->Grid(), 62);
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

namespace qx::battle::presentation::fieldtest {
namespace {

using Mutation = void (*)(msg::FightActionResponse&);

struct BrokenAction {
    const char* name;
    int32_t actionId;
    Mutation change;
    const char* reason;
};

// Actions that cannot play are skipped with their reason, and the fight goes on to its end.
TEST_F(FieldTest, ActionsThatCannotPlayAreSkippedAndTheFightGoesOn) {
    const BrokenAction cases[] = {
        {"missing attacker", 2, [](msg::FightActionResponse& a) { a.set_AttackerObjectID(9999); },
         "no role 9999 attacks"},
        {"skill id 0", 3, [](msg::FightActionResponse& a) { a.set_SkillID(0); }, "SkilId is zero"},
        {"buffer effect without targets", 4,
         [](msg::FightActionResponse& a) {
             a.set_AttackTargetList(
                 std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>());
         },
         "a buffer-effect action without targets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fight = battletest::BuiltFirstFight();
        ASSERT_TRUE(fight);
        for (auto& a : *fight->get_FightActionList())
            if (a->get_Action_id() == c.actionId) c.change(*a);
        played.clear();
        skipped.clear();
        results.clear();
        Start(fight);
        RunToResult();
        EXPECT_EQ(results, std::vector<std::string>{"result"});
        EXPECT_EQ(skipped, std::vector<std::string>{std::to_string(c.actionId) + ": " + c.reason});
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.back(), "10");
        loader.ClearAll(false);
        Frames(1);
    }
}

TEST_F(FieldTest, MachinesThatNeverReportAreGivenUpAndASilentFightEnds) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    TestRole::silent = true;
    Start(fight);
    const float took = RunToResult(300);
    // The opening skill, the run onto the field and the first action are each given up; the
    // third silent wait in a row ends the fight.
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front(), "forced");
    EXPECT_LT(took, 5 * QXFBattleFieldController::kReportTimeout);
    EXPECT_EQ(played, (std::vector<std::string>{"1", "2"}));
    Frames(40);
    // The fight still ends on the result screen, once.
    EXPECT_EQ(std::count(results.begin(), results.end(), "result"), 1);
    EXPECT_EQ(SentDungeonRequests(), std::vector<int>{11});
}

// Action 2's skill report comes only after the watchdog gave the action up and action 3 plays:
// it must not cut action 3 short, nor may a report from a role that is not playing.
TEST_F(FieldTest, AReportForAnActionNoLongerPlayedIsIgnored) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    TestRole::silentSkillOnce = {1001};
    Start(fight);
    float t = 0;
    while (std::find(played.begin(), played.end(), "3") == played.end() && t < 60) {
        Frames(1);
        t += 0.1f;
    }
    ASSERT_EQ(played, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(skipped, std::vector<std::string>{"2: no skill-finish report"});
    ASSERT_EQ(ctrl->WaitingFor(), "skill report");
    auto report = [](int32_t id) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::FINGHT_SKILL_FINISH,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{Ref<QXFAIRole>(QXFBattleRoles::Instance().GetRole(id))}));
    };
    report(1001);  // action 2's attacker, late
    report(1002);  // a role that plays nothing
    EXPECT_EQ(played.back(), "3");
    EXPECT_EQ(ctrl->WaitingFor(), "skill report");
    // Action 3's own report still advances, and the fight plays out once.
    RunToResult();
    EXPECT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_EQ(played.size(), fight->get_FightActionList()->size());
    EXPECT_EQ(skipped.size(), 1u);
}

TEST_F(FieldTest, WithoutLastActionTheLatestActionsAreAskedForOnce) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    fight->set_Last_action(false);
    // Without the last action some defenders stand, so no camp is wiped out.
    fight->get_FightActionList()->pop_back();
    Start(fight);
    Frames(400);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(SentDungeonRequests(), std::vector<int>{16});
    ctrl->CallNextAction(false);
    EXPECT_TRUE(SentDungeonRequests().empty());
    EXPECT_TRUE(loader.IsPause);
}

// Only a general's fall can wipe out a side: a unit that is no general leaves both camps
// unsorted, and empty camps must not end the fight.
TEST_F(FieldTest, AFallenUnitThatIsNoGeneralDoesNotEndTheFight) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    fight->set_Last_action(false);
    fight->get_FightActionList()->pop_back();
    Start(fight);
    // 2004 enters with action 5 and falls in action 9.
    for (int i = 0; i < 400 && !roles.GetRole(2004); ++i) Frames(1);
    ASSERT_TRUE(roles.GetRole(2004));
    roles.GetRole(2004)->Data()->IsGeneral = false;
    Frames(400);
    EXPECT_TRUE(roles.GetRole(2004)->Data()->IsDead());
    EXPECT_TRUE(results.empty());
}

TEST_F(FieldTest, AReplaySendsNoFightEndAndASkipWithoutActionSendsNothing) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    Start(fight);
    RunToResult();
    ASSERT_EQ(SentDungeonRequests(), std::vector<int>{11});
    results.clear();
    played.clear();
    ctrl->Replay();
    RunToResult();
    EXPECT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_EQ(played.size(), fight->get_FightActionList()->size());
    EXPECT_TRUE(SentDungeonRequests().empty());

    loader.ClearAll(false);
    Frames(1);
    auto empty = battletest::BuiltFirstFight();
    empty->set_FightActionList(std::make_shared<QXFightLoader::ActionList>());
    Start(empty);
    Frames(5);
    ctrl->OnSkip();
    EXPECT_TRUE(SentDungeonRequests().empty());
}

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
