#pragma once
// The action table "QXFActionDict", by action id, and the pools of the runtime copies a role
// plays: actions, their pieces and data, and skills in flight. The pools are shared by every
// role, lock internally and grow as needed.
#include <cstdint>
#include <memory>

#include "battle/engine/tables/BattleTableBase.h"
#include "battlerecords/QXFAction.h"
#include "battlerecords/QXFActionDict.h"
#include "battlerecords/QXFRTAction.h"
#include "battlerecords/QXFRTSkill.h"
#include "battlerecords/QXFSkill.h"
#include "protocol/FightActionResponse.h"

namespace qx::battle {

// How many runtime objects the pools have made and how many they hold now.
struct RuntimePoolCounts {
    int actionsMade = 0, actionsIdle = 0;
    int piecesMade = 0, piecesIdle = 0;
    int dataMade = 0, dataIdle = 0;
    int skillsMade = 0, skillsIdle = 0;
};

class QXFActionMgr : public BattleDictTable<com::tolvo::messages::QXFActionDict,
                                            com::tolvo::messages::QXFAction, QXFActionMgr> {
  public:
    // A runtime copy of the action: one piece per configuration piece, each datum pointing at
    // its configuration datum. With a fight action, pieces 0 to pieceCount - 1 aim at its attack
    // targets of the same index; a piece or a target that is not there leaves the aim at 0.
    static std::shared_ptr<com::tolvo::messages::QXFRTAction> GetRuntimeData(
        const std::shared_ptr<com::tolvo::messages::QXFAction>& action, int32_t pieceCount,
        const std::shared_ptr<com::tolvo::messages::FightActionResponse>& response);
    // Gives the action, its pieces and their data back; an action already given back is left.
    static void ReleaseRuntimeData(
        const std::shared_ptr<com::tolvo::messages::QXFRTAction>& action);
    // A skill in flight for the piece of that index, at its first stage.
    static std::shared_ptr<com::tolvo::messages::QXFRTSkill> GetRuntimeData(
        const std::shared_ptr<com::tolvo::messages::QXFSkill>& skill, int32_t pieceIndex);
    static void ReleaseRuntimeData(const std::shared_ptr<com::tolvo::messages::QXFRTSkill>& skill);

    static RuntimePoolCounts PoolCounts();
};

}  // namespace qx::battle
