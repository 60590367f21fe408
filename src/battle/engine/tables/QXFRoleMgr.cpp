/*
 * Hands the table's default attribute record to loaded roles that lack their own, and looks up
 * rush audio ids, loading the table on first use.
 */
#include "battle/engine/tables/QXFRoleMgr.h"

#include "battlerecords/QXFRoleAttribute.h"

namespace qx::battle {

void QXFRoleMgr::LoadDict() {
    BattleDictTable::LoadDict();
    if (!_Data || !_Data->__isset.defAttribute) return;
    const auto& fallback = _Data->get_DefAttribute();
    for (const auto& [id, role] : *dict_)
        if (role && !role->__isset.attribute) role->set_Attribute(fallback);
}

int32_t QXFRoleMgr::GetAttackerRushAudioId(int32_t generalId) {
    // A lookup may come before any load; if loading leaves no data, the answer is 0.
    if (!IsLoaded()) Load();
    if (!_Data) return 0;
    const auto& audios = _Data->get_AttackerRushAudioIds();
    if (!audios) return 0;
    auto it = audios->find(generalId);
    return it == audios->end() ? 0 : it->second;
}

int32_t QXFRoleMgr::GetDefenderRushAudioId(int32_t) { return 0; }

}  // namespace qx::battle
