// A fight of 200 actions between two sides of 12 (24 roles on the field) replayed headless at
// full speed through the response route, the battle field controller and the roles, on the
// replay tests' stage: with the field tests' reporting role (every action plays and lands its
// harm) and with the client's own role models and their machines; and as `qx_client --replay`
// plays it, over the built content with the battle scene's camera and the fight's HUD (its bars
// and numbers following the roles). Counters: simulated seconds per wall second, and the main
// thread's wall time per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "battle/engine/tests/FirstFight.h"
#include "battle/presentation/replay/QXFReplayHost.h"
#include "battle/presentation/tests/replay/ReplayFixture.h"

namespace {

namespace replaytest = qx::battle::presentation::replaytest;
namespace replay = qx::battle::presentation::replay;
using qx::battle::presentation::replay::QXFReplay;
using qx::battle::presentation::replay::QXFReplayOptions;

constexpr int kActions = 200;
constexpr int kPerSide = 12;

std::filesystem::path Downloads() {
    return std::filesystem::temp_directory_path() / "qx_bench_battle_downloads";
}

// The client's own set-up of a replay (ReplayRun): the built content with its bundles opened.
void PrepareAsTheClient(QXFReplay& player) {
    replay::PrepareHeadlessContent(QX_CONTENT_DIR, Downloads().string(),
                                   [&player] { player.Frame(); });
}

// Argument: 0 the reporting role, 1 the client's role models, 2 the client's own set-up with the
// HUD.
void BM_Replay200Actions24Roles(benchmark::State& state) {
    const bool asClient = state.range(0) == 2;
    const bool realRoles = state.range(0) >= 1;
    double simulated = 0, wall = 0;
    int64_t frames = 0, played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<QXFReplay> player;
        if (asClient) {
            qx::ResetAllStatics();
            player.emplace(QXFReplayOptions{}, nullptr);
            PrepareAsTheClient(*player);
        } else {
            replaytest::PrepareStage(false, realRoles);
            player.emplace(QXFReplayOptions{}, nullptr);
        }
        auto first = qx::battle::battletest::BuiltFirstFight();
        auto fight = replaytest::LongFight(first, kActions, kPerSide);
        if (!fight) {
            state.SkipWithError("the first fight is not built");
            return;
        }
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        const auto outcome = player->Play(fight, "record");
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (outcome == QXFReplay::Outcome::Watchdog) {
            state.SkipWithError("the fight did not reach its result");
            return;
        }
        wall += std::chrono::duration<double>(end - begin).count();
        simulated += player->SimulatedSeconds();
        frames += player->Frames();
        played += player->Trace().ActionsPlayed() - player->Trace().ActionsSkipped();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated / wall);
    state.counters["us_per_frame"] = benchmark::Counter(wall / static_cast<double>(frames) * 1e6);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["actions_played"] =
        benchmark::Counter(static_cast<double>(played), benchmark::Counter::kAvgIterations);
    qx::ResetAllStatics();
    std::error_code ec;
    std::filesystem::remove_all(Downloads(), ec);
}
BENCHMARK(BM_Replay200Actions24Roles)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
