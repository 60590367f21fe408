#pragma once
// The fight asset table "QXFFightAssetDatas": the effects and sounds to load ahead for a unit's
// skill, with the first record of each skill over the whole table for units it does not list.
// Main thread only: every query refills the one result list.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/OrderedMap.h"
#include "battlerecords/QXFFightAssetData.h"
#include "battlerecords/QXFFightAssetDatas.h"
#include "data/ThriftDataManager.h"

namespace qx::battle {

class FightAssetDataManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::QXFFightAssetDatas,
                                          com::tolvo::messages::QXFFightAssetData, int32_t,
                                          FightAssetDataManager> {
  public:
    using Records = std::vector<std::shared_ptr<com::tolvo::messages::QXFFightAssetData>>;

    void LoadDict() override;
    void Unload() override;
    // The unit's records, or null when the table does not list it.
    std::shared_ptr<Records> GetSkillAssets(int32_t unitId);
    // The ids, each once, in the order the record lists them. The list is the manager's own and
    // the next query refills it.
    const std::vector<int32_t>& GetEffectIds(int32_t unitId, int32_t skillId);
    const std::vector<int32_t>& GetAduioIds(int32_t unitId, int32_t skillId);

  private:
    using ListOf = const std::shared_ptr<std::vector<int32_t>>& (
        com::tolvo::messages::QXFFightAssetData::*)() const;
    const std::vector<int32_t>& Query(int32_t unitId, int32_t skillId, ListOf list);
    void Ensure();

    std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Records>>> _dataDict;
    std::unordered_map<int32_t, std::shared_ptr<com::tolvo::messages::QXFFightAssetData>>
        _skillDict;
    std::vector<int32_t> ints;
};

}  // namespace qx::battle
