// The skirmish's step pass (every role's state tick and target search) with 5 children against
// 30 and 90 bandits; 200 partial concubine records merged into the held ones; the children's
// order at growing sizes, against n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/heirs/children/ChildRules.h"
#include "features/heirs/harem/ConcubineRules.h"
#include "features/heirs/hunt/SkirmishRules.h"
#include "protocol/BelleData.h"
#include "protocol/BelleEvent.h"
#include "protocol/QX8_GeneralResponse.h"

namespace {
namespace msg = com::tolvo::messages;
using namespace qx::features::heirs;

constexpr int kChildren = 5;
constexpr float kFov = 6.f, kStop = 1.f, kRevert = 12.f;

// Children in a wedge on the left, bandits in rows on the right; a quarter of each fighting.
std::vector<SkirmishRoleView> Roles(int bandits) {
    std::vector<SkirmishRoleView> roles;
    for (int i = 0; i < kChildren; ++i)
        roles.push_back(
            {1,
             i % 4 == 0 ? SkirmishState::Fight : SkirmishState::Move,
             {-4.f + 0.5f * static_cast<float>(i % 3), 0.7f * static_cast<float>(i), 0.f},
             false});
    for (int i = 0; i < bandits; ++i)
        roles.push_back({2,
                         i % 4 == 0 ? SkirmishState::Fight : SkirmishState::Move,
                         {2.f + static_cast<float>(i / 10), 0.6f * static_cast<float>(i % 10), 0.f},
                         i % 3 == 0});
    return roles;
}

// Argument: bandits. One pass: each role ticks its state table and, where the table searches,
// looks for its target among all roles.
void BM_SkirmishStepPass(benchmark::State& state) {
    auto roles = Roles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = 0; i < roles.size(); ++i) {
            const auto target = FindSkirmishTarget(roles, i, kFov);
            found += target.has_value();
            SkirmishTick tick{
                roles[i].state,
                false,
                3.f,
                target.has_value(),
                target ? std::fabs(roles[*target].position.x - roles[i].position.x) : 0.f,
                target.has_value()};
            benchmark::DoNotOptimize(StepSkirmishRole(tick, kStop, kRevert));
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["roles"] = static_cast<double>(roles.size());
}
BENCHMARK(BM_SkirmishStepPass)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

std::shared_ptr<msg::BelleData> Belle(int32_t id, bool whole) {
    auto b = std::make_shared<msg::BelleData>(id);
    b->set_RelationLevel(150 + id % 7);
    if (whole) {
        b->set_Name("Lady " + std::to_string(id));
        b->set_RelationMaxLevel(1000);
        auto events = std::make_shared<std::vector<std::shared_ptr<msg::BelleEvent>>>();
        for (int32_t e = 1; e <= 3; ++e) events->push_back(std::make_shared<msg::BelleEvent>(e));
        b->set_BelleEventList(events);
    } else {
        auto events = std::make_shared<std::vector<std::shared_ptr<msg::BelleEvent>>>();
        events->push_back(std::make_shared<msg::BelleEvent>(2));
        b->set_BelleEventList(events);
    }
    return b;
}

// 200 partial records (favour and one event) merged into 200 held ones.
void BM_ConcubineMerges(benchmark::State& state) {
    std::vector<std::shared_ptr<msg::BelleData>> held, updates;
    for (int32_t i = 0; i < 200; ++i) {
        held.push_back(Belle(i, true));
        updates.push_back(Belle(i, false));
    }
    for (auto _ : state)
        for (size_t i = 0; i < held.size(); ++i) MergeConcubine(*held[i], *updates[i]);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ConcubineMerges)->Unit(benchmark::kMicrosecond);

// Argument: children. A shuffled list of children sorted by fight power (many equal powers).
void BM_SortChildren(benchmark::State& state) {
    std::vector<ChildRecord> base;
    for (int32_t i = 0; i < state.range(0); ++i) {
        auto g =
            std::make_shared<msg::QX8_GeneralResponse>(i, (i * 7919) % 100000, std::string("Heir"));
        g->set_General_fighting_capacity_long(static_cast<int64_t>((i * 104729) % 97) * 100);
        base.push_back(g);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto list = base;
        state.ResumeTiming();
        SortChildren(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortChildren)->RangeMultiplier(2)->Range(25, 800)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
