// The godhead bag's rows over 2,000 godheads (by required level, five to a row) beside a plain
// sort of the same entries, and its filters beside a bare loop of the same tests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "features/generals/godhead/GodheadBagPanel.h"
#include "protocol/QX8_WuQiDetailResponse.h"

namespace {

using qx::features::generals::GodheadEntry;
namespace msg = com::tolvo::messages;
namespace bag = qx::features::generals::godheadbag;

std::vector<GodheadEntry> Godheads(size_t n) {
    std::mt19937 gen(7);
    std::vector<GodheadEntry> out;
    for (size_t i = 0; i < n; ++i) {
        auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
        d->set_RequiredLevel(static_cast<int32_t>(gen() % 120));
        d->set_IdentifyState(static_cast<int8_t>(gen() % 2));
        d->set_NeedBodyParts(std::to_string(gen() % 4 + 1) + ";" + std::to_string(gen() % 4 + 1));
        d->set_NeedGeneralIds(gen() % 3 == 0 ? "" : std::to_string(1000 + gen() % 50));
        auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
        e->set_Instance_id(static_cast<int32_t>(i));
        e->set_Detail(d);
        out.push_back(e);
    }
    return out;
}

// Argument: godheads.
void BM_BagRows(benchmark::State& state) {
    const auto list = Godheads(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bag::Rows(list, 5));
}
BENCHMARK(BM_BagRows)->Arg(2000);

// Argument: godheads. The same order by a plain sort of a copy.
void BM_PlainSort(benchmark::State& state) {
    const auto list = Godheads(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto copy = list;
        std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
            return a->get_Detail()->get_RequiredLevel() > b->get_Detail()->get_RequiredLevel();
        });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PlainSort)->Arg(2000);

// Argument: godheads. The show page's filter: identified, part 2, general 1010.
void BM_BagFilter(benchmark::State& state) {
    const auto list = Godheads(static_cast<size_t>(state.range(0)));
    const bag::Filter filter{{1}, 2, 1010, true};
    for (auto _ : state) benchmark::DoNotOptimize(bag::Keep(list, filter));
}
BENCHMARK(BM_BagFilter)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
