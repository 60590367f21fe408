// The hub's quest groups (`HubGroups`) under growing lists: a full list merged into an empty hub
// and again into a loaded one (each entry then a renewal), then a claim taking one quest out, at
// 100 and 1,000 quests so the growth shows (the goal: ten times the quests within twelve times
// the time); a bare walk over the same entries beside them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "features/activity/hub/HubGroups.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::features::activity::HubGroups;
using qx::features::activity::QuestEntry;

// n quests over ten groups, as a list answer holds them.
std::vector<QuestEntry> Quests(int64_t n) {
    std::vector<QuestEntry> list;
    list.reserve(static_cast<size_t>(n));
    for (int32_t id = 1; id <= n; ++id) {
        auto q = std::make_shared<msg::ActivityQuestMsgResponse>(id, "Quest");
        q->set_Group_id(100 + id % 10);
        q->set_QuestState(static_cast<int8_t>(id % 3));
        q->set_Show_type(1);
        list.push_back(q);
    }
    return list;
}

// Argument: quests. The list into an empty hub, the same list again, and one claim.
void BM_HubMergeAndClaim(benchmark::State& state) {
    const auto list = Quests(state.range(0));
    for (auto _ : state) {
        HubGroups hub;
        hub.Merge(list);
        hub.Merge(list);
        benchmark::DoNotOptimize(hub.Remove(list[list.size() / 2]));
        benchmark::DoNotOptimize(hub.Heads().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HubMergeAndClaim)->Arg(100)->Arg(1000);

// Argument: quests. The same entries walked twice, reading what the merge reads.
void BM_BareWalk(benchmark::State& state) {
    const auto list = Quests(state.range(0));
    for (auto _ : state) {
        int64_t sum = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& q : list) sum += q->get_Group_id() + q->get_QuestID();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareWalk)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
