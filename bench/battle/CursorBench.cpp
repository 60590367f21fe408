// The fight loader's cursor stepped from the first action to the last of fights of growing length,
// as the controller steps it, beside a bare walk over the same list; the time per action should
// stay flat as the fight grows.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/StaticReset.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace {

namespace msg = com::tolvo::messages;
using qx::battle::QXFightLoader;

class Controller final : public engine::Behaviour, public qx::battle::IQXFBattleFieldController {
  public:
    void CallNextAction(bool) override {}
    void CallFightResult(bool, bool) override {}
};

std::shared_ptr<msg::RpgFightResponse> Fight(int64_t actions) {
    auto fight = std::make_shared<msg::RpgFightResponse>(0);
    auto list = std::make_shared<QXFightLoader::ActionList>();
    for (int32_t id = 1; id <= actions; ++id) {
        auto a = std::make_shared<msg::FightActionResponse>(1);
        a->set_Action_id(id);
        list->push_back(a);
    }
    fight->set_FightActionList(list);
    return fight;
}

// Argument: actions. Items are actions stepped.
void BM_CursorWalk(benchmark::State& state) {
    qx::ResetAllStatics();
    auto object = engine::GameObject::Create("Controller");
    auto ctrl = object->AddComponent<Controller>();
    auto& loader = QXFightLoader::Instance();
    const auto fight = Fight(state.range(0));
    for (auto _ : state) {
        loader.ClearAll(true);
        loader.SetController(engine::Ref<qx::battle::IQXFBattleFieldController>(ctrl.Get()));
        loader.SetResponse(fight);
        benchmark::DoNotOptimize(loader.CurrentAction());
        while (loader.RoleIsFreeInNextAction() == 0 && loader.Next())
            benchmark::DoNotOptimize(loader.CurrentAction());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CursorWalk)->RangeMultiplier(8)->Range(64, 32768);

void BM_BareWalk(benchmark::State& state) {
    const auto fight = Fight(state.range(0));
    for (auto _ : state) {
        for (const auto& a : *fight->get_FightActionList())
            benchmark::DoNotOptimize(a->get_Action_id());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareWalk)->RangeMultiplier(8)->Range(64, 32768);

}  // namespace

BENCHMARK_MAIN();
