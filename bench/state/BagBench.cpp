// The bag mirror merging a full list and partial count updates, beside a bare loop that makes the
// same stores into plain hash maps, at growing bag sizes so the growth shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/StaticReset.h"
#include "state/bag/PlayerBagMgr.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::BagRecord;

// n stacks over n / 4 item kinds.
std::vector<BagRecord> Stacks(int64_t n) {
    std::vector<BagRecord> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(std::make_shared<msg::QX8_BagResponse>(i, 1, i / 4, 0, 1 + i % 7, i, 0, 0));
    return out;
}

struct Listener : qx::IPackageUpdateListener<BagRecord> {
    int64_t total = 0;
    void UpdatePackageNum(int32_t n, int32_t, const BagRecord&) override { total += n; }
    using qx::IPackageUpdateListener<BagRecord>::UpdatePackageNum;
};

// Argument: stacks. Items are stacks stored.
void BM_BagFullList(benchmark::State& state) {
    qx::ResetAllStatics();
    const auto stacks = Stacks(state.range(0));
    auto& bag = qx::PlayerBagMgr::Instance();
    for (auto _ : state) {
        bag.Init(stacks, true);
        benchmark::DoNotOptimize(bag.GetItemNumByK2(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qx::ResetAllStatics();
}
BENCHMARK(BM_BagFullList)->Arg(1000)->Arg(10000)->Arg(100000);

// Argument: stacks in the bag; each iteration sends one count change (as the server's item update)
// for every stack, with one listener on every tenth item kind. Items are count changes.
void BM_BagCountUpdates(benchmark::State& state) {
    qx::ResetAllStatics();
    const auto stacks = Stacks(state.range(0));
    auto& bag = qx::PlayerBagMgr::Instance();
    bag.Init(stacks, true);
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0) / 40 + 1));
    for (size_t i = 0; i < listeners.size(); ++i)
        bag.Regist(&listeners[i], static_cast<int32_t>(i * 10), false);
    std::vector<msg::QX8_PlayerBagItemUpdateResponse> changes;
    for (const auto& s : stacks) {
        changes.emplace_back(s->get_Index(), 1);
        changes.back().set_Instance_id(s->get_InstanceID());
    }
    int32_t n = 1;
    for (auto _ : state) {
        ++n;
        for (auto& c : changes) {
            c.set_Nums(n);
            bag.UpdateItemNum(c);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qx::ResetAllStatics();
}
BENCHMARK(BM_BagCountUpdates)->Arg(1000)->Arg(10000)->Arg(100000);

// The same stores as the full list, into bare maps (the full list has no listeners either).
void BM_BareFullList(benchmark::State& state) {
    const auto stacks = Stacks(state.range(0));
    std::unordered_map<int32_t, BagRecord> byInstance, byKind;
    std::unordered_map<int32_t, int32_t> totals;
    for (auto _ : state) {
        byInstance.clear();
        byKind.clear();
        totals.clear();
        for (const auto& s : stacks) {
            byInstance[s->get_InstanceID()] = s;
            byKind[s->get_ItemId()] = s;
            totals[s->get_ItemId()] += s->get_Nums();
        }
        benchmark::DoNotOptimize(totals[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareFullList)->Arg(1000)->Arg(10000)->Arg(100000);

// The count updates tell the same listeners as the mirror's: one on every tenth item kind, with
// the kind's new total.
void BM_BareCountUpdates(benchmark::State& state) {
    const auto stacks = Stacks(state.range(0));
    std::unordered_map<int32_t, BagRecord> byInstance;
    std::unordered_map<int32_t, int32_t> totals;
    for (const auto& s : stacks) {
        byInstance[s->get_InstanceID()] = s;
        totals[s->get_ItemId()] += s->get_Nums();
    }
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0) / 40 + 1));
    std::unordered_map<int32_t, std::vector<Listener*>> byKind;
    for (size_t i = 0; i < listeners.size(); ++i)
        byKind[static_cast<int32_t>(i * 10)].push_back(&listeners[i]);
    int32_t n = 1;
    for (auto _ : state) {
        ++n;
        for (const auto& s : stacks) {
            auto& stored = byInstance[s->get_InstanceID()];
            const int32_t kind = stored->get_ItemId();
            const int32_t total = totals[kind] += n - stored->get_Nums();
            stored->set_Nums(n);
            auto told = byKind.find(kind);
            if (told == byKind.end()) continue;
            for (auto* l : told->second) l->UpdatePackageNum(total, kind, stored);
        }
        benchmark::DoNotOptimize(totals[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareCountUpdates)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
