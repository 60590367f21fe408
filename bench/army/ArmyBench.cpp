// The pre-fight panel's partition of 1,000 generals by 10 conditions beside a bare loop of the
// same comparisons; the one-key fill's site choice for a sorted roster; the editor's cell choice
// for every general over growing numbers of teams, so its growth shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "features/army/embattle/TeamRules.h"
#include "features/army/formation/EmbattleRules.h"
#include "staterecords/EmbattleConditionItem.h"
#include "staterecords/EmbattleConditionItemList.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx::features::army;

constexpr int32_t kKeys = 10;

// Ten conditions over keys 0-9, of every comparison kind the panel reads.
std::shared_ptr<msg::EmbattleConditionItemList> Conditions() {
    const int16_t ops[] = {-2, -1, 1, 2, 3, 4, 5, 6, 1, -1};
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::EmbattleConditionItem>>>();
    for (int32_t k = 0; k < kKeys; ++k) {
        auto c = std::make_shared<msg::EmbattleConditionItem>();
        c->set_Key(k);
        c->set_OpType(ops[k]);
        c->set_Values(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{2, 8, 5, 9}));
        items->push_back(c);
    }
    auto list = std::make_shared<msg::EmbattleConditionItemList>();
    list->set_Items(items);
    return list;
}

// n generals' values per key.
std::vector<std::vector<int32_t>> Values(int64_t n) {
    std::vector<std::vector<int32_t>> out(static_cast<size_t>(n), std::vector<int32_t>(kKeys));
    for (size_t g = 0; g < out.size(); ++g)
        for (int32_t k = 0; k < kKeys; ++k)
            out[g][static_cast<size_t>(k)] =
                static_cast<int32_t>((g * 7 + static_cast<size_t>(k) * 3) % 11);
    return out;
}

// Argument: generals. The panel's partition: the failed conditions of each.
void BM_Partition(benchmark::State& state) {
    const auto list = Conditions();
    const auto values = Values(state.range(0));
    for (auto _ : state) {
        size_t failed = 0;
        for (const auto& v : values)
            failed += FailedConditions(*list, [&v](int32_t key) {
                          return key >= 0 && key < kKeys ? v[static_cast<size_t>(key)] : 0;
                      }).size();
        benchmark::DoNotOptimize(failed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Partition)->Arg(1000);

// Argument: generals. The same comparisons in a bare loop.
void BM_BareComparisons(benchmark::State& state) {
    const auto list = Conditions();
    const auto values = Values(state.range(0));
    for (auto _ : state) {
        size_t failed = 0;
        for (const auto& v : values)
            for (const auto& c : *list->get_Items())
                if (!PassesComparison(c->get_OpType(), *c->get_Values(),
                                      v[static_cast<size_t>(c->get_Key())]))
                    ++failed;
        benchmark::DoNotOptimize(failed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareComparisons)->Arg(1000);

// Argument: generals. The one-key fill: each general in order takes a site until six are full.
void BM_OneKeySites(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<SiteState> sites;
        for (int32_t i = 0; i < 6; ++i) sites.push_back({i, i == 5, false});
        int32_t placed = 0;
        for (int32_t g = 0; g < n; ++g) {
            const int32_t at = PickSite(sites, 1 + g % 6, -1);
            if (at < 0) continue;
            sites[static_cast<size_t>(at)].occupied = true;
            ++placed;
        }
        benchmark::DoNotOptimize(placed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OneKeySites)->Arg(1000);

// Arguments: generals, teams. The editor's cell for every general in every team, and the
// equality of each team with its given copy, as a save with the filter compares them.
void BM_TeamCells(benchmark::State& state) {
    const auto generals = static_cast<int32_t>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    std::vector<teams::Cells> given(count);
    for (auto& cells : given)
        for (int32_t c = 0; c < 6; ++c) cells.insert_or_assign(c, c < 2 ? 100 + c : 0);
    const auto now = given;
    for (auto _ : state) {
        int64_t sum = 0;
        for (size_t t = 0; t < count; ++t) {
            for (int32_t g = 0; g < generals; ++g) sum += teams::EmptyCellFor(now[t], 5, 1 + g % 6);
            sum += teams::SameCells(&now[t], &given[t]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_TeamCells)->Args({100, 5})->Args({1000, 5})->Args({1000, 50});

}  // namespace

BENCHMARK_MAIN();
