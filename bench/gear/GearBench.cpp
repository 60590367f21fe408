// The equipment bag merging a full list into an absent and into a loaded bag, single merges and
// the queries, at growing sizes so the growth shows; the technique merge beside a bare walk over
// the same parts.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/StaticReset.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "network/GameEventConst.h"
#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::features::gear::EquipBagManager;
using qx::features::gear::TechniqueManager;

// n entries over the kinds 0-3 and eight body parts.
qx::EquipBagList Entries(int64_t n, int32_t num = 1) {
    auto list = std::make_shared<std::vector<qx::EquipBagEntry>>();
    list->reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
        // Only 500 different ids exist, so in a bag of 10,000 each is carried by 20 entries, told
        // apart by their instance ids.
        d->set_Id(20000 + i % 500);
        d->set_Type(static_cast<int8_t>(i % 4));
        // Type and body part come from the same i and 4 divides 8, so each part goes with a single
        // type: i = 2 and i = 10 both give part 3 and type 2, and no entry pairs part 3 with
        // another type.
        d->set_BodyPart(1 + i % 8);
        d->set_Trait(static_cast<int8_t>(i % 6));
        d->set_Synthesis_num(5);
        auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
        // Instance ids run from 1 to n without repeats, so two calls with the same n name the same
        // entries in separate objects.
        e->set_Instance_id(i + 1);
        e->set_Num(num);
        e->set_Detail(d);
        list->push_back(e);
    }
    return list;
}

