// The satrap screen as the client runs it (the built content, the real screen stack): one frame
// of its general cards being made, eight a frame, over 60 and 600 recruited generals. The frame
// should cost about the same for both (within 1.5x): the cards wait in a list, each frame makes
// the next eight.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FixtureScreen.h"
#include "features/campaign/conquest/SatrapView.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "protocol/OutputData.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx;
using namespace qx::features::campaign;

constexpr int32_t kRegion = 1;

// The tests' screen fixture, set up and torn down around each benchmark.
class Screen final : public bench::FixtureScreen<test::CampaignFixture> {
  public:
    using CampaignFixture::Frames;
    using CampaignFixture::Generals;
    using CampaignFixture::GeneralShape;
    using CampaignFixture::Open;
    using CampaignFixture::Route;
    using CampaignFixture::Stack;
};

// A conquered region without a satrap: request 19's answer, which makes the cards.
msg::QX8_DungeonAllResponse Region() {
    auto d = std::make_shared<msg::QX8_DungeonResponse>();
    d->set_Dungeon_id(kRegion);
    d->set_Dungeon_name(std::string("Stone Ford"));
    d->set_State(1);
    d->set_Max_forces(800);
    d->set_OutputList(std::make_shared<std::vector<std::shared_ptr<msg::OutputData>>>());
    msg::QX8_DungeonAllResponse r;
    r.set_RespType(19);
    r.set_DungeonResponse(d);
    return r;
}

engine::Ref<SatrapView> OpenSatrap(Screen& s) {
    auto view =
        s.Open<SatrapView>(SatrapView::SceneId, [](SatrapView& v) { v.SetDungeonId(kRegion); });
    s.Route(319, Region());
    return view;
}

// One frame of the cards being made, the screen reopened (untimed) once every card is made.
void BM_SatrapCardsFrame(benchmark::State& state) {
    Screen s;
    std::vector<Screen::GeneralShape> shapes;
    shapes.reserve(static_cast<size_t>(state.range(0)));
    for (int32_t i = 0; i < state.range(0); ++i)
        shapes.push_back({2000 + i, "General", (i * 37) % 100});
    s.Generals(shapes);
    auto view = OpenSatrap(s);
    for (auto _ : state) {
        if (!view || view->AllCardsMade()) {
            state.PauseTiming();
            s.Stack().ClearAll();
            s.Frames(2);
            view = OpenSatrap(s);
            state.ResumeTiming();
        }
        s.Frames(1);
    }
    state.SetItemsProcessed(state.iterations() * SatrapView::kCardsPerFrame);
}
BENCHMARK(BM_SatrapCardsFrame)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
