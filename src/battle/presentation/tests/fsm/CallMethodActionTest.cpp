/*
 * Drives the call-method action through small machines described in JSON and checks which
 * registered operation it reaches, how often, with what arguments, and what it logs when it
 * reaches none. The fixture registers Counter's operations by name, and its machines sit on the
 * counter's object with one action in a state that leads back to itself. The first frame enters
 * that state; later an AGAIN event enters it anew at once, with no frame between. The machines of
 * a test share one counter, so tests that loop over cases destroy each machine before the next
 * starts. The last test reaches a real role's operations the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachineTestSupport.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/fsm/QXCallMethodAction.h"
#include "engine/Behaviour.h"
#include "fsm/Operations.h"

namespace qx::battle::machinetest {
namespace {

// A scene behaviour with operations for machines to call.
class Counter : public engine::Behaviour {
  public:
    // Returns the running total, not the sum of one call, so a stored result also tells of the
    // calls before it: 3, then 4 more, gives 7.
    int Add(int n) {
        total += n;
        ++calls;
        return total;
    }
    void Tick() { ++calls; }
    void Take(std::vector<int> values) { taken = std::move(values); }
    int total = 0;
    // Raised by Add and Tick but not by Take, whose effect shows in the taken list instead.
    int calls = 0;
    std::vector<int> taken;
};

class CallMethodActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The action types and the operations have to be registered before a machine is described
        // and run, as both are looked up by name.
        RegisterMachineActions();
        ::fsm::Operations::Register("Counter", "Add", &Counter::Add);
        ::fsm::Operations::Register("Counter", "Tick", &Counter::Tick);
        ::fsm::Operations::Register("Counter", "Take", &Counter::Take);
        go = engine::GameObject::Create("Unit");
        counter = go->AddComponent<Counter>();
        // Drops what the set-up may have logged, so that error counts start from nothing.
        engine::Debug::ClearEntries();
    }
    // A machine whose start state "Call" holds one call-method action.
    engine::Ref<::fsm::Machine> Machine(const std::string& settings,
                                        const std::string& variables = "{}") {
        // The settings and variables are pasted in as they are, so each must be a whole JSON
        // object. The AGAIN transition leads from Call to itself, which lets a test run the action
        // again on the same machine.
        return AddMachine(*go, R"({"name": "M", "variables": )" + variables +
                                   R"(, "states": {"Call": {"actions": [{"type": "CallMethod1",
                                   "settings": )" +
                                   settings + R"(}], "transitions": {"AGAIN": "Call"}}}})");
    }
    QXCallMethodAction& Action(::fsm::Machine& m) {
        // The cast is unchecked: it holds only for a machine that has a Call state with this
        // action first, as Machine() builds it.
        return static_cast<QXCallMethodAction&>(m.FindState("Call")->action(0));
    }
    engine::Ref<engine::GameObject> go;
    engine::Ref<Counter> counter;
};

TEST_F(CallMethodActionTest, CallsOnceAtEntryOrOnEveryFrameWhileTheStateRuns) {
    struct Case {
        bool everyFrame;
        int calls;  // after the entry frame and three more
    };
    for (Case c : {Case{false, 1}, Case{true, 4}}) {
        counter->calls = 0;
        auto m = Machine(std::string(R"({"methodName": "Tick", "everyFrame": )") +
                         (c.everyFrame ? "true" : "false") + "}");
        // The first of the four frames enters the state and makes the first call, so an
        // every-frame action makes 1 + 3 = 4 calls.
        Frames(4);
        EXPECT_EQ(counter->calls, c.calls) << "everyFrame " << c.everyFrame;
        // Four calls still need one lookup: the operation found at entry is kept.
        EXPECT_EQ(Action(*m).resolutions(), 1);
        // The machine must go before the next case, or its calls would be counted on the same
        // counter.
        engine::DestroyImmediate(m);
        Frames(1);
    }
}

TEST_F(CallMethodActionTest, ArgumentsComeFromVariablesAndTheResultIsStored) {
    auto m = Machine(R"({"methodName": "Add", "parameters": [{"value": {"var": "n"}}],
                         "storeResult": {"var": "sum"}})",
                     R"({"n": {"type": "int", "value": 3}, "sum": {"type": "int", "value": 0}})");
    Frames(1);
    EXPECT_EQ(m->variables().Get<int>("sum"), 3);
    m->variables().Set("n", 4);
    // The event runs the action before it returns, so the new sum can be read without a frame: 3 +
    // 4 = 7.
    m->SendEvent("AGAIN");
    EXPECT_EQ(m->variables().Get<int>("sum"), 7);
    EXPECT_EQ(Action(*m).resolutions(), 1);  // same object and name: the operation is kept
}

TEST_F(CallMethodActionTest, ANameOrArgumentListNotRegisteredIsRefusedAndLogged) {
    struct Case {
        const char* settings;
        const char* name;
    };
    for (Case c : {Case{R"({"methodName": "Nope"})", "Nope"},
                   // Registered, but for an int: a float argument does not reach it.
                   Case{R"({"methodName": "Add", "parameters": [{"value": {"type": "float",
                         "value": 1.5}}]})",
                        "Add"},
                   // A name that exists in C++ but was never registered.
                   Case{R"({"methodName": "Destroy"})", "Destroy"}}) {
        // Each case counts its own errors from zero.
        engine::Debug::ClearEntries();
        auto m = Machine(c.settings);
        Frames(2);
        auto errors = engine::Debug::Messages(engine::LogType::Error);
        // Two frames give one error: a refused call is not tried again while the state stays
        // active. The assert also guards the read of the first entry below.
        ASSERT_EQ(errors.size(), 1u) << c.settings;
        EXPECT_NE(errors[0].find(std::string("Invalid Method Name or Parameters: ") + c.name),
                  std::string::npos);
        EXPECT_EQ(counter->calls, 0);
        EXPECT_TRUE(Action(*m).IsFinished());
        // The next entry tries again, and is refused again.
        m->SendEvent("AGAIN");
        EXPECT_EQ(Errors(), 2);
        engine::DestroyImmediate(m);
        Frames(1);
    }
}

TEST_F(CallMethodActionTest, ANewMethodNameIsResolvedOnTheNextCall) {
    auto m = Machine(R"({"methodName": {"var": "method"}})",
                     R"({"method": {"type": "string", "value": "Tick"}})");
    Frames(1);
    EXPECT_EQ(counter->calls, 1);
    m->SendEvent("AGAIN");
    // The second call used the same name, so the lookup count stays at 1.
    EXPECT_EQ(Action(*m).resolutions(), 1);
    m->variables().Set("method", std::string("Nope"));
    m->SendEvent("AGAIN");
    // A lookup that finds nothing counts as well, and logs the one error.
    EXPECT_EQ(Action(*m).resolutions(), 2);
    EXPECT_EQ(Errors(), 1);
    m->variables().Set("method", std::string("Tick"));
    m->SendEvent("AGAIN");
    // Going back to Tick takes a third lookup, since the refused name came between.
    EXPECT_EQ(Action(*m).resolutions(), 3);
    // Entry, the first AGAIN and the last one called Tick; the refused call added nothing.
    EXPECT_EQ(counter->calls, 3);
}

TEST_F(CallMethodActionTest, AnArrayArgumentBecomesAnArrayOfTheParameterKind) {
    // The variable holds floats while Take wants ints, so the elements are converted one by one
    // before the call.
    auto m = Machine(R"({"methodName": "Take", "parameters": [{"value": {"var": "values"}}]})",
                     R"({"values": {"type": "array", "element": "float", "value": [1, 2, 5]}})");
    Frames(1);
    EXPECT_EQ(counter->taken, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(CallMethodActionTest, TheExtraStoreChangesNothing) {
    auto m = Machine(R"({"methodName": "Add", "parameters": [{"value": {"type": "int",
                         "value": 2}}], "dynamicStoreValue": {"var": "extra"},
                         "storeResult": {"var": "sum"}})",
                     R"({"extra": {"type": "int", "value": 9}, "sum": {"type": "int"}})");
    Frames(1);
    // The result goes to storeResult alone, and extra keeps its 9.
    EXPECT_EQ(m->variables().Get<int>("sum"), 2);
    EXPECT_EQ(m->variables().Get<int>("extra"), 9);
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(CallMethodActionTest, TheBehaviourComesFromAVariableAndAGoneOneFinishesQuietly) {
    auto other = engine::GameObject::Create("Other");
    auto theirs = other->AddComponent<Counter>();
    auto m = Machine(R"({"behaviour": {"var": "who"}, "methodName": "Tick"})",
                     R"({"who": {"type": "sceneObject"}})");
    // Set before the first frame, because the state is entered in that frame and reads the
    // variable then.
    m->variables().Set("who", ::fsm::SceneRef(other.Get()));
    Frames(1);
    EXPECT_EQ(theirs->calls, 1);
    // The machine's own object has a Counter too, but the behaviour named by the variable takes
    // its place.
    EXPECT_EQ(counter->calls, 0);
    engine::DestroyImmediate(other);
    Frames(1);
    // The variable still refers to the destroyed object here: the action ends without a call and
    // without an error.
    m->SendEvent("AGAIN");
    EXPECT_TRUE(Action(*m).IsFinished());
    EXPECT_EQ(Errors(), 0);
}

// What a description check reports: the resolution error, or the store that cannot take the
// operation's result; nothing for a description that can run.
TEST_F(CallMethodActionTest, TheDescriptionCheckNamesWhatStandsInTheWay) {
    // Taken from the kind itself, so the expected message follows however the kind spells its
    // name.
    const std::string intKind = ::fsm::ArgKind{::fsm::VarType::Int}.ToString();
    struct Case {
        const char* settings;
        std::string expected;
    };
    // An empty text means that nothing stands in the way. Add returns an int, so it fits sum but
    // not the float ratio, and Tick returns nothing, so any store is one too many.
    const Case cases[] = {
        {R"({"methodName": "Tick"})", ""},
        {R"({"methodName": "Add", "parameters": [{"value": {"type": "int", "value": 1}}],
             "storeResult": {"var": "sum"}})",
         ""},
        {R"({"methodName": "Add", "parameters": [{"value": {"type": "int", "value": 1}}],
             "storeResult": {"var": "ratio"}})",
         "Store Result is of the wrong type.\nIt should be of type: " + intKind},
        {R"({"methodName": "Tick", "storeResult": {"var": "sum"}})",
         "Method does not have return.\nSpecify 'none' in Store Result."},
        {R"({"methodName": "Nope"})", "Invalid Method Name or Parameters: Nope\n"},
    };
    for (const Case& c : cases) {
        auto m = Machine(c.settings, R"({"sum": {"type": "int"}, "ratio": {"type": "float"}})");
        EXPECT_EQ(Action(*m).ErrorCheck(), c.expected) << c.settings;
        engine::DestroyImmediate(m);
        Frames(1);
    }
    EXPECT_EQ(counter->calls, 0);  // checking calls nothing
}

// The role's own operations, on a real role: the skill hook and the per-frame update.
TEST_F(CallMethodActionTest, AMachineReachesTheRoleOperationsByName) {
    auto role = MakeRole("general");
    auto m = AddMachine(role->gameObject(), R"({"name": "General", "start": "Idle",
        "variables": {"skill": {"type": "int", "value": 102}, "dt": {"type": "float", "value": 0.1}},
        "states": {
          "Idle": {"actions": [{"type": "CallMethod1", "settings": {"methodName": "OnUpdate",
                   "parameters": [{"value": {"var": "dt"}}], "everyFrame": true}}],
                   "transitions": {"SKILL": "Skill"}},
          "Skill": {"actions": [{"type": "CallMethod1", "settings": {"methodName": "UseSkill",
                   "parameters": [{"value": {"var": "skill"}}]}}]}}})");
    // Gives the role a way to go; the steps along it come from the Idle state's OnUpdate calls.
    role->Move(engine::Vector3(10, 0, 0), nullptr, false, false, true, QXFMotionState::Run, 5.0f,
               0.1f);
    Frames(6);
    float x = role->transform().position().x;
    EXPECT_GT(x, 0.0f);  // only the machine's calls step the role
    m->SendEvent("SKILL");
    // Read straight after the event, with no frame between: entering Skill has already called
    // UseSkill with the variable's 102.
    EXPECT_EQ(role->Data()->UseSkillId, 102);
    Frames(3);
    EXPECT_EQ(role->transform().position().x, x);  // out of Idle, nothing steps it
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace qx::battle::machinetest
