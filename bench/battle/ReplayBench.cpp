// A fight of 200 actions between two sides of 12 (24 roles on the field) replayed headless at
// full speed through the response route, the battle field controller and the roles, on the
// replay tests' stage: with the field tests' reporting role (every action plays and lands its
// harm) and with the client's own role models and their machines. Counters: simulated seconds
// per wall second, and the main thread's wall time per frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle/engine/tests/FirstFight.h"
#include "battle/presentation/tests/replay/ReplayFixture.h"

namespace {

namespace replaytest = qx::battle::presentation::replaytest;
using qx::battle::presentation::replay::QXFReplay;
using qx::battle::presentation::replay::QXFReplayOptions;

constexpr int kActions = 200;
constexpr int kPerSide = 12;

// Argument: 0 the reporting role, 1 the client's role models.
void BM_Replay200Actions24Roles(benchmark::State& state) {
    const bool realRoles = state.range(0) == 1;
    double simulated = 0, wall = 0;
    int64_t frames = 0, played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        replaytest::PrepareStage(false, realRoles);
        auto first = qx::battle::battletest::BuiltFirstFight();
        auto fight = replaytest::LongFight(first, kActions, kPerSide);
        if (!fight) {
            state.SkipWithError("the first fight is not built");
            return;
        }
        QXFReplay player(QXFReplayOptions{}, nullptr);
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        const auto outcome = player.Play(fight, "record");
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (outcome == QXFReplay::Outcome::Watchdog) {
            state.SkipWithError("the fight did not reach its result");
            return;
        }
        wall += std::chrono::duration<double>(end - begin).count();
        simulated += player.SimulatedSeconds();
        frames += player.Frames();
        played += player.Trace().ActionsPlayed() - player.Trace().ActionsSkipped();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated / wall);
    state.counters["us_per_frame"] = benchmark::Counter(wall / static_cast<double>(frames) * 1e6);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["actions_played"] =
        benchmark::Counter(static_cast<double>(played), benchmark::Counter::kAvgIterations);
    qx::ResetAllStatics();
}
BENCHMARK(BM_Replay200Actions24Roles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
