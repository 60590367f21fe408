// The sweep results' totals over 99 sweeps of 10 and of 100 different drops: the totals are
// kept in a map by resource text, so 100 drops a sweep cost about ten times 10, not a hundred.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "features/campaign/challenges/Sweeping.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::features::campaign::ResultPtr;
using qx::features::campaign::SweepTotals;

std::vector<ResultPtr> Sweeps(int drops) {
    std::vector<ResultPtr> rows;
    for (int s = 0; s < 99; ++s) {
        auto row = std::make_shared<msg::QX8_DungeonGeneralClearResultResponse>();
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        for (int d = 0; d < drops; ++d) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Resource("item-" + std::to_string(d));
            r->set_Num(1 + s % 3);
            list->push_back(r);
        }
        row->set_OutputList(list);
        rows.push_back(row);
    }
    return rows;
}

void BM_SweepTotals(benchmark::State& state) {
    const auto rows = Sweeps(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SweepTotals(rows));
}
BENCHMARK(BM_SweepTotals)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
