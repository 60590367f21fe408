// The troop list's 500-troop case: the list built into its rows, under 1 ms.
// Batches of 20 troop actions through the controller into an open battle over a 300-point map
// with 2,000 troops, with 50 and 5,000 actions already waiting: each round queues a batch and
// plays as many from the head, so the queue keeps its size. Reported per action.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/StaticReset.h"
#include "data/IVersionManager.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "network/NetMgr.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/TroopsAction.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::features::clanwar::ClanFightCtrl;
using qx::features::clanwar::MapRecord;
using qx::features::clanwar::PointPtr;
using qx::features::clanwar::TroopPtr;

constexpr int32_t kPoints = 300, kTroops = 2000, kBattlePoint = 1, kBatch = 20;

class NoTables final : public qx::IVersionManager {
  public:
    using IVersionManager::GetResVersionData;
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

MapRecord War() {
    MapRecord r;
    r.set_RespType(0);
    auto points = std::make_shared<std::vector<PointPtr>>();
    for (int32_t id = 1; id <= kPoints; ++id) {
        auto p = std::make_shared<msg::ClanFightPointResponse>(id);
        p->set_PointName("P" + std::to_string(id));
        p->set_Clan_id(1 + id % 3);
        p->set_PointType(id <= 3 ? 1 : 2);
        points->push_back(p);
    }
    r.set_PointList(points);
    return r;
}

// The battle point with every troop of the war on its lines.
MapRecord Battle() {
    auto p = std::make_shared<msg::ClanFightPointResponse>(kBattlePoint);
    using Lines = qx::OrderedMap<int8_t, std::shared_ptr<std::vector<TroopPtr>>>;
    auto attack = std::make_shared<Lines>(), defend = std::make_shared<Lines>();
    for (int32_t i = 1; i <= kTroops; ++i) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_InstanceId(i);
        t->set_TroopsId(i);
        t->set_Fight_list(1 + i % 4);
        t->set_Fight_index(i);
        auto& map = i % 2 ? attack : defend;
        const int8_t line = static_cast<int8_t>(1 + i % 4);
        if (!map->count(line))
            map->insert_or_assign(line, std::make_shared<std::vector<TroopPtr>>());
        map->at(line)->push_back(t);
    }
    p->set_AttackTroopsMap(attack);
    p->set_DefendTroopsMap(defend);
    MapRecord r;
    r.set_RespType(13);
    r.set_Point_id(kBattlePoint);
    r.set_ClanFightPointResponse(p);
    return r;
}

MapRecord Actions(int32_t& nextId, int32_t count) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::TroopsAction>>>();
    for (int32_t i = 0; i < count; ++i, ++nextId) {
        auto a = std::make_shared<msg::TroopsAction>();
        a->set_Action_id(nextId);
        a->set_InstanceId(1 + nextId % kTroops);
        a->set_ActionType(1);
        a->set_Forces(50);
        list->push_back(a);
    }
    MapRecord r;
    r.set_RespType(21);
    r.set_Point_id(kBattlePoint);
    r.set_TroopsActionList(list);
    return r;
}

// Argument: actions waiting before the timing.
void BM_FeedPlaysBatches(benchmark::State& state) {
    qx::ResetAllStatics();
    auto tables = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([tables] { return tables; });
    qx::features::clanwar::RegisterAll();
    auto& ctrl = ClanFightCtrl::Instance();
    ctrl.Handle(War());
    ctrl.OnEnterBattle(kBattlePoint, 1);
    ctrl.Handle(Battle());
    int32_t nextId = 1;
    ctrl.Handle(Actions(nextId, static_cast<int32_t>(state.range(0))));
    for (auto _ : state) {
        ctrl.Handle(Actions(nextId, kBatch));
        for (int32_t i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(ctrl.TryGetAction());
    }
    if (ctrl.GetActionSize() != static_cast<size_t>(state.range(0)))
        state.SkipWithError("the queue did not keep its size");
    state.SetItemsProcessed(state.iterations() * kBatch);
    ctrl.OnExitPoint(kBattlePoint, 0);
    while (qx::NetMgr::Instance().TakeRequest()) {
    }
}
BENCHMARK(BM_FeedPlaysBatches)->Arg(50)->Arg(5000);

// A troop list of 500 troops built into its rows: the shown order (at no point first, then the
// fallen, then by might) and the cut into rows of five with the fallen troops' ids.
void BM_TroopListBuildsRows(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<TroopPtr> troops;
    troops.reserve(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(i);
        t->set_Point_id(i % 3 == 0 ? 100 + i % 7 : 0);
        t->set_State(static_cast<int8_t>(i % 11 == 0 ? 2 : 5));
        t->set_TatolFighting((i * 7919) % 100000);
        auto sites = std::make_shared<qx::OrderedMap<int32_t, int32_t>>();
        for (int32_t cell = 0; cell < 4; ++cell) sites->insert_or_assign(cell, i * 4 + cell);
        t->set_General_site(sites);
        troops.push_back(t);
    }
    std::vector<std::vector<TroopPtr>> rows;
    std::vector<int32_t> dead;
    using qx::features::clanwar::ClanFightTroopListView;
    for (auto _ : state) {
        ClanFightTroopListView::BuildRows(troops, true, 5, rows, dead);
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.size() != static_cast<size_t>((count + 1 + 4) / 5))
        state.SkipWithError("the rows do not hold every troop and the add slot");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TroopListBuildsRows)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
