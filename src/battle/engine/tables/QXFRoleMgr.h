#pragma once
// The role table "QXFRoleDict", by role id. Roles without attributes of their own share the
// table's default attribute record once loaded.
#include <cstdint>

#include "battle/engine/tables/BattleTableBase.h"
#include "battlerecords/QXFRole.h"
#include "battlerecords/QXFRoleDict.h"

namespace qx::battle {

class QXFRoleMgr : public BattleDictTable<com::tolvo::messages::QXFRoleDict,
                                          com::tolvo::messages::QXFRole, QXFRoleMgr> {
  public:
    void LoadDict() override;
    // The audio of an attacking general's rush; 0 without a table, a map or an entry.
    int32_t GetAttackerRushAudioId(int32_t generalId);
    int32_t GetDefenderRushAudioId(int32_t generalId);
};

}  // namespace qx::battle
