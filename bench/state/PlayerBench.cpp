// Attribute pushes through the player mirror with listeners on the pushed id, beside a bare loop
// doing the same map stores and listener calls. Both grow linearly in pushes and in listeners.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"

namespace {

namespace msg = com::tolvo::messages;

class Sink : public qx::IPlayerUpdateListener {
  public:
    void UpdatePlayerAttribute(const qx::AttributeValue& value, int32_t,
                               qx::AttributeValueType) override {
        sum += qx::AttributeNumber(value);
    }
    int64_t sum = 0;
};

// Money, gold, tokens and food: ids without side effects.
constexpr int16_t kIds[] = {8, 9, 12, 10};

std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>> Pushes(int64_t n) {
    std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>> out;
    out.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
        r->set_Attribute_id(kIds[i % 4]);
        r->set_Attribute_value(static_cast<int32_t>(i));
        out.push_back(r);
    }
    return out;
}

// Arguments: pushes, listeners per id.
void BM_PlayerMgrPushes(benchmark::State& state) {
    auto& mgr = qx::PlayerMgr::Instance();
    mgr.Clear(false);
    std::vector<Sink> sinks(static_cast<size_t>(state.range(1)));
    for (auto& s : sinks)
        for (int16_t id : kIds) mgr.Regist(&s, id, false);
    const auto pushes = Pushes(state.range(0));
    for (auto _ : state) {
        for (const auto& r : pushes) mgr.Update(r);
    }
    benchmark::DoNotOptimize(sinks.front().sum);
    mgr.Clear(false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same stores and calls without the mirror: a map of records and a list per id.
void BM_BarePushes(benchmark::State& state) {
    std::map<int32_t, std::shared_ptr<msg::UpdatePlayerAttributeResponse>> records;
    std::map<int32_t, std::vector<qx::IPlayerUpdateListener*>> listeners;
    std::vector<Sink> sinks(static_cast<size_t>(state.range(1)));
    for (auto& s : sinks)
        for (int16_t id : kIds) listeners[id].push_back(&s);
    const auto pushes = Pushes(state.range(0));
    for (auto _ : state) {
        for (const auto& r : pushes) {
            const int32_t id = r->get_Attribute_id();
            records[id] = r;
            const qx::AttributeValue value = r->get_Attribute_value();
            for (auto* l : listeners[id])
                l->UpdatePlayerAttribute(value, id, qx::AttributeValueType::I32);
        }
    }
    benchmark::DoNotOptimize(sinks.front().sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t pushes : {1000, 10000, 100000}) b->Args({pushes, 100});
    for (int64_t listeners : {10, 1000}) b->Args({10000, listeners});
}

BENCHMARK(BM_PlayerMgrPushes)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePushes)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