// Argument: entries. A full list into an absent bag.
void BM_BagListIntoAbsent(benchmark::State& state) {
    qx::ResetAllStatics();
    const auto list = Entries(state.range(0));
    auto& bag = EquipBagManager::Instance();
    for (auto _ : state) {
        // Without this, the second pass would meet the ids of the first and measure updates
        // instead. The timer is not paused, so the cost of Destroy is part of the result.
        bag.Destroy();
        bag.Init(list);
        benchmark::DoNotOptimize(bag.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qx::ResetAllStatics();
}
BENCHMARK(BM_BagListIntoAbsent)->Arg(1000)->Arg(10000);

// Argument: entries. The same instance ids again into the loaded bag (each an update).
void BM_BagListIntoLoaded(benchmark::State& state) {
    qx::ResetAllStatics();
    const auto list = Entries(state.range(0));
    // The first pass brings count 2 where the bag was loaded with 1; later passes hand over this
    // same list again.
    const auto again = Entries(state.range(0), 2);
    auto& bag = EquipBagManager::Instance();
    bag.Init(list);
    for (auto _ : state) {
        bag.Init(again);
        benchmark::DoNotOptimize(bag.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qx::ResetAllStatics();
}
BENCHMARK(BM_BagListIntoLoaded)->Arg(1000)->Arg(10000);

// 1,000 single merges (update, count 0, back) into a bag of 10,000.
void BM_BagSingleMerges(benchmark::State& state) {
    qx::ResetAllStatics();
    auto& bag = EquipBagManager::Instance();
    bag.Init(Entries(10000));
    // Ids 1 to 1000 all lie among the 10,000 loaded and each entry here carries count 3, so every
    // Add brings an id the bag was already given.
    const auto singles = Entries(1000, 3);
    for (auto _ : state) {
        for (const auto& e : *singles) bag.Add(e);
        benchmark::DoNotOptimize(bag.Count());
    }
    // The 1000 must follow the size of singles, or the reported rate is wrong.
    state.SetItemsProcessed(state.iterations() * 1000);
    qx::ResetAllStatics();
}
BENCHMARK(BM_BagSingleMerges);

// Every query once over a bag of 10,000.
void BM_BagQueries(benchmark::State& state) {
    qx::ResetAllStatics();
    auto& bag = EquipBagManager::Instance();
    bag.Init(Entries(10000));
    // std::any keeps the exact type it is given and any_cast does not convert between integer
    // types, so the int8_t and int32_t spelled out in the calls below are part of the arguments.
    auto in = [](std::vector<std::any> v) { return std::make_shared<qx::InputEventParam>(v); };
    // One iteration is all eleven calls, including the building of their parameters, so a slowdown
    // in one query shows only in the sum.
    for (auto _ : state) {
        benchmark::DoNotOptimize(bag.OpenEquipBag(in({qx::EquipBagTab::Chip})));
        benchmark::DoNotOptimize(bag.OpenSelectEquip(in({int32_t{3}})));
        benchmark::DoNotOptimize(bag.OpenSelectGem(in({int32_t{3}})));
        benchmark::DoNotOptimize(bag.OpenCompseGem(in({})));
        benchmark::DoNotOptimize(bag.HavePartEquip(in({int32_t{3}, int32_t{0}})));
        benchmark::DoNotOptimize(bag.HavePartAdvanceEquip(in({int8_t{9}, int32_t{3}, 0})));
        // 20499 is the highest id Entries makes (i % 500 = 499). Its 20 entries all have type 3,
        // since 499, 999 and so on leave 3 when divided by 4.
        benchmark::DoNotOptimize(bag.GetEquipItemNumber(in({int8_t{3}, int32_t{20499}})));
        benchmark::DoNotOptimize(bag.GetEquipAllTypePart(in({int32_t{0}, int32_t{3}})));
        benchmark::DoNotOptimize(bag.GetGodheadWeaponAllTypeKey(in({int32_t{1}, int32_t{9999}})));
        benchmark::DoNotOptimize(bag.GetEquipAllTypeSuite(in({int32_t{0}, int32_t{0}})));
        benchmark::DoNotOptimize(bag.GetAllEquipData());
    }
    qx::ResetAllStatics();
}
BENCHMARK(BM_BagQueries);

// 50 techniques x 10 children x 10 parts = 5,000 parts.
qx::TechniqueList Techniques(int8_t state) {
    // Ids restart at 0 under each parent, so child 3 exists in all 50 techniques and a part is
    // identified only together with its technique and child. Two calls give trees of the same
    // shape and ids, which differ at most in the part state.
    auto list = std::make_shared<qx::TechniqueList::element_type>();
    for (int32_t t = 0; t < 50; ++t) {
        auto a = std::make_shared<msg::Artifice>();
        a->set_Id(t);
        auto children = std::make_shared<std::vector<std::shared_ptr<msg::ArtificeChild>>>();
        for (int32_t c = 0; c < 10; ++c) {
            auto child = std::make_shared<msg::ArtificeChild>();
            child->set_ChildId(c);
            auto parts = std::make_shared<std::vector<std::shared_ptr<msg::ArtificePart>>>();
            for (int32_t p = 0; p < 10; ++p) {
                auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
                // The part itself gets no id; the number that tells it from its siblings sits two
                // objects down, in the detail of its resource.
                d->set_Id(p);
                auto r = std::make_shared<msg::QX8_ResourceResponse>();
                r->set_WuqiDetail(d);
                auto part = std::make_shared<msg::ArtificePart>();
                part->set_ResourceResponse(r);
                part->set_PartState(state);
                parts->push_back(part);
            }
            child->set_ArtificePartList(parts);
            children->push_back(child);
        }
        a->set_ArtificeChildList(children);
        list->push_back(a);
    }
    return list;
}

// The cache is loaded once, before the timing, with every part in state 0, and each pass merges
// the same full update with state 1. Nothing reloads the cache in between, so later passes repeat
// a merge already made.
void BM_TechniqueMerge(benchmark::State& state) {
    qx::ResetAllStatics();
    auto& cache = TechniqueManager::Instance();
    cache.LocalCache(Techniques(0));
    const auto update = Techniques(1);
    for (auto _ : state) cache.UpdateData(update, nullptr, 4);
    // 50 x 10 x 10 parts, as Techniques builds them; the bare walk counts the same number, so the
    // two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 5000);
    qx::ResetAllStatics();
}
BENCHMARK(BM_TechniqueMerge);

// The same stores by a plain walk of both trees side by side.
void BM_TechniqueBareWalk(benchmark::State& state) {
    const auto cached = Techniques(0);
    const auto update = Techniques(1);
    for (auto _ : state) {
        for (size_t t = 0; t < cached->size(); ++t) {
            // Pairs the trees by index without comparing ids, which works only because both come
            // from Techniques with the same order and sizes.
            const auto& cc = *(*cached)[t]->get_ArtificeChildList();
            const auto& uc = *(*update)[t]->get_ArtificeChildList();
            for (size_t c = 0; c < cc.size(); ++c) {
                const auto& cp = *cc[c]->get_ArtificePartList();
                const auto& up = *uc[c]->get_ArtificePartList();
                for (size_t p = 0; p < cp.size(); ++p) cp[p]->set_PartState(up[p]->get_PartState());
            }
        }
        // Makes the compiler treat the stored states as read, so it cannot drop the stores as
        // repeats of the last pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_TechniqueBareWalk);

}  // namespace

BENCHMARK_MAIN();
