// The leaderboards as the client runs them (the built content, the real screen stack): one frame
// of the player list scrolled by a row, with 100, 10,000 and 100,000 players bound. Seven row
// views serve any number of players, so the frame should cost the same at 100,000 as at 100
// (within 1.2x); the list is scrolled through 1,000 rows (a list of 100 through all of it), then
// put back untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FixtureScreen.h"
#include "features/tournament/rankings/RankingView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopResponse.h"
#include "protocol/TopTypeResponse.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx;
using namespace qx::features::tournament;

// The tests' screen fixture, set up and torn down around each benchmark.
class Screen final : public bench::FixtureScreen<test::TournamentFixture> {
  public:
    using TournamentFixture::Frames;
    using TournamentFixture::Open;
    using TournamentFixture::Route;
};

msg::TopResponse Board(int64_t players) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::TopPlayerResponse>>>();
    list->reserve(static_cast<size_t>(players));
    for (int32_t i = 0; i < players; ++i)
        list->push_back(std::make_shared<msg::TopPlayerResponse>(
            i + 1, "Power " + std::to_string(900000 - i), 91000 + i, "Player " + std::to_string(i),
            i % 7 - 3, 1001 + i % 50));
    auto type = std::make_shared<msg::TopTypeResponse>(1, std::string("Power"),
                                                       std::string("Power ranking"));
    type->set_Top(list);
    msg::TopResponse answer(0);
    answer.set_Top(std::make_shared<std::vector<std::shared_ptr<msg::TopTypeResponse>>>(
        std::vector<std::shared_ptr<msg::TopTypeResponse>>{type}));
    return answer;
}

// Argument: players bound. One frame after the list moved by one row.
void BM_LeaderboardScrollFrame(benchmark::State& state) {
    Screen s;
    auto view = s.Open<RankingView>(RankingView::SceneId);
    if (!view) {
        state.SkipWithError("no leaderboard");
        return;
    }
    const auto board = Board(state.range(0));
    s.Route(381, board, 10);
    auto table = view->RefData();
    auto scroll =
        table ? table->GetEngineElement<widgets::ScrollView>(RankingView::kScroll, false) : nullptr;
    auto wrap =
        table ? table->GetEngineElement<widgets::WrapList>(RankingView::kList, false) : nullptr;
    if (!scroll || !wrap) {
        state.SkipWithError("no list");
        return;
    }
    const float row = static_cast<float>(wrap->itemSize);
    // Every timed frame moves within the list: a short list is put back sooner.
    const int64_t span = std::min<int64_t>(1000, state.range(0) - RankingView::kRows);
    int64_t moved = 0;
    for (auto _ : state) {
        if (moved == span) {
            state.PauseTiming();
            scroll->ResetPosition();
            s.Frames(2);
            moved = 0;
            state.ResumeTiming();
        }
        scroll->MoveRelative({0, row, 0});
        ++moved;
        s.Frames(1);
    }
    state.counters["players"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LeaderboardScrollFrame)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
