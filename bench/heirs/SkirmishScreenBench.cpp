// The hunt's skirmish as the client runs it (the built content, the real screen stack, battle
// roles loaded through the role loader): one step pass of the component over 5 children and 30,
// then 90 bandits standing on the field. Goal: under 0.1 ms at 95 roles and within 8x of 35.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "FixtureScreen.h"
#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "engine/Random.h"
#include "features/heirs/hunt/ChildHookFightSimulator.h"
#include "features/heirs/hunt/ChildHookView.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "features/heirs/tests/SkirmishStage.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx;
using namespace qx::features::heirs;

constexpr int kChildren = 5;

class Screen final : public bench::FixtureScreen<test::HeirsFixture> {
  public:
    using HeirsFixture::Frames;
    using HeirsFixture::Open;
    using HeirsFixture::Stack;

    Screen() {
        test::InstallSkirmishStage(loader);
        std::vector<test::ChildShape> kids;
        for (int32_t i = 0; i < kChildren; ++i) kids.push_back({8101 + i, 1000 + i});
        Store(kids);
    }
};

// The field of the hunt screen: 5 children and one wave of `bandits` in three groups, loaded.
engine::Ref<ChildHookFightSimulator> Field(Screen& s, int bandits) {
    auto view = s.Open<ChildHookView>(ChildHookView::SceneId);
    auto node = view ? view->RefData()->GetEngineElementSceneObject(ChildHookView::kSkirmish)
                     : engine::Ref<engine::GameObject>();
    auto sim = node ? node->GetComponent<ChildHookFightSimulator>()
                    : engine::Ref<ChildHookFightSimulator>();
    if (!sim) return {};
    sim->Clear();
    using Setting = SimulateFormationSetting;
    sim->formations = {{Setting::Child, 4, 1500, 3, kChildren, 0, 0},
                       {Setting::Enemy, 4, 1000, 5, bandits / 3, 2301, 121}};
    sim->maxEnemyCount = bandits;
    sim->StartSimulate();
    for (int i = 0; i < 60 && sim->roles.size() < static_cast<size_t>(kChildren + bandits); ++i)
        s.Frames(1);
    return sim;
}

// Argument: bandits. One pass of the component: each battle role steps its state table, those
// searching claim a target among all roles. No frame runs between passes, so the field stands.
void BM_SkirmishComponentStepPass(benchmark::State& state) {
    Screen s;
    auto sim = Field(s, static_cast<int>(state.range(0)));
    if (!sim) {
        state.SkipWithError("no skirmish on the hunt screen");
        return;
    }
    for (auto _ : state) sim->StepPass();
    state.counters["roles"] = static_cast<double>(sim->roles.size());
}
BENCHMARK(BM_SkirmishComponentStepPass)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
