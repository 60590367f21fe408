// Bytes as a run of war records (353) fed to the controller while a point's battle is open; a
// headless battle screen takes the joined roles and drains the queue between records, with roles
// busy as the bytes say. Nothing crashes, every drain ends, and the queue and the roles never hold
// more than the records brought.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "data/IVersionManager.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "network/NetMgr.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/TroopsAction.h"
#include "thrift/Protocol.h"
#include "thrift/Record.h"

namespace {

namespace msg = com::tolvo::messages;
using qx::features::clanwar::ClanFightCtrl;
using qx::features::clanwar::TroopPtr;

constexpr int32_t kPoint = 105;

struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

void Check(bool ok) {
    if (!ok) std::abort();
}

void Drain() {
    while (qx::NetMgr::Instance().TakeRequest()) {
    }
}

// The battle screen without a screen: places come from the roles, a reset starts over.
struct HeadlessView : qx::features::clanwar::IClanFightBattleView {
    int resets = 0;
    TroopPtr GetRoleInFightLine(bool attacker, uint8_t line, int32_t index) override {
        return ClanFightCtrl::Instance().RoleAt(attacker, line, index);
    }
    void ResetBattle() override {
        ++resets;
        ClanFightCtrl::Instance().ResetPointBattle(kPoint, 0);
    }
};

size_t Troops(const msg::QX8_ClanFightMapResponse& r) {
    size_t n = 0;
    if (const auto& list = r.get_UpdateTroopsList()) n += list->size();
    if (const auto& p = r.get_ClanFightPointResponse())
        for (const auto* map : {&p->get_AttackTroopsMap(), &p->get_DefendTroopsMap()})
            if (*map)
                for (const auto& [line, list] : **map)
                    if (list) n += list->size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        auto versions = std::make_shared<NoTables>();
        qx::IVersionManager::SetProvider([versions] { return versions; });
        qx::features::clanwar::RegisterAll();
        return true;
    }();
    (void)registered;
    auto& ctrl = ClanFightCtrl::Instance();
    HeadlessView view;
    ctrl.BattleView = &view;
    ctrl.OnEnterBattle(kPoint, 1);
    size_t fedActions = 0, fedTroops = 0;
    size_t at = 0;
    // Each record: a flag byte, a length byte, then that many bytes of the record.
    while (at + 2 <= size) {
        const uint8_t flags = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        msg::QX8_ClanFightMapResponse r;
        auto in = qx::thrift::BinaryProtocol::Reader(data + at, take);
        at += take;
        try {
            r.read(in.get());
        } catch (const apache::thrift::TException&) {
            continue;
        }
        // Most records are aimed at the open battle, as the server's are.
        if (flags & 1) r.set_Point_id(kPoint);
        if ((flags & 2) && r.get_ClanFightPointResponse())
            r.get_ClanFightPointResponse()->set_Point_id(kPoint);
        fedTroops += Troops(r);
        if (const auto& list = r.get_TroopsActionList()) fedActions += list->size();
        ctrl.Handle(r);
        Check(ctrl.GetActionSize() <= fedActions);
        Check(ctrl.BattleRoleCount() <= fedTroops);
        for (const auto& role : ctrl.TryGetAddRoles()) Check(role != nullptr);
        // A drain ends: every action it gives leaves the queue.
        const size_t before = ctrl.GetActionSize();
        size_t given = 0;
        while (auto action = ctrl.TryGetAction()) {
            Check(++given <= before);
            if (action->role && (flags & 4)) action->role->set_isBusy(!action->role->isBusy());
            if (action->role && action->type == qx::battle::ClanFightActionType::Dead)
                ctrl.RemoveBattleRole(action->role);
        }
    }
    ctrl.BattleView = nullptr;
    ctrl.OnExitPoint(kPoint, 0);
    ctrl.OnExit();
    Drain();
    return 0;
}
