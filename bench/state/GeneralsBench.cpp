// The general list sorted by the mirror's standard order (without and with formation members
// first), beside a bare std::sort of the same records on the same keys (with the formation key
// for the formation-first order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/generals/GeneralMgr.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>;

// The fixed seed gives the same records on every call with the same n, so the mirror's sort and
// the bare sort order identical input.
Records Generals(int64_t n) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> small(0, 12);
    Records out;
    for (int64_t i = 0; i < n; ++i) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        // Ids run from 1 to n without repeats, so a rule on the id picks a known share: of 64
        // records, the 21 with ids 3, 6 up to 63 are divisible by three.
        g->set_General_id(static_cast<int32_t>(i + 1));
        // Few distinct powers, so the later keys decide often.
        g->set_General_fighting_capacity_long(small(rng) * 1000);
        g->set_Potential(small(rng));
        g->set_Trait(small(rng));
        g->set_Level(static_cast<int16_t>(small(rng)));
        out.push_back(g);
    }
    return out;
}

class EveryThirdInFormation final : public IGeneralFormations {
  public:
    // Answers yes for the PVE type only; a query with another type finds no members.
    bool IsInEmbatle(int32_t type, int32_t generalId) override {
        return type == PVE && generalId % 3 == 0;
    }
};

// The service is registered before the timed loop and replaced by null after it, so these
// formations do not stay registered for whatever runs next.
void SortGenerals(benchmark::State& state, bool compareCell) {
    const auto source = Generals(state.range(0));
    QXServices::Instance().Regist<IGeneralFormations>(std::make_shared<EveryThirdInFormation>());
    for (auto _ : state) {
        // Each iteration needs a fresh unsorted copy, or all but the first would sort a sorted
        // list. Copying the shared pointers is timed here and in the bare loop alike.
        auto list = source;
        std::sort(list.begin(), list.end(), [compareCell](const auto& a, const auto& b) {
            // Only a negative result counts as before, so a tie gives false both ways, as
            // std::sort requires.
            return GeneralMgr::Sort(*a, *b, compareCell) < 0;
        });
        benchmark::DoNotOptimize(list.data());
    }
    QXServices::Instance().Regist<IGeneralFormations>(nullptr);
    state.SetComplexityN(state.range(0));
}

void BM_GeneralSort(benchmark::State& state) { SortGenerals(state, false); }
void BM_GeneralSortFormationFirst(benchmark::State& state) { SortGenerals(state, true); }

// The bare order on the same keys; with formations, the members first, asked of the same
// formation service through its interface as the mirror asks it.
void BareSort(benchmark::State& state, IGeneralFormations* formations) {
    const auto source = Generals(state.range(0));
    for (auto _ : state) {
        auto list = source;
        std::sort(list.begin(), list.end(), [formations](const auto& a, const auto& b) {
            if (formations) {
                const bool inA =
                    formations->IsInEmbatle(IGeneralFormations::PVE, a->get_General_id());
                const bool inB =
                    formations->IsInEmbatle(IGeneralFormations::PVE, b->get_General_id());
                // Membership outranks power: id 3 goes before id 4 even with power 0 against
                // 12000. Two members, or two outsiders, fall through to the keys below.
                if (inA != inB) return inA;
            }
            if (a->get_General_fighting_capacity_long() != b->get_General_fighting_capacity_long())
                return a->get_General_fighting_capacity_long() >
                       b->get_General_fighting_capacity_long();
            if (a->get_Potential() != b->get_Potential())
                return a->get_Potential() > b->get_Potential();
            if (a->get_Trait() != b->get_Trait()) return a->get_Trait() > b->get_Trait();
            // Every key sorts larger first. Records equal on all four compare false both ways and
            // may end in either order.
            return a->get_Level() > b->get_Level();
        });
        benchmark::DoNotOptimize(list.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_BareSortSameKeys(benchmark::State& state) { BareSort(state, nullptr); }
void BM_BareSortFormationFirst(benchmark::State& state) {
    EveryThirdInFormation formations;
    BareSort(state, &formations);
}

// Runs 64, 256, 1024, 4096 and 16384 records; the fit to n log n uses the count passed to
// SetComplexityN.
BENCHMARK(BM_GeneralSort)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_GeneralSortFormationFirst)
    ->RangeMultiplier(4)
    ->Range(64, 16384)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_BareSortSameKeys)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_BareSortFormationFirst)
    ->RangeMultiplier(4)
    ->Range(64, 16384)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace qx
