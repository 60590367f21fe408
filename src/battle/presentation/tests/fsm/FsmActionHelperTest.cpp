/*
 * Checks that FsmActionHelper::BindState copies a role's battle data (skill id, rotations, shot
 * target, destination cell) into the actions of a named machine state. The tests build a small
 * JSON machine on the fixture's role, write the inputs to the role's data, bind, and read the
 * result from the action's fields or the role's transform. Binding has to come before the event
 * that enters the state, because entering runs the actions at once. A later bind replaces the
 * values of an earlier one, and actions whose type has no entry keep what the description gave
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "MachineTestSupport.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/fsm/FsmActionHelper.h"
#include "battle/presentation/fsm/QXMoveTowardsAction.h"
#include "engine/Transform.h"
#include "fsm/ActionTypes.h"
#include "fsm/StockActions.h"

namespace qx::battle::machinetest {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Derives from a key of the table without being one.
class SwitchOfOurOwn : public ::fsm::IntSwitchAction {};

float Angle(Quaternion a, Quaternion b) { return ::fsm::AngleBetween(a, b); }

// The fixture's role carries the machine under test, while foe, placed at z = 10, becomes its shot
// target only where a test sets it. data is the role's own record, so a write to it is what the
// next bind reads.
class FsmActionHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registration comes before the machines are built, since their JSON names the actions by
        // these type names.
        RegisterMachineActions();
        ::fsm::ActionTypes::Register<SwitchOfOurOwn>("SwitchOfOurOwn");
        role = MakeRole("general");
        foe = MakeRole("foe");
        foe->transform().set_position(Vector3(0, 0, 10));
        data = role->Data();
    }
    // A machine with "Idle" and the states given; `trigger` and IDLE reach them from anywhere.
    engine::Ref<::fsm::Machine> Machine(const std::string& trigger, const std::string& states,
                                        const std::string& variables = "{}") {
        // The trigger serves as both event and state name: for "MOVE" the transitions read
        // {"IDLE": "Idle", "MOVE": "MOVE"}. The states text is pasted behind "Idle" as raw
        // members, so it must not be empty or bring its own outer braces.
        return AddMachine(role->gameObject(), R"({"name": "General", "start": "Idle",
            "variables": )" + variables + R"(, "globalTransitions": {"IDLE": "Idle", ")" +
                                                  trigger + R"(": ")" + trigger +
                                                  R"("}, "states": {"Idle": {}, )" + states + "}}");
    }
    template <class T>
    T& At(::fsm::Machine& m, const char* state, size_t index) {
        // The cast is unchecked: T must be the class registered for the action at this index of
        // the JSON list, and the state must exist.
        return static_cast<T&>(m.FindState(state)->action(index));
    }
    // Binds the state as a role does before it asks for it, then asks for it.
    void Trigger(::fsm::Machine& m, const char* state) {
        FsmActionHelper::BindState(m, state, *data);
        m.SendEvent(state);
    }
    engine::Ref<QXFAIRole> role, foe;
    engine::Ref<QXFAIData> data;
};

TEST_F(FsmActionHelperTest, TheSkillStateSwitchesOnTheSkillOfTheLatestTrigger) {
    const std::string switchOn =
        R"({"type": "IntSwitch", "settings": {"value": {"var": "skill"}, "cases": [
            {"value": 101, "event": "FIRE"}, {"value": 102, "event": "BLESS"}]}})";
    // The same switch stands in the state twice, so binding only the first match would fail the
    // checks below.
    auto m = Machine("SKILL",
                     R"("SKILL": {"actions": [)" + switchOn + ", " + switchOn +
                         R"(], "transitions": {"FIRE": "Fire", "BLESS": "Bless"}},
                         "Fire": {}, "Bless": {})",
                     R"({"skill": {"type": "int", "value": 101}})");
    Frames(1);
    struct Case {
        int skill;
        const char* state;
    };
    // The variable starts at 101, so the first case reaches "Bless" only if the bound 102 wins
    // over it. Returning to 101 and then 102 shows that each bind replaces the constant left by
    // the one before.
    for (Case c : {Case{102, "Bless"}, Case{101, "Fire"}, Case{102, "Bless"}}) {
        role->UseSkill(c.skill);
        Trigger(*m, "SKILL");
        EXPECT_EQ(m->ActiveState()->name(), c.state) << c.skill;
        // Both switches hold the skill as a constant; the variable no longer counts.
        for (size_t i : {0u, 1u}) {
            auto& s = At<::fsm::IntSwitchAction>(*m, "SKILL", i);
            EXPECT_FALSE(s.value.IsLinked());
            EXPECT_EQ(s.value.Get(), c.skill);
        }
    }
    // Binding cuts the link instead of writing through it, so the variable keeps its declared 101
    // even after a last bind of 102.
    EXPECT_EQ(m->variables().Get<int>("skill"), 101);
}

TEST_F(FsmActionHelperTest, ARotationBlendTakesBothRotationsAtTheTrigger) {
    // With amount 1 the blend lands fully on its end rotation, so the role's facing after the
    // trigger tells which rotation was bound there.
    auto m = Machine("LOOKTARGET", R"("LOOKTARGET": {"actions": [{"type": "RotationLerp",
                         "settings": {"amount": 1}}]})");
    Frames(1);
    Quaternion own = Quaternion::Euler(0, 30, 0), theirs = Quaternion::Euler(0, 120, 0);
    role->transform().set_rotation(own);
    foe->transform().set_rotation(theirs);
    data->SetShotTarget(foe);
    Trigger(*m, "LOOKTARGET");
    EXPECT_LT(Angle(role->transform().rotation(), theirs), 0.01f);
    // Turning either role afterwards leaves the bound values as they were.
    foe->transform().set_rotation(Quaternion::Euler(0, 200, 0));
    // The reference stays on the state's one action object, so the checks after the second trigger
    // read the new values through it.
    auto& lerp = At<::fsm::RotationLerpAction>(*m, "LOOKTARGET", 0);
    EXPECT_LT(Angle(lerp.from.Get(), own), 0.01f);
    EXPECT_LT(Angle(lerp.to.Get(), theirs), 0.01f);

    // Without a shot target the blend holds the role's own facing.
    data->SetShotTarget(nullptr);
    m->SendEvent("IDLE");
    Trigger(*m, "LOOKTARGET");
    // The role's own facing is by now the 120 degrees reached by the first blend, while foe has
    // turned to 200, so holding still means staying at 120.
    EXPECT_LT(Angle(role->transform().rotation(), theirs), 0.01f);
    // After the first bind the blend began at 30 degrees; equal ends show that the second bind
    // renewed the start as well.
    EXPECT_LT(Angle(lerp.to.Get(), lerp.from.Get()), 0.01f);
}

TEST_F(FsmActionHelperTest, AMoveGoesToTheCellOfThisMove) {
    // The target in the description, [99, 0, 99], is far from both cells, so the role arrives only
    // if the bind replaces it.
    auto m = Machine("MOVE", R"("MOVE": {"actions": [{"type": "QXMoveTowards", "settings": {
                         "targetPosition": [99, 0, 99], "finishEvent": "ARRIVED"}}],
                         "transitions": {"ARRIVED": "Idle"}})");
    Frames(1);
    auto first = engine::GameObject::Create("cell1");
    auto second = engine::GameObject::Create("cell2");
    first->transform().set_position(Vector3(5, 0, 0));
    second->transform().set_position(Vector3(5, 0, -8));
    for (auto& cell : {first, second}) {
        data->moveToPosition = engine::Ref<engine::Transform>(&cell->transform());
        Trigger(*m, "MOVE");
        // The limit of 100 frames, 10 s in all, turns a move that never arrives into a failed
        // check instead of an endless loop.
        for (int i = 0; i < 100 && m->ActiveState()->name() == "MOVE"; ++i) Frames(1);
        EXPECT_EQ(m->ActiveState()->name(), "Idle");
        EXPECT_LT((role->transform().position() - cell->transform().position()).magnitude(), 1.0f)
            << cell->name();
    }
    // Without a destination cell the role stays where it stands.
    data->moveToPosition = nullptr;
    Vector3 here = role->transform().position();
    Trigger(*m, "MOVE");
    Frames(3);
    // Exact equality rules out even one small step towards [99, 0, 99] or the previous cell.
    EXPECT_EQ(role->transform().position(), here);
}

TEST_F(FsmActionHelperTest, LookAtsFollowTheShotTargetOrGetNone) {
    auto m = Machine("LOOKTARGET", R"("LOOKTARGET": {"actions": [
                          {"type": "LookAt", "settings": {"target": {"var": "other"}}},
                          {"type": "SmoothLookAt", "settings": {"target": {"var": "other"}}},
                          {"type": "SmoothLookAtDirection", "settings": {"direction": [1, 0, 0]}}
                        ]})",
                     R"({"other": {"type": "sceneObject"}})");
    auto other = engine::GameObject::Create("other");
    // The variable holds a real object, so a null target in the second case must come from the
    // bind and not from an empty variable.
    m->variables().Set("other", ::fsm::SceneRef(other.Get()));
    Frames(1);
    auto& look = At<::fsm::LookAtAction>(*m, "LOOKTARGET", 0);
    auto& smooth = At<::fsm::SmoothLookAtAction>(*m, "LOOKTARGET", 1);
    auto& direction = At<::fsm::SmoothLookAtDirectionAction>(*m, "LOOKTARGET", 2);
    struct Case {
        bool withTarget;
    };
    // The case without a target runs second, so it also shows that binding clears the foe left by
    // the first case.
    for (Case c : {Case{true}, Case{false}}) {
        data->SetShotTarget(c.withTarget ? foe : nullptr);
        data->MoveDir = Vector3(0, 0, -1);
        // This overload returns the number of actions bound; a look-at that is given a null target
        // still counts, hence 3 in both cases.
        EXPECT_EQ(FsmActionHelper::BindState(*m->FindState("LOOKTARGET"), *data), 3);
        ::fsm::SceneRef want = c.withTarget ? ::fsm::SceneRef(&foe->gameObject()) : nullptr;
        EXPECT_EQ(look.aim.target.Get(), want);
        EXPECT_EQ(smooth.aim.target.Get(), want);
        EXPECT_EQ(direction.direction.Get(), Vector3(0, 0, -1));
    }
    // The bound target is the object itself: a look-at follows it as it moves.
    data->SetShotTarget(foe);
    FsmActionHelper::BindState(*m->FindState("LOOKTARGET"), *data);
    foe->transform().set_position(Vector3(10, 0, 0));
    ::fsm::SceneRef turner;
    Quaternion wanted;
    // Resolve yields the wanted rotation without running the action. Applied to +z it gives the
    // facing: about (1, 0, 0) for foe at (10, 0, 0), whereas the position at bind time, (0, 0,
    // 10), would leave x near 0.
    ASSERT_TRUE(look.aim.Resolve(look, turner, wanted));
    Vector3 forward = wanted * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-3);
}

TEST_F(FsmActionHelperTest, ActionsWithoutAnEntryKeepWhatTheDescriptionSet) {
    auto m = Machine("SKILL", R"("SKILL": {"actions": [
                          {"type": "SwitchOfOurOwn", "settings": {"value": {"var": "skill"}}},
                          {"type": "Wait", "settings": {"time": {"var": "t"}}},
                          {"type": "CallMethod1", "settings": {"methodName": "EnterReady"}}]},
                        "Empty": {})",
                     R"({"skill": {"type": "int", "value": 7}, "t": {"type": "float",
                         "value": 2}})");
    Frames(1);
    data->UseSkillId = 102;
    // True although no action changes: this overload tells whether the state exists and has
    // actions, while the one taking a state counts the bound ones, 0 here.
    EXPECT_TRUE(FsmActionHelper::BindState(*m, "SKILL", *data));
    auto& own = At<SwitchOfOurOwn>(*m, "SKILL", 0);
    // The class inherits from IntSwitchAction and still keeps its link, so entries are matched by
    // exact type and not by base class. Its value is the variable's 7, not the 102 in UseSkillId.
    EXPECT_TRUE(own.value.IsLinked());
    EXPECT_EQ(own.value.Get(), 7);
    EXPECT_TRUE(At<::fsm::WaitAction>(*m, "SKILL", 1).time.IsLinked());
    EXPECT_EQ(FsmActionHelper::BindState(*m->FindState("SKILL"), *data), 0);
    // A missing state or one without actions binds nothing.
    EXPECT_FALSE(FsmActionHelper::BindState(*m, "Missing", *data));
    EXPECT_FALSE(FsmActionHelper::BindState(*m, "Empty", *data));
}

}  // namespace
}  // namespace qx::battle::machinetest
