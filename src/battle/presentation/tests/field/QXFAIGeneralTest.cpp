// The state-machine role and the general: entering states, the skip rule, the finish hooks and
// their events, death while busy, revival.
#include <gtest/gtest.h>

#include "RoleClassSupport.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/field/QXFAIGeneral.h"
#include "fsm/StockActions.h"

namespace qx::battle::presentation::roletest {
namespace {

using field::QXFAIFsmRole;
using field::QXFAIGeneral;
using E = GameEventConst;

// "SKILL" has an action (a switch on the bound skill id), "EMPTYSKILL" none.
const char* kMachine = R"({"name": "General", "start": "IDLE",
    "globalTransitions": {"SKILL": "SKILL", "EMPTYSKILL": "EMPTYSKILL", "READY": "READY"},
    "states": {
      "IDLE": {},
      "SKILL": {"actions": [{"type": "IntSwitch", "settings": {"value": 0,
          "cases": [{"value": 101, "event": "A"}, {"value": 102, "event": "B"}]}}],
        "transitions": {"A": "CAST101", "B": "CAST102"}},
      "CAST101": {}, "CAST102": {},
      "EMPTYSKILL": {},
      "READY": {"actions": [{"type": "Wait", "settings": {"time": 0.2}}]}}})";

// Every test starts from the same stage: a general whose object carries two machines, a foe on
// team 2, and one frame already run. The tests then call the general directly and read what it
// raised from the recorded events, most of them clearing the record just before the call they
// check.
class QXFAIGeneralTest : public RoleClassTest {
  protected:
    void SetUp() override {
        RoleClassTest::SetUp();
        general = MakeRole<QXFAIGeneral>("general");
        // The ticker comes first: the role must still find its own machine.
        AddMachine(general->gameObject(), R"({"name": "RoleTick", "states": {"Tick": {}}})");
        machine = AddMachine(general->gameObject(), kMachine);
        foe = MakeRole<QXFAIGeneral>("foe", 2);
        events.Frames(1);
    }
    // The foe serves only as something for the general to aim at.
    Ref<QXFAIGeneral> general, foe;
    // The machine built from kMachine, kept so that tests can compare it with the one the role
    // found and read its active state.
    Ref<::fsm::Machine> machine;
};

// A name containing SKILL needs a state with at least one action, or SKIPSKILL is sent in its
// place; other names go out as asked even when the machine has no such state.
TEST_F(QXFAIGeneralTest, AStateIsBoundAndReportedWithItsMachineAndAMissingSkillIsSkipped) {
    EXPECT_EQ(general->StateMachine(), machine);
    struct Case {
        const char* asked;
        const char* sent;
    } cases[] = {
        {"SKILL", "SKILL"},          {"READY", "READY"}, {"MOVE", "MOVE"},  // missing, sent anyway
        {"EMPTYSKILL", "SKIPSKILL"},                      // no actions counts as missing
        {"BIGSKILL", "SKIPSKILL"},   {"skill", "skill"},  // the word in capitals only
    };
    for (const Case& c : cases) {
        // Cleared on each pass, so the count of one and index 0 belong to this case alone.
        events.raised.clear();
        general->TriggerState(c.asked);
        ASSERT_EQ(events.raised.size(), 1u) << c.asked;
        EXPECT_EQ(events.raised[0].id, E::FINGHT_EXECUTE_EVENT);
        EXPECT_EQ(events.raised[0].state, c.sent) << c.asked;
        EXPECT_EQ(events.raised[0].machine, machine);
    }
}

TEST_F(QXFAIGeneralTest, TheSkillStateIsEnteredAFrameLaterWithTheSkillOfThisUse) {
    // With 102 the switch sends B and the machine ends in CAST102. The second pass therefore
    // starts from CAST102 and must reach CAST101, which shows that the id is bound anew on each
    // use and that a skill can start from another skill's state.
    for (int skill : {102, 101}) {
        const std::string before = machine->ActiveStateName();
        general->UseSkill(skill);
        EXPECT_TRUE(general->UseSkilling);
        EXPECT_EQ(general->Data()->UseSkillId, skill);
        // Bound before the state runs, while the machine is still where it was.
        auto& sw = static_cast<::fsm::IntSwitchAction&>(machine->FindState("SKILL")->action(0));
        // The machine's text gives the switch the value 0, which matches no case, so the id found
        // here can only have come from UseSkill. The cast above relies on the switch being the
        // first action of SKILL.
        EXPECT_EQ(sw.value.Get(), skill);
        EXPECT_EQ(machine->ActiveStateName(), before);
        // One frame covers both steps: entering SKILL, and following the switch's event to the
        // cast state.
        events.Frames(1);
        EXPECT_EQ(machine->ActiveStateName(), "CAST" + std::to_string(skill));
    }
    // A role without a machine still reports, and a skill it cannot play is skipped.
    auto bare = MakeRole<QXFAIGeneral>("bare");
    events.raised.clear();
    bare->UseSkill(7);
    ASSERT_EQ(events.States(), std::vector<std::string>{"SKIPSKILL"});
    EXPECT_FALSE(events.raised[0].machine);
}

