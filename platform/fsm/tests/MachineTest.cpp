/*
 * Drives machines frame by frame and compares the calls their Probe actions record with the exact
 * order expected. A test builds a description, adds it to a game object, runs frames or sends
 * events, and then takes the recorded calls. TakeCalls also empties that shared list, so each
 * comparison covers just what happened since the previous take. Further tests cover variables, the
 * event queue, stopping, errors inside actions and the registry of action types.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Probe.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "fsm/Machine.h"
#include "fsm/StockActions.h"

using fsm::Builder;
using fsm::Json;
using fsmtest::Frames;
using fsmtest::TakeCalls;
using Calls = std::vector<std::string>;

namespace {

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fsmtest::RegisterProbe();
        go = engine::GameObject::Create("Role");
    }
    // The machine goes on the shared object `go`, so several calls in one test put several
    // machines on it. Emptying the list also drops calls from the check made while the description
    // was built.
    engine::Ref<fsm::Machine> Make(std::shared_ptr<const fsm::Description> d) {
        auto m = fsm::Machine::Add(*go, std::move(d));
        TakeCalls();  // the Reset calls of construction
        return m;
    }
    // Builds Probe settings. As the tests below show, `frames` 0 finishes at entry, a positive
    // number finishes in that update, and -1 keeps the action running. `extra` is applied last, so
    // a key it shares with the first two wins.
    static Json P(std::string tag, int frames, Json extra = Json::object()) {
        Json s = {{"tag", tag}, {"frames", frames}};
        for (auto& [k, v] : extra.items()) s[k] = v;
        return s;
    }
    engine::Ref<engine::GameObject> go;
};

TEST_F(MachineTest, ActionsAreMadeWithResetBeforeTheirSettings) {
    // Adds the machine directly, because Make would throw away the Reset calls this test is about.
    fsm::Machine::Add(*go, Builder("M").State("A").Action("Probe", P("a", 0)).Build());
    // Made once by the check of the description and once by the machine; the default tag shows
    // that Reset ran before the settings were applied.
    EXPECT_EQ(TakeCalls(), (Calls{"probe.Reset", "probe.Reset"}));
}

TEST_F(MachineTest, StartStateIsEnteredAtTheFirstFrameAndUpdatedFromTheNext) {
    auto m = Make(Builder("M")
                      .State("A")
                      .Action("Probe", P("a1", 0))
                      .Action("Probe", P("a2", 2))
                      .Transition("FINISHED", "B")
                      .State("B")
                      .Action("Probe", P("b", -1))
                      .Build());
    // Adding a machine does not enter its start state, so until the first frame there is no active
    // name.
    EXPECT_EQ(m->ActiveStateName(), "");
    Frames(1);
    EXPECT_EQ(m->ActiveStateName(), "A");
    EXPECT_EQ(TakeCalls(), (Calls{"a1.OnEnter", "a2.OnEnter"}));
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"a2.OnUpdate"}));  // a1 finished at entry: never updated
    Frames(1);
    // The last action finishing sends FINISHED: the state is left in the same frame and the
    // next one entered, without an update of its own in that frame.
    EXPECT_EQ(TakeCalls(), (Calls{"a2.OnUpdate", "a1.OnExit", "a2.OnExit", "b.OnEnter"}));
    EXPECT_EQ(m->ActiveStateName(), "B");
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"b.OnUpdate"}));
}

TEST_F(MachineTest, EventsFollowStateTransitionsFirstThenGlobalOnes) {
    auto m = Make(Builder("M")
                      .State("Idle")
                      .Action("Probe", P("idle", -1))
                      .Transition("GO", "Run")
                      .State("Run")
                      .Action("Probe", P("run", -1))
                      .Transition("SKILL", "Idle")
                      .State("Skill")
                      .Action("Probe", P("skill", -1))
                      .Global("SKILL", "Skill")
                      .Global("GO", "Skill")
                      .Build());
    Frames(1);
    // Removes idle.OnEnter, so the list checked at the end begins with the first transition.
    TakeCalls();
    struct Case {
        const char* event;
        const char* state;
    };
    // GO from Idle is Idle's own (before the global GO); SKILL from Run is Run's own; SKILL
    // from Idle is the global one; an unknown event changes nothing.
    for (Case c : {Case{"GO", "Run"}, Case{"SKILL", "Idle"}, Case{"SKILL", "Skill"},
                   Case{"NOPE", "Skill"}, Case{"SKILL", "Skill"}}) {
        // The result is true for NOPE too: it says that the machine took the event, not that a
        // transition followed.
        EXPECT_TRUE(m->SendEvent(c.event));
        EXPECT_EQ(m->ActiveStateName(), c.state) << c.event;
    }
    // A global transition into the active state enters it again.
    EXPECT_EQ(TakeCalls(),
              (Calls{"idle.OnExit", "run.OnEnter", "run.OnExit", "idle.OnEnter", "idle.OnExit",
                     "skill.OnEnter", "skill.OnExit", "skill.OnEnter"}));
}

TEST_F(MachineTest, AnEventSentAtEntryLeavesTheStateBeforeItsLaterActions) {
    auto m = Make(Builder("M")
                      .State("A")
                      .Action("Probe", P("a1", -1, {{"onEnter", "NEXT"}}))
                      .Action("Probe", P("a2", -1))
                      .Transition("NEXT", "B")
                      .State("B")
                      .Action("Probe", P("b", -1))
                      .Build());
    Frames(1);
    // a2 appears nowhere: the state was left before its entry, and an action that was not entered
    // gets no exit call.
    EXPECT_EQ(TakeCalls(), (Calls{"a1.OnEnter", "a1.OnExit", "b.OnEnter"}));
    EXPECT_EQ(m->ActiveStateName(), "B");
}

TEST_F(MachineTest, AStateWithoutActionsFinishesAtOnce) {
    auto m = Make(Builder("M")
                      .State("Empty")
                      .Transition("FINISHED", "B")
                      .State("B")
                      .Action("Probe", P("b", -1))
                      .Build());
    // One frame covers entering Empty, its FINISHED and the entry into B.
    Frames(1);
    EXPECT_EQ(m->ActiveStateName(), "B");
}

TEST_F(MachineTest, ABurstOfTransitionsIsCutOffWithALoggedError) {
    // With no actions, Loop finishes as soon as it is entered, and FINISHED leads straight back
    // into it, so the transitions would go on without end.
    auto m = Make(Builder("M").State("Loop").Transition("FINISHED", "Loop").Build());
    engine::Debug::ClearEntries();
    Frames(1);  // must return
    EXPECT_EQ(m->ActiveStateName(), "Loop");
    auto errors = engine::Debug::Messages(engine::LogType::Error);
    // The whole burst logs one error, not one per transition.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("more than 64 transitions"), std::string::npos) << errors[0];
    // The machine rests in that state; an event later starts a new burst.
    EXPECT_TRUE(m->SendEvent("FINISHED"));
    // The count of transitions starts afresh with each burst, so this one runs to the limit too
    // and adds a second error.
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Error).size(), 2u);
}

TEST_F(MachineTest, AnEventBeforeTheFirstFrameStartsTheMachineFirst) {
    auto m = Make(Builder("M")
                      .State("A")
                      .Action("Probe", P("a", -1))
                      .Transition("GO", "B")
                      .State("B")
                      .Action("Probe", P("b", -1))
                      .Build());
    // No frame has run yet. SendEvent enters A itself and then follows GO, as the calls below
    // show; otherwise there would be no active state to leave.
    EXPECT_TRUE(m->SendEvent("GO"));
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnEnter", "a.OnExit", "b.OnEnter"}));
    Frames(1);  // no second start
    EXPECT_EQ(m->ActiveStateName(), "B");
    EXPECT_EQ(TakeCalls(), (Calls{"b.OnUpdate"}));
}

TEST_F(MachineTest, DisabledOrInactiveMachinesRefuseEvents) {
    auto m = Make(Builder("M")
                      .State("A")
                      .Transition("GO", "B")
                      .Action("Probe", P("a", -1))
                      .State("B")
                      .Build());
    Frames(1);
    m->set_enabled(false);
    // GO would lead to B if it were accepted, so the state name checked later shows that neither
    // refused event was kept for afterwards.
    EXPECT_FALSE(m->SendEvent("GO"));
    m->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(m->SendEvent("GO"));
    go->SetActive(true);
    EXPECT_EQ(m->ActiveStateName(), "A");
    Frames(1);
    // There is no exit and no second entry between these calls, so switching the component or its
    // object off and on does not restart the machine.
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnEnter", "a.OnUpdate"}));  // kept its state while off
}

TEST_F(MachineTest, MachinesOnOneObjectAreFoundByName) {
    auto body = Make(Builder("Body").State("A").Action("Probe", P("body", -1)).Build());
    auto gun = Make(Builder("Gun").State("A").Action("Probe", P("gun", -1)).Build());
    EXPECT_EQ(fsm::FindMachine(*go, "Gun"), gun);
    EXPECT_EQ(fsm::FindMachine(*go, "Body"), body);
    // Without a name the machine added first is returned.
    EXPECT_EQ(fsm::FindMachine(*go), body);
    EXPECT_FALSE(fsm::FindMachine(*go, "Tail"));
    Frames(1);
    // Machines on one object start in the order they were added.
    EXPECT_EQ(TakeCalls(), (Calls{"body.OnEnter", "gun.OnEnter"}));
}

TEST_F(MachineTest, TheQueueSendsOneEventPerCallInOrderAndSkipsGoneMachines) {
    auto d = Builder("M")
                 .State("A")
                 .Action("Probe", P("a", -1))
                 .Transition("B", "B")
                 .State("B")
                 .Action("Probe", P("b", -1))
                 .Transition("A", "A")
                 .Build();
    // Both machines and the one to be destroyed share a single description; each still has its own
    // active state.
    auto m1 = Make(d);
    auto other = engine::GameObject::Create("Other");
    auto m2 = fsm::Machine::Add(*other, d);
    auto gone = engine::GameObject::Create("Gone");
    auto m3 = fsm::Machine::Add(*gone, d);
    Frames(1);
    TakeCalls();
    fsm::EventQueue queue;
    queue.Push(m1, "B");
    queue.Push(m3, "B");
    queue.Push(m2, "B");
    queue.Push(m1, "A");
    // Destroyed after its event was queued, so the queue now holds an entry whose machine is gone.
    engine::DestroyImmediate(engine::Ref<engine::Object>(gone));
    std::vector<std::string> states;
    int frame = 0;
    auto hook = engine::Loop::AddHook(engine::FramePoint::Update, [&] {
        // Sends first and records afterwards, so each text shows the states after that frame's
        // event.
        queue.SendNext();
        states.push_back(std::to_string(++frame) + ":" + m1->ActiveStateName() +
                         m2->ActiveStateName());
    });
    Frames(4);
    // The hook captures local variables by reference, so it must be gone before they go out of
    // scope.
    engine::Loop::RemoveHook(hook);
    // Frame 1 moves m1 to B. Frame 2 skips the entry of the destroyed machine and moves m2 in the
    // same call, so a dead entry costs no frame. Frame 3 returns m1 to A, and frame 4 finds the
    // queue empty and changes nothing.
    EXPECT_EQ(states, (Calls{"1:BA", "2:BB", "3:AB", "4:AB"}));
    EXPECT_TRUE(queue.empty());
}

TEST_F(MachineTest, LinkedSettingsReadAndWriteTheVariableUntilAConstantReplacesThem) {
    auto m = Make(Builder("M")
                      .Variable("label", std::string("first"))
                      .State("A")
                      .Action("Probe", {{"tag", fsm::Link("label")}, {"frames", -1}})
                      .Transition("AGAIN", "A")
                      .Build());
    // Refers to the machine's own action, so changes made through it take effect in the running
    // state.
    auto& probe = static_cast<fsmtest::Probe&>(m->FindState("A")->action(0));
    Frames(1);
    ASSERT_TRUE(m->variables().Set("label", std::string("second")));
    m->SendEvent("AGAIN");
    probe.tag.Set("third");  // through the link
    EXPECT_EQ(m->variables().Get<std::string>("label"), "third");
    // Cuts the link: the tag is now the action's own and the variable stays at "third".
    probe.tag.SetConstant("own");
    m->SendEvent("AGAIN");
    EXPECT_EQ(m->variables().Get<std::string>("label"), "third");
    // The tag is read at each call. The exit after the variable changed is therefore already
    // recorded as "second", and "third" does not show up because the constant replaced it before
    // the next event.
    EXPECT_EQ(TakeCalls(), (Calls{"first.OnEnter", "second.OnExit", "second.OnEnter", "own.OnExit",
                                  "own.OnEnter"}));
}

TEST_F(MachineTest, VariablesKeepTheirKind) {
    auto m = Make(Builder("M")
                      .Variable("n", 3)
                      .Variable("speed", 1.5f)
                      .Variable("dir", engine::Vector3(1, 0, 0))
                      .Variable("ids", fsm::Array{fsm::VarType::Int, {1, 2}})
                      .State("A")
                      .Build());
    // No frame is run in this test; variables can be used as soon as the machine is added.
    auto& vars = m->variables();
    EXPECT_TRUE(vars.Set("n", 2.9f));  // a float fits an int variable, truncated
    EXPECT_EQ(vars.Get<int>("n"), 2);
    // A plain cast of NaN or infinity to int is undefined in C++, so the conversion has to handle
    // them: NaN becomes 0 and positive infinity the largest int.
    EXPECT_TRUE(vars.Set("n", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(vars.Get<int>("n"), 0);
    EXPECT_TRUE(vars.Set("n", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(vars.Get<int>("n"), std::numeric_limits<int>::max());
    EXPECT_FALSE(vars.Set("n", std::string("4")));
    EXPECT_FALSE(vars.Set("dir", 1.0f));
    EXPECT_FALSE(vars.Set("missing", 1));
    EXPECT_TRUE(vars.Set("ids", std::vector<float>{7.5f}));  // elements convert one by one
    EXPECT_EQ(vars.Get<std::vector<int>>("ids"), std::vector<int>{7});
    EXPECT_FALSE(vars.Set("ids", std::vector<std::string>{"x"}));
    // The refused write leaves the earlier {7} in place, because items are converted into a
    // separate array first.
    EXPECT_EQ(vars.Get<std::vector<int>>("ids"), std::vector<int>{7});
}

TEST_F(MachineTest, StopAndResetLeavesTheStateAndStartsOverWhenEnabled) {
    auto m = Make(Builder("M")
                      .Variable("label", std::string("start"))
                      .State("A")
                      .Action("Probe", {{"tag", fsm::Link("label")}, {"frames", -1}})
                      .Transition("GO", "B")
                      .State("B")
                      .Action("Probe", P("b", -1))
                      .Build());
    Frames(1);
    m->variables().Set("label", std::string("changed"));
    // Changes the live action and not the description, so the reset has to undo it.
    static_cast<fsmtest::Probe&>(m->FindState("B")->action(0)).tag.SetConstant("bound");
    m->SendEvent("GO");
    TakeCalls();
    // B is active with its tag set to "bound", which is why the exit carries that name.
    m->StopAndReset();
    EXPECT_EQ(TakeCalls(), (Calls{"bound.OnExit"}));
    EXPECT_FALSE(m->enabled());
    EXPECT_FALSE(m->IsRunning());
    EXPECT_FALSE(m->SendEvent("GO"));
    Frames(2);
    // No Reset shows up while the machine is stopped; the new actions are made after it is enabled
    // again.
    EXPECT_TRUE(TakeCalls().empty());
    m->set_enabled(true);
    Frames(1);
    // Fresh actions (Reset, settings of the description) and the initial variables.
    EXPECT_EQ(TakeCalls(), (Calls{"probe.Reset", "probe.Reset", "start.OnEnter"}));
    EXPECT_EQ(m->ActiveStateName(), "A");
    m->SendEvent("GO");
    // The tag is "b" again, so the constant set on the old action went away with it.
    EXPECT_EQ(TakeCalls(), (Calls{"start.OnExit", "b.OnEnter"}));
}

TEST_F(MachineTest, StopAndResetFromInsideAnActionStopsTheRestOfTheState) {
    struct Stopper : fsm::Action {
        // Resets the machine while it is still entering this very state, so the entry has to
        // notice and stop.
        void OnEnter() override { machine().StopAndReset(); }
    };
    auto m = Make(Builder("M").State("A").Add<Stopper>().Action("Probe", P("after", -1)).Build());
    Frames(1);
    // If the entry carried on, "after.OnEnter" would be recorded here.
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(m->enabled());
}

TEST_F(MachineTest, AThrowingActionIsLoggedAndCountsAsFinished) {
    struct Thrower : fsm::Action {
        // Leaves OnEnter by an exception, so the action has no chance to finish by itself. If it
        // did not count as finished, FINISHED would not be sent and A would stay active.
        void OnEnter() override { throw std::runtime_error("broken action"); }
    };
    auto m = Make(Builder("M")
                      .State("A")
                      .Add<Thrower>()
                      .Action("Probe", P("a", 1))
                      .Transition("FINISHED", "B")
                      .State("B")
                      .Build());
    engine::Debug::ClearEntries();
    // The first frame logs the exception and still enters the second action. The second frame
    // updates that action, which finishes it and with it the state.
    Frames(2);
    EXPECT_EQ(m->ActiveStateName(), "B");
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnEnter", "a.OnUpdate", "a.OnExit"}));
    ASSERT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 1u);
}

TEST_F(MachineTest, DestroyingTheObjectExitsTheActiveState) {
    // The returned reference is dropped; the game object keeps the machine alive.
    Make(Builder("M").State("A").Action("Probe", P("a", -1)).Build());
    Frames(1);
    TakeCalls();
    engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    // The exit call arrives during the destruction itself, without another frame.
    EXPECT_EQ(TakeCalls(), (Calls{"a.OnExit"}));
}

TEST_F(MachineTest, TheTypeRegistryRefusesATakenNameAndUnknownNames) {
    struct Other : fsm::Action {};
    // SetUp has registered Probe already. Repeating the same type under the same name is allowed,
    // which lets SetUp run before each test.
    EXPECT_NO_THROW(fsm::ActionTypes::Register<fsmtest::Probe>("Probe"));
    EXPECT_THROW(fsm::ActionTypes::Register<Other>("Probe"), qx::InvalidOperationException);
    // The name belongs to a stock action that this test did not register, so stock types occupy
    // their names as well.
    EXPECT_THROW(fsm::ActionTypes::Register<Other>("MoveTowards"), qx::InvalidOperationException);
    EXPECT_EQ(fsm::ActionTypes::Create("Nope"), nullptr);
    auto made = fsm::ActionTypes::Create("MoveTowards");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeName(), "MoveTowards");
    // Checks the real type of the object, which the name alone does not prove.
    EXPECT_NE(dynamic_cast<fsm::MoveTowardsAction*>(made.get()), nullptr);
    auto names = fsm::ActionTypes::Names();
    for (const char* stock : {"Wait", "SendEvent", "SetInt", "IntSwitch", "RotationLerp", "LookAt",
                              "SmoothLookAt", "SmoothLookAtDirection", "PlayAnimation"})
        EXPECT_NE(std::find(names.begin(), names.end(), stock), names.end()) << stock;
}

}  // namespace
