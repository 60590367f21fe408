// The per-frame walk over the registered singletons, beside a bare loop of the same virtual
// calls, so the walk's own cost per singleton shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSingletons.h"
#include "base/StaticReset.h"
#include "framework/ISingleton.h"
#include "framework/QXSingletonHelper.h"

namespace {

using qx::bench::Plain;
using qx::bench::Ticker;

// Argument: singletons registered, half of them updatable. Items are singletons walked.
void BM_SingletonWalk(benchmark::State& state) {
    qx::ResetAllStatics();
    auto& list = qx::QXSingletonHelper::List();
    list.clear();
    for (int64_t i = 0; i < state.range(0); ++i) {
        if (i % 2)
            list.push_back(std::make_shared<Plain>());
        else
            list.push_back(std::make_shared<Ticker>());
    }
    for (auto _ : state) qx::QXSingletonHelper::UpdateSingletons(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    list.clear();
    qx::ResetAllStatics();
}
BENCHMARK(BM_SingletonWalk)->Arg(16)->Arg(64)->Arg(256);

// Argument: the walk's singleton count; the loop makes the calls of its updatable half. Items are
// calls made, so the walk's time per iteration at the same argument is the one to compare.
void BM_BareVirtualLoop(benchmark::State& state) {
    std::vector<std::shared_ptr<qx::ISingletonUpdate>> tickers;
    for (int64_t i = 0; i < state.range(0) / 2; ++i) tickers.push_back(std::make_shared<Ticker>());
    for (auto _ : state) {
        for (auto it = tickers.rbegin(); it != tickers.rend(); ++it)
            (*it)->OnSingletonUpdate(0.016f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tickers.size()));
}
BENCHMARK(BM_BareVirtualLoop)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
