#pragma once
// The battle records the clan-war battle tests build: troops, actions and the map record that
// carries a batch of actions to the feed.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "protocol/TroopsAction.h"

namespace qx::features::clanwar::test {

// A troop at full forces (1,000), added at its id's time.
inline TroopPtr MakeTroop(int32_t id, bool attacker, int32_t line, int32_t site,
                          int8_t objectType = 0) {
    auto t = std::make_shared<com::tolvo::messages::ClanFightTroopsResponse>();
    t->set_TroopsId(id);
    t->set_InstanceId(id);
    t->set_TroopsName("T" + std::to_string(id));
    t->set_Attank(attacker);
    t->set_Fight_list(line);
    t->set_Fight_index(site);
    t->set_ObjectType(objectType);
    t->set_Forces(1000);
    t->set_Max_forces(1000);
    t->set_AddTime(id);
    return t;
}

inline std::shared_ptr<com::tolvo::messages::TroopsAction> MakeAction(int32_t id, int32_t troop,
                                                                      int8_t type, int32_t line,
                                                                      int32_t site,
                                                                      int32_t forces) {
    auto a = std::make_shared<com::tolvo::messages::TroopsAction>();
    a->set_Action_id(id);
    a->set_InstanceId(troop);
    a->set_TroopsId(troop);
    a->set_ActionType(type);
    a->set_Fight_list(line);
    a->set_Fight_index(site);
    a->set_Forces(forces);
    return a;
}

// A batch of a point's actions (map answer 21).
inline MapRecord ActionsRecord(
    int32_t point, std::vector<std::shared_ptr<com::tolvo::messages::TroopsAction>> list) {
    MapRecord r;
    r.set_RespType(21);
    r.set_Point_id(point);
    r.set_TroopsActionList(
        std::make_shared<std::vector<std::shared_ptr<com::tolvo::messages::TroopsAction>>>(
            std::move(list)));
    return r;
}

}  // namespace qx::features::clanwar::test
