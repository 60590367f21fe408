/*
 * Checks how JSON text becomes a machine description, and how faults in it are reported. Valid
 * descriptions are parsed, added to a game object as a machine and driven by frames and events,
 * while Probe actions record their calls in a shared list that TakeCalls empties. Faulty ones must
 * throw DescriptionError with the source name and the path of the offending member. The remaining
 * tests bring descriptions in by other routes: the builder, a folder of files and the example in
 * the manual. Action types have to be registered before a description that names them is parsed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Probe.h"
#include "engine/GameObject.h"
#include "fsm/Description.h"
#include "fsm/Machine.h"
#include "testing/TempDir.h"

using fsm::Description;
using fsm::DescriptionError;

namespace {

// Used by the parse, round-trip and folder tests, so an edit here can change what they expect. It
// leaves out optional parts on purpose of coverage: `targets` has no value, and Dead has neither
// actions nor transitions.
const char* kGeneral = R"({
  "name": "General",
  "start": "Idle",
  "variables": {
    "label": {"type": "string", "value": "idle"},
    "speed": {"type": "float", "value": 2},
    "targets": {"type": "array", "element": "sceneObject"},
    "path": {"type": "array", "element": "vector3", "value": [[0, 0, 1], [2, 0, 3]]},
    "turn": {"type": "quaternion", "value": [0, 0, 0, 1]}
  },
  "globalTransitions": {"DEATH": "Dead"},
  "states": {
    "Idle": {
      "actions": [{"type": "Probe", "settings": {"tag": {"var": "label"}}}],
      "transitions": {"MOVE": "Move"}
    },
    "Move": {
      "actions": [{"type": "Probe", "settings": {"tag": "move", "frames": 2}}],
      "transitions": {"FINISHED": "Idle"}
    },
    "Dead": {}
  }
})";

class DescriptionTest : public ::testing::Test {
  protected:
    // Parsing looks action types up by name, so Probe has to be known before a test body parses
    // anything that uses it.
    void SetUp() override { fsmtest::RegisterProbe(); }
};

// Arguments of any kind, a result store and an array, as a call by name needs them.
class Args : public fsm::Action {
  public:
    struct Param {
        fsm::AnySetting value;
    };
    std::vector<Param> params;
    fsm::AnySetting store;
    // The declared element kind matches the int array `targets` that ArgsMachine links to this
    // setting.
    fsm::ArraySetting list{fsm::VarType::Int};
    void VisitSettings(fsm::SettingVisitor& v) override {
        // Each entry is visited under the list's name and its index, which is where paths such as
        // /parameters/0/value in the expected messages come from.
        v.List("parameters", params,
               [](fsm::SettingVisitor& e, Param& p) { e.Field("value", p.value); });
        v.Field("store", store);
        v.Field("list", list);
    }
};

// Splices `params` into the text unquoted, so it must itself be a JSON array. The variables cover
// the cases the callers need: a float to convert, an int to store into, a string that does not fit
// an int, and an int array.
std::string ArgsMachine(const std::string& params) {
    return R"({"name": "M", "variables": {"speed": {"type": "float", "value": 2.5},
      "out": {"type": "int"}, "name": {"type": "string"},
      "targets": {"type": "array", "element": "int", "value": [4]}},
      "states": {"A": {"actions": [{"type": "Args", "settings": {"parameters": )" +
           params + R"(, "store": {"var": "out"}, "list": {"var": "targets"}}}]}}})";
}

TEST_F(DescriptionTest, SettingsOfAnyKindStateTheirKindOrTakeTheVariables) {
    // Has to come before the Parse below, which would otherwise reject "Args" as an unknown action
    // type.
    fsm::ActionTypes::Register<Args>("Args");
    auto d = Description::Parse(ArgsMachine(R"([{"value": {"type": "int", "value": 3}},
        {"value": {"var": "speed"}}, {"value": {"type": "int", "var": "speed"}},
        {"value": {"type": "array", "element": "vector3", "value": [[1, 2, 3]]}}, {"value": null}])"),
                                "M.json");
    auto go = engine::GameObject::Create("Role");
    auto m = fsm::Machine::Add(*go, d);
    // The cast holds because the first action of state A is declared with the type "Args".
    auto& args = static_cast<Args&>(m->FindState("A")->action(0));
    ASSERT_EQ(args.params.size(), 5u);
    EXPECT_EQ(args.params[0].value.CurrentValue(), fsm::Value(3));
    // A link without a stated type takes the kind of its variable, here float.
    EXPECT_EQ(args.params[1].value.kind(), fsm::VarType::Float);
    EXPECT_EQ(args.params[1].value.CurrentValue(), fsm::Value(2.5f));
    // The link states int while `speed` is a float of 2.5, so reading through it converts and
    // truncates to 2.
    EXPECT_EQ(args.params[2].value.CurrentValue(), fsm::Value(2));  // declared int
    EXPECT_EQ(args.params[3].value.CurrentValue(),
              fsm::Value(fsm::Array{fsm::VarType::Vector3, {engine::Vector3(1, 2, 3)}}));
    // A JSON null is accepted and leaves the setting with neither a value nor a kind.
    EXPECT_TRUE(args.params[4].value.IsNone());
    EXPECT_FALSE(args.params[4].value.HasKind());
    // The store goes through the link to the int variable `out`, so 7.9 arrives as 7. The string
    // further down has no int form and is refused.
    EXPECT_TRUE(args.store.Store(fsm::Value(7.9f)));
    EXPECT_EQ(m->variables().Get<int>("out"), 7);
    EXPECT_FALSE(args.store.Store(fsm::Value(std::string("x"))));
    // An array store may change the element kind of its variable.
    args.list.StoreArray(fsm::Array{fsm::VarType::SceneObject, {fsm::SceneRef(go)}});
    // `targets` was declared as an int array. SetValue would have converted the items to int or
    // failed, whereas this store replaces the element kind together with the items.
    EXPECT_EQ(m->variables().Find("targets")->element, fsm::VarType::SceneObject);
    EXPECT_EQ(m->variables().Get<std::vector<fsm::SceneRef>>("targets"),
              std::vector<fsm::SceneRef>{fsm::SceneRef(go)});

    struct Case {
        const char* params;
        const char* message;
    };
    // Messages hold just the part after the action's settings path, which is the same for each
    // case and is put in front in the loop. A fault in a member names that member, as in
    // /value/element, while a fault in the setting as a whole stops at /value.
    const Case faults[] = {
        {R"([{"value": 3}])",
         "/parameters/0/value: expected {\"type\": ..., \"value\": ...} or {\"var\": ...}"},
        {R"([{"value": {"value": 3}}])", "/parameters/0/value: a constant needs its \"type\""},
        {R"([{"value": {"type": "int"}}])",
         "/parameters/0/value/value: a constant needs its value"},
        {R"([{"value": {"type": "int", "var": "name"}}])",
         "/parameters/0/value: variable 'name' is string, the setting takes int"},
        {R"([{"value": {"type": "array", "value": []}}])",
         "/parameters/0/value/element: an array needs its element kind"},
        {R"([{"value": {"var": "speed", "value": 1}}])",
         "/parameters/0/value/value: a link has no value"},
        {R"([{"value": {"type": "int", "value": 1}, "extra": 1}])",
         "/parameters/0/extra: unknown setting of Args"},
    };
    for (const Case& c : faults) {
        try {
            Description::Parse(ArgsMachine(c.params), "M.json");
            // Reached when Parse returns normally, which means the faulty text was accepted.
            ADD_FAILURE() << "accepted: " << c.params;
        } catch (const DescriptionError& e) {
            std::string want = std::string("M.json: /states/A/actions/0/settings") + c.message;
            // The whole text is compared, so changing the wording of a message breaks this test as
            // well.
            EXPECT_EQ(e.what(), want);
        }
    }
}

TEST_F(DescriptionTest, AFileDescribesStatesActionsTransitionsAndVariables) {
    auto d = Description::Parse(kGeneral, "General.json");
    auto go = engine::GameObject::Create("Role");
    auto m = fsm::Machine::Add(*go, d);
    EXPECT_EQ(m->machineName(), "General");
    EXPECT_EQ(m->variables().Get<float>("speed"), 2.0f);
    EXPECT_EQ(m->variables().Get<std::vector<engine::Vector3>>("path"),
              (std::vector<engine::Vector3>{{0, 0, 1}, {2, 0, 3}}));
    // The element kind is known even though the description gives this array no value.
    EXPECT_EQ(m->variables().Find("targets")->element, fsm::VarType::SceneObject);
    // Drops the calls recorded while the description was checked and the machine built, so the
    // list below starts with the first entry.
    fsmtest::TakeCalls();
    fsmtest::Frames(1);
    m->SendEvent("MOVE");
    // The Probe in Move has `frames` 2: the first update leaves it running, the second finishes
    // it. FINISHED then leads back to Idle within that same frame.
    fsmtest::Frames(2);
    // Dead is reached by the global transition, as Idle has none of its own for DEATH. With no
    // actions in Dead, the trace ends at idle.OnExit.
    m->SendEvent("DEATH");
    EXPECT_EQ(m->ActiveStateName(), "Dead");
    EXPECT_EQ(
        fsmtest::TakeCalls(),
        (std::vector<std::string>{"idle.OnEnter", "idle.OnExit", "move.OnEnter", "move.OnUpdate",
                                  "move.OnUpdate", "move.OnExit", "idle.OnEnter", "idle.OnExit"}));
}

TEST_F(DescriptionTest, TheJsonFormRoundTrips) {
    auto d = Description::Parse(kGeneral, "General.json");
    // The written form is parsed again and compared with itself, not with the text of kGeneral, so
    // the writer need not reproduce the input's layout.
    auto again = Description::FromJson(d->ToJson(), "again");
    EXPECT_EQ(again->ToJson(), d->ToJson());
    // A linked setting must be written as its link; writing the current value "idle" would lose
    // the connection to the variable.
    EXPECT_EQ(d->ToJson()["states"]["Idle"]["actions"][0]["settings"]["tag"]["var"], "label");
}

TEST_F(DescriptionTest, FaultsNameTheFileAndThePath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Ordered roughly from the whole text down to single values. The first text lacks a closing
    // brace. Array faults carry the index, so a bad second component ends in /value/1. 3000000000
    // is a valid JSON number but exceeds the largest 32-bit int, 2147483647. In the last case the
    // slash in the state name "A/B" appears as ~1, the JSON Pointer escape, so that it does not
    // read as a path separator.
    const Case cases[] = {
        {R"({"name": "M", "states": {"A": {}})", "M.json: malformed JSON at byte"},
        {R"([])", "M.json: expected an object"},
        {R"({"states": {"A": {}}})", "M.json: /name: expected a text"},
        {R"({"name": "M"})", "M.json: /states: expected an object of states"},
        {R"({"name": "M", "states": {}})", "M.json: /states: a machine needs at least one state"},
        {R"({"name": "M", "state": {}, "states": {"A": {}}})", "M.json: /state: unknown member"},
        {R"({"name": "M", "start": "B", "states": {"A": {}}})", "M.json: /start: no state 'B'"},
        {R"({"name": "M", "states": {"A": {"transitions": {"GO": "B"}}}})",
         "M.json: /states/A/transitions/GO: no state 'B'"},
        {R"({"name": "M", "globalTransitions": {"GO": 1}, "states": {"A": {}}})",
         "M.json: /globalTransitions/GO: expected a state name"},
        {R"({"name": "M", "states": {"A": {"actions": [{"type": "Nope"}]}}})",
         "M.json: /states/A/actions/0/type: unknown action type 'Nope'"},
        {R"({"name": "M", "states": {"A": {"actions": [{"type": "Probe", "settings": {"frames": 1.5}}]}}})",
         "M.json: /states/A/actions/0/settings/frames: expected an integer"},
        {R"({"name": "M", "states": {"A": {"actions": [{"type": "Probe", "settings": {"color": 1}}]}}})",
         "M.json: /states/A/actions/0/settings/color: unknown setting of Probe"},
        {R"({"name": "M", "states": {"A": {"actions": [{"type": "Probe", "settings": {"tag": {"var": "x"}}}]}}})",
         "M.json: /states/A/actions/0/settings/tag: no variable 'x'"},
        {R"({"name": "M", "variables": {"x": {"type": "int"}}, "states": {"A": {"actions": [{"type": "Probe", "settings": {"tag": {"var": "x"}}}]}}})",
         "M.json: /states/A/actions/0/settings/tag: variable 'x' is int, the setting takes string"},
        {R"({"name": "M", "states": {"A": {"actions": [{"type": "Probe", "settings": {"tag": {"variable": "x"}}}]}}})",
         "M.json: /states/A/actions/0/settings/tag: expected a constant or {\"var\": "
         "\"<variable>\"}"},
        {R"({"name": "M", "states": {"A": {"actions": [{"type": "Probe", "settings": {"onEnter": 3}}]}}})",
         "M.json: /states/A/actions/0/settings/onEnter: expected an event name or null"},
        {R"({"name": "M", "variables": {"v": {"type": "vector3", "value": [1, 2]}}, "states": {"A": {}}})",
         "M.json: /variables/v/value: expected [x, y, z]"},
        {R"({"name": "M", "variables": {"v": {"type": "vector3", "value": [1, "2", 3]}}, "states": {"A": {}}})",
         "M.json: /variables/v/value/1: expected a number"},
        {R"({"name": "M", "variables": {"v": {"type": "colour"}}, "states": {"A": {}}})",
         "M.json: /variables/v/type: unknown kind 'colour'"},
        {R"({"name": "M", "variables": {"v": {"type": "array"}}, "states": {"A": {}}})",
         "M.json: /variables/v/element: an array needs its element kind"},
        {R"({"name": "M", "variables": {"v": {"type": "array", "element": "int", "value": [1, true]}}, "states": {"A": {}}})",
         "M.json: /variables/v/value/1: expected an integer"},
        {R"({"name": "M", "variables": {"v": {"type": "int", "value": 3000000000}}, "states": {"A": {}}})",
         "M.json: /variables/v/value: integer out of range"},
        {R"({"name": "M", "variables": {"v": {"type": "sceneObject", "value": "Role"}}, "states": {"A": {}}})",
         "M.json: /variables/v/value: an object can only be null in a description"},
        {R"({"name": "M", "states": {"A/B": {"actions": [{"type": "Nope"}]}}})",
         "M.json: /states/A~1B/actions/0/type: unknown action type 'Nope'"},
    };
    for (const Case& c : cases) {
        try {
            Description::Parse(c.json, "M.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const DescriptionError& e) {
            // rfind with position 0 can match at the start only, which makes this a prefix test.
            // The malformed JSON case needs that, since its expected text stops before the byte
            // offset.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u)
                << "got: " << e.what() << "\nwant: " << c.message;
        }
    }
}

TEST_F(DescriptionTest, TheBuilderIsCheckedAsTheJsonIs) {
    try {
        // The string "two" is given where Probe takes an integer. Build reports it with the same
        // path and wording as the JSON case, with "<builder B>" standing where a file name would.
        fsm::Builder("B").State("A").Action("Probe", {{"frames", "two"}}).Build();
        ADD_FAILURE() << "accepted";
    } catch (const DescriptionError& e) {
        EXPECT_STREQ(e.what(),
                     "<builder B>: /states/A/actions/0/settings/frames: expected an integer");
    }
}

TEST_F(DescriptionTest, AFolderLoadsEveryMachineOnceByName) {
    qx::testing::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a load reads it.
        std::ofstream(dir.path() / name) << text;
    };
    // Written before a.json although its machine is expected second, so the result cannot simply
    // follow the order of creation.
    write("b.json", R"({"name": "Soldier", "states": {"A": {}}})");
    write("a.json", kGeneral);
    // Its content is not JSON, so the load has to pass it over by its file name and not try to
    // parse it.
    write("notes.txt", "not a machine");
    auto all = Description::LoadFolder(dir.path().string());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "General");
    EXPECT_EQ(all[1]->name, "Soldier");
    // The file name is new but the machine name repeats the one in b.json; that alone makes the
    // load of the whole folder fail.
    write("c.json", R"({"name": "Soldier", "states": {"B": {}}})");
    EXPECT_THROW(Description::LoadFolder(dir.path().string()), DescriptionError);
    try {
        Description::LoadFile((dir.path() / "missing.json").string());
        ADD_FAILURE();
    } catch (const DescriptionError& e) {
        // Searches inside the message because the path in front of the file name depends on the
        // temporary folder.
        EXPECT_NE(std::string(e.what()).find("missing.json: cannot be read"), std::string::npos);
    }
}

TEST_F(DescriptionTest, TheExampleOfTheManualLoadsAndRuns) {
    // The test reads the manual from the source tree, so it fails at once when the environment
    // does not say where that is.
    const char* root = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::ifstream in(std::string(root) + "/docs/fsm.md");
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    size_t section = doc.find("## Description format");
    // If the heading is absent, `section` is npos, this search finds nothing either, and the
    // assertion below catches both cases.
    size_t begin = doc.find("```json\n", section);
    ASSERT_NE(begin, std::string::npos);
    // Skips the 8 characters of the opening fence: three backticks, "json" and the line break.
    begin += 8;
    size_t end = doc.find("```", begin);
    auto d = Description::Parse(doc.substr(begin, end - begin), "docs/fsm.md");
    auto go = engine::GameObject::Create("Soldier");
    auto m = fsm::Machine::Add(*go, d);
    fsmtest::Frames(1);
    // Set before the event, because the switch reads the variable when SKILL enters its state.
    m->variables().Set("skillId", 102);
    m->SendEvent("SKILL");  // the switch sends BLESS, which leads back to Idle
    EXPECT_EQ(m->ActiveStateName(), "Idle");
    m->SendEvent("DEATH");
    EXPECT_EQ(m->ActiveStateName(), "Dead");
}

}  // namespace