TEST_F(QXFAIGeneralTest, FinishHooksRaiseTheirEventsWithTheRoleAndClearTheFlags) {
    general->Move();
    EXPECT_TRUE(general->Moveing);
    general->UseSkill(101);
    // Move and UseSkill have raised events of their own; dropping them leaves just those of the
    // four hooks.
    events.raised.clear();
    general->OnSkillFinish();
    general->OnMoveFinish();
    general->OnBlessingSkillFinish();
    general->OnReadyFinish();
    EXPECT_EQ(events.Ids(),
              (std::vector<int32_t>{E::FINGHT_SKILL_FINISH, E::FINGHT_MOVE_FINISH,
                                    E::FINGHT_BLESSING_SKILL_FINISH, E::FINGHT_READY_FINISH}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(events.raised[i].role.Get(), general.Get());
    EXPECT_FALSE(events.raised[3].role);  // ready carries nothing
    EXPECT_FALSE(general->UseSkilling);
    EXPECT_FALSE(general->Moveing);
}

// The order matters to listeners: the death state is reported first, then the skill's finish, then
// the move's, so whoever waits on either is still let go.
TEST_F(QXFAIGeneralTest, ADeathDuringASkillAndAMoveEndsBothAfterTheDeathState) {
    general->UseSkill(101);
    general->Move();
    events.raised.clear();
    general->Death();
    ASSERT_EQ(events.Ids(), (std::vector<int32_t>{E::FINGHT_EXECUTE_EVENT, E::FINGHT_SKILL_FINISH,
                                                  E::FINGHT_MOVE_FINISH}));
    EXPECT_EQ(events.raised[0].state, "DEATH");
    EXPECT_FALSE(general->UseSkilling || general->Moveing);
    // An idle death raises only its state.
    events.raised.clear();
    // The same general dies again with both flags already down, so no finish is reported a second
    // time, while the state still is.
    general->Death();
    EXPECT_EQ(events.Ids(), std::vector<int32_t>{E::FINGHT_EXECUTE_EVENT});
}

TEST_F(QXFAIGeneralTest, ADeadGeneralDoesNotLookRoundUntilRevived) {
    general->gameObject().set_tag("Untagged");
    // The flag is set directly instead of through Death, which would also raise a state.
    general->Data()->SetIsDead(true);
    // With a target present, being dead is what keeps LookTarget quiet, not the lack of someone to
    // look at.
    general->Data()->SetShotTarget(foe);
    events.raised.clear();
    general->LookTarget();
    EXPECT_TRUE(events.raised.empty());

    general->Revive();
    EXPECT_FALSE(general->Data()->IsDead());
    EXPECT_FALSE(general->Data()->ShotTarget());
    EXPECT_EQ(general->gameObject().tag(), "Attacker");
    // Nothing was cleared after LookTarget, so this single entry comes from Revive.
    EXPECT_EQ(events.States(), std::vector<std::string>{"LOOKTARGET"});
}

TEST_F(QXFAIGeneralTest, TheDanderOfThePlayedActionIsTaken) {
    auto data = general->Data();
    data->MaxDander = 100;
    // With no current action the call must return without touching the value, so it stays at 0.
    general->OnUpdateDander();  // no action: unchanged
    EXPECT_EQ(data->Dander, 0);
    auto action = std::make_shared<msg::FightActionResponse>();
    action->set_AttackerDander(60);
    // The value is read from the action held in the role's data; 60 lies below the maximum of 100
    // set above.
    data->CurrentSkillRunTimeData = action;
    general->OnUpdateDander();
    EXPECT_EQ(data->Dander, 60);
}

}  // namespace
}  // namespace qx::battle::presentation::roletest
