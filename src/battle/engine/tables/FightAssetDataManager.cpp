/*
 * Answers which effects and sounds belong to a unit's skill. LoadDict builds two look-ups from one
 * table, the records by unit and the first record of each skill, and Query turns to the second
 * only for a unit the first does not list. Results share one buffer, so a caller that needs a list
 * beyond the next query must copy it.
 */
#include "battle/engine/tables/FightAssetDataManager.h"

#include <algorithm>

#include "framework/XLogger.h"

namespace qx::battle {

namespace msg = com::tolvo::messages;

void FightAssetDataManager::LoadDict() {
    // The skill map is rebuilt with every load: a reset reads the table anew, possibly a newer
    // version of it, whose first record of a skill must win over the old table's.
    _skillDict.clear();
    // The base class's dictionary is left empty but not null; the queries here read _dataDict and
    // _skillDict instead.
    dict_ = std::make_shared<Dict>();
    _dataDict = _Data ? _Data->get_SkillAssets() : nullptr;
    if (!_Data) XLogger::LogWarning("The battle table " + _VersionName() + " has no file.");
    if (!_dataDict) return;
    for (const auto& [unit, records] : *_dataDict) {
        if (!records) continue;
        for (const auto& record : *records)
            if (record) _skillDict.try_emplace(record->get_SkillId(), record);
    }
}

void FightAssetDataManager::Unload() {
    _dataDict.reset();
    _skillDict.clear();
    DefaultThriftDictDataManager::Unload();
}

void FightAssetDataManager::Ensure() {
    if (!IsLoaded()) Load();
}

std::shared_ptr<FightAssetDataManager::Records> FightAssetDataManager::GetSkillAssets(
    int32_t unitId) {
    Ensure();
    if (!_dataDict) return nullptr;
    auto it = _dataDict->find(unitId);
    return it == _dataDict->end() ? nullptr : it->second;
}

const std::vector<int32_t>& FightAssetDataManager::Query(int32_t unitId, int32_t skillId,
                                                         ListOf list) {
    Ensure();
    ints.clear();
    auto add = [this](const std::vector<int32_t>& ids) {
        // Repeats are dropped and the first position is kept: 3, 7, 3 gives 3, 7.
        for (int32_t id : ids)
            if (std::find(ints.begin(), ints.end(), id) == ints.end()) ints.push_back(id);
    };
    if (_dataDict) {
        auto unit = _dataDict->find(unitId);
        if (unit != _dataDict->end()) {
            if (unit->second)
                for (const auto& record : *unit->second) {
                    if (!record || record->get_SkillId() != skillId) continue;
                    const auto& ids = ((*record).*list)();
                    // A matching record without this list is passed over, so a later record of the
                    // same skill can supply it. A list that is present but empty ends the search.
                    if (!ids) continue;
                    add(*ids);
                    break;
                }
            // A listed unit does not fall back to the skill map: if unit 5 has records for skill
            // 10 only, asking for skill 20 gives an empty list.
            return ints;
        }
    }
    auto skill = _skillDict.find(skillId);
    if (skill != _skillDict.end() && skill->second) {
        const auto& ids = ((*skill->second).*list)();
        if (ids) add(*ids);
    }
    return ints;
}

const std::vector<int32_t>& FightAssetDataManager::GetEffectIds(int32_t unitId, int32_t skillId) {
    return Query(unitId, skillId, &msg::QXFFightAssetData::get_Effects);
}

const std::vector<int32_t>& FightAssetDataManager::GetAduioIds(int32_t unitId, int32_t skillId) {
    return Query(unitId, skillId, &msg::QXFFightAssetData::get_Audios);
}

}  // namespace qx::battle
