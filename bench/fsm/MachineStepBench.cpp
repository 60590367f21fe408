// Machines stepping with the frame loop: each machine's state holds ten actions that run every
// frame (turns, moves, switches) and hands over to a second state and back every few frames, so
// both per-frame updates and state changes are in the cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "fsm/Machine.h"

namespace {

// Both states get the same ten actions and differ only in where NEXT leads, so a change of state
// leaves the set of running actions the same. The description is const and shared by all machines;
// what differs per machine goes into that machine's own variables.
std::shared_ptr<const fsm::Description> Describe() {
    fsm::Builder b("Bench");
    b.Variable("target", fsm::SceneRef())
        .Variable("skill", 1)
        .Variable("turn", engine::Quaternion());
    for (const char* name : {"A", "B"}) {
        b.State(name);
        b.Action("Wait", {{"time", 0.1}});
        b.Action("LookAt", {{"target", fsm::Link("target")}});
        b.Action("SmoothLookAt", {{"target", fsm::Link("target")}, {"keepTurning", true}});
        b.Action("SmoothLookAtDirection", {{"direction", {1, 0, 1}}, {"keepTurning", true}});
        b.Action("MoveTowards", {{"target", fsm::Link("target")}, {"finishDistance", 0}});
        b.Action("RotationLerp", {{"to", fsm::Link("turn")},
                                  {"everyFrame", true},
                                  {"result", fsm::Link("turn")},
                                  {"applyToObject", false}});
        // skill starts at 1 and the SetInt below keeps writing 1, so the case for 2 does not
        // match: the switch is evaluated without sending NEVER, for which no transition exists.
        b.Action("IntSwitch", {{"value", fsm::Link("skill")},
                               {"everyFrame", true},
                               {"cases", {{{"value", 2}, {"event", "NEVER"}}}}});
        b.Action("SetInt", {{"variable", fsm::Link("skill")}, {"value", 1}, {"everyFrame", true}});
        b.Action("SetVector3",
                 {{"variable", fsm::Link("dummy")}, {"value", {1, 2, 3}}, {"everyFrame", true}});
        // At the 0.033 s step, nine steps make 0.297 s and the tenth passes 0.3, so a state lasts
        // about ten frames before it hands over.
        b.Action("SendEvent", {{"event", std::string("NEXT")}, {"delay", 0.3}});
        b.Transition("NEXT", name[0] == 'A' ? "B" : "A");
    }
    // Declared after the actions that link to it by name, but still before Build.
    b.Variable("dummy", engine::Vector3());
    return b.Build();
}

// Argument: machines. Items are machine frames.
void BM_MachinesStep(benchmark::State& state) {
    qx::ResetAllStatics();
    auto description = Describe();
    auto target = engine::GameObject::Create("Target");
    target->transform().set_position({1000, 0, 1000});
    std::vector<engine::Ref<fsm::Machine>> machines;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto go = engine::GameObject::Create("Role");
        go->transform().set_position({static_cast<float>(i), 0, 0});
        auto m = fsm::Machine::Add(*go, description);
        m->variables().Set("target", fsm::SceneRef(target));
        m->variables().Set("turn", engine::Quaternion::Euler(0, 90, 0));
        machines.push_back(m);
    }
    // One untimed step keeps the machines' first frame out of the measurement.
    engine::Loop::Step(0.033f);
    for (auto _ : state) engine::Loop::Step(0.033f);
    // Counting machines times frames makes the rates for 1 and for 200 machines directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qx::ResetAllStatics();
}
BENCHMARK(BM_MachinesStep)->Arg(1)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
