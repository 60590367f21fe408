// The army screens as the client runs them (the built content, the real screen stack): one
// loading frame of the pre-fight panel's list (15 icons) over 1,000 generals and 10 conditions
// beside a frame creating the same 15 icons bare; the multi-team editor's team selection over
// growing rosters and team counts, so its growth shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FixtureScreen.h"
#include "features/army/embattle/EmbattleGeneralIcon.h"
#include "features/army/embattle/MultiEmbattleView.h"
#include "features/army/tests/ArmyFixture.h"
#include "staterecords/EmbattleConditionItem.h"
#include "staterecords/EmbattleConditionItemList.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Events.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx;
using namespace qx::features::army;
using Ext = QXRefDataExtension;

// The tests' screen fixture, set up and torn down around each benchmark.
class Screen final : public bench::FixtureScreen<test::ArmyFixture> {
  public:
    using ArmyFixture::Frames;
    using ArmyFixture::loader;
    using ArmyFixture::Mirror;
    using ArmyFixture::Open;
    using ArmyFixture::Player;
    using ArmyFixture::Saved;
    using ArmyFixture::Stack;
};

std::vector<test::GeneralShape> Roster(int64_t n) {
    std::vector<test::GeneralShape> shapes;
    for (int32_t id = 1; id <= n; ++id)
        shapes.push_back(
            {id, static_cast<int8_t>(1 + id % 5), 100 + (id * 37) % 1000, 1 + id % 60});
    return shapes;
}

// Ten conditions on the general's level, soldier type and star, of the kinds the panel reads.
std::shared_ptr<msg::EmbattleConditionItemList> Conditions() {
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::EmbattleConditionItem>>>();
    const int16_t ops[] = {-2, -1, 1, 2, 3, 4, 5, 6, 1, -1};
    for (int16_t op : ops) {
        auto c = std::make_shared<msg::EmbattleConditionItem>();
        c->set_Key(1);
        c->set_OpType(op);
        c->set_Values(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 60, 5, 9}));
        items->push_back(c);
    }
    auto list = std::make_shared<msg::EmbattleConditionItemList>();
    list->set_Items(items);
    return list;
}

engine::Ref<QX8BattleArrayPanel1> OpenPanel(Screen& s) {
    FormationPanelSetup setup;
    setup.embattleType = EmbattleType::PVE;
    setup.conditions = Conditions();
    return s.Open(std::move(setup), 0);
}

// One frame of the panel's list loading, reopened (untimed) once the list is full.
void BM_PanelLoadingFrame(benchmark::State& state) {
    Screen s;
    s.Player(60, 6);
    s.Mirror(Roster(state.range(0)));
    s.Saved(EmbattleType::PVE, {});
    auto panel = OpenPanel(s);
    const size_t all = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        if (!panel || panel->prepGenerals.size() >= all) {
            state.PauseTiming();
            s.Stack().ClearAll();
            s.Frames(2);
            panel = OpenPanel(s);
            state.ResumeTiming();
        }
        s.Frames(1);
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_PanelLoadingFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same 15 icons made bare on the panel's list, then one frame; removed untimed.
void BM_BareIconsFrame(benchmark::State& state) {
    Screen s;
    s.Player(60, 6);
    s.Mirror(Roster(state.range(0)));
    s.Saved(EmbattleType::PVE, {});
    auto panel = OpenPanel(s);
    s.Frames(80);  // the panel's own list is full
    auto table = panel ? panel->RefData() : nullptr;
    if (!table) {
        state.SkipWithError("no panel");
        return;
    }
    const auto generals = GeneralMgr::Instance().AllGenerals();
    size_t next = 0;
    for (auto _ : state) {
        std::vector<engine::Ref<EmbattleGeneralIcon>> made;
        for (int i = 0; i < 15; ++i) {
            auto icon = Ext::Instantiate<EmbattleGeneralIcon>(*table, QX8BattleArrayPanel1::kList,
                                                              QX8BattleArrayPanel1::kIconTemplate);
            if (!icon) continue;
            icon->gameObject().SetActive(true);
            icon->SetMode(EmbattleGeneralIcon::EmbattleMode);
            icon->SetGeneral(generals[next++ % generals.size()], false);
            made.push_back(icon);
        }
        s.Frames(1);
        state.PauseTiming();
        for (auto& icon : made)
            if (icon) engine::DestroyImmediate(engine::Ref<engine::Object>(&icon->gameObject()));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_BareIconsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Arguments: generals, teams. A tap on another team of the cell editor 68052 and its frame.
void BM_EditorTeamSelection(benchmark::State& state) {
    Screen s;
    s.loader->Add(68052, uitest::ContentTemplate(68052));
    s.Mirror(Roster(state.range(0)));
    OrderedMap<int32_t, TeamCells> teams;
    int32_t general = 1;
    for (int32_t t = 1; t <= state.range(1); ++t) {
        auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (int32_t c = 0; c < MultiEmbattleView::kCellCount; ++c)
            cells->insert_or_assign(c, general <= state.range(0) ? general++ : 0);
        teams.insert_or_assign(t, cells);
    }
    auto opener = QXServices::Instance().GetService<IMultiEmbattleEditorOpener>();
    if (!opener) {
        state.SkipWithError("no editor opener");
        return;
    }
    opener->Open(68052, [teams](IMultiEmbattleEditor& e) {
        MultiEmbattleCallbacks cb;
        e.SetCallbacks(cb);
        e.InitCells(teams, 1);
    });
    s.Frames(10);
    int32_t team = 1;
    for (auto _ : state) {
        team = team % static_cast<int32_t>(state.range(1)) + 1;
        auto touch = widgets::SimulatedInput::Click("#team-" + std::to_string(team));
        if (!touch) {
            state.SkipWithError("no team button");
            return;
        }
        s.Frames(1);
    }
}
BENCHMARK(BM_EditorTeamSelection)
    ->Args({100, 5})
    ->Args({1000, 5})
    ->Args({100, 50})
    ->Args({1000, 50})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
