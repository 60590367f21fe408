// The convoy map's one-second tick as the client runs it (the built content, the real screen
// stack): 500 convoys known to the escort controller, the 51 markers the map shows each
// advancing along its line, and the map's own second with a talk turn; beside a bare loop moving
// the same 51 markers to the same places. The goal: the tick within twice the bare loop and under
// 0.1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "features/activity/ActivityAreas.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortMapView.h"
#include "features/activity/escort/EscortMarkers.h"
#include "testing/screenhost/FeatureHost.h"
#include "ui/framework/PlayerStateService.h"

namespace {
namespace msg = com::tolvo::messages;
namespace act = qx::features::activity;
using engine::Ref;

constexpr int32_t kConvoys = 500, kLines = 5;
// Long journeys: no convoy arrives while the benchmark runs.
constexpr int32_t kJourney = 1 << 30;

// The map open with every convoy sent through the controller; `body` gets the map.
template <class Body>
void OnMap(Body&& body) {
    qx::scenetest::HostedRun(
        QX_BENCH_SOURCE_DIR, act::RegisterAll, [&](qx::scenetest::FeatureHost& host) {
            qx::ui::RegisterPlayerStateService();
            auto map = host.OpenScreen<act::EscortMapView>(act::EscortMapView::SceneId);
            if (!map) return;
            (void)qx::feed::TakeRequests();
            for (int32_t u = 1; u <= kConvoys; ++u) {
                auto c = std::make_shared<msg::QX8_PlayerEscortTroops>(1000 + u,
                                                                       "P" + std::to_string(u));
                c->set_TroopsNum(1 + u % 5);
                c->set_LineIndex(u % kLines);
                c->set_SurplusTime(u);
                c->set_AllSurplusTime(kJourney);
                act::EscortCtrl::Instance().UpdatePlayer(c);
            }
            host.Frames(2);
            body(*map);
            host.Stack().ClearAll();
            host.Frames();
        });
}

// Between two timed seconds, outside the timing, the talk labels' two seconds pass as they do in
// the client (each hides and waits for a later line).
void LetTalkEnd() { engine::Loop::Step(act::EscortMapView::kTalkLife + 0.1f); }

void BM_EscortTick(benchmark::State& state) {
    OnMap([&](act::EscortMapView& map) {
        state.counters["markers"] = static_cast<double>(map.players.size());
        for (auto _ : state) {
            for (auto& [user, marker] : map.players)
                if (marker) marker->OnUpdateTime();
            map.talkRandTime = 1;
            map.OnUpdateTime();
            state.PauseTiming();
            LetTalkEnd();
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BM_EscortTick);

// The same second without its talk turn: what the markers and the own state cost alone.
void BM_EscortTickWithoutTalk(benchmark::State& state) {
    OnMap([&](act::EscortMapView& map) {
        for (auto _ : state) {
            for (auto& [user, marker] : map.players)
                if (marker) marker->OnUpdateTime();
            map.talkRandTime = 0;
            map.OnUpdateTime();
            state.PauseTiming();
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BM_EscortTickWithoutTalk);

// The same markers moved by the same rule, nothing else.
void BM_BareMarkerMove(benchmark::State& state) {
    OnMap([&](act::EscortMapView& map) {
        std::vector<Ref<engine::Transform>> moved;
        std::vector<int32_t> lines, travelled;
        for (auto& [user, marker] : map.players) {
            moved.emplace_back(&marker->transform());
            lines.push_back(user % kLines);
            travelled.push_back(user);
        }
        const float start = -900, length = 1800;
        for (auto _ : state) {
            for (size_t i = 0; i < moved.size(); ++i) {
                const float k = static_cast<float>(++travelled[i]) / static_cast<float>(kJourney);
                moved[i]->set_localPosition(
                    {start + length * k, 180.f - 90.f * static_cast<float>(lines[i]), 0});
            }
            state.PauseTiming();
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BM_BareMarkerMove);

}  // namespace

BENCHMARK_MAIN();
