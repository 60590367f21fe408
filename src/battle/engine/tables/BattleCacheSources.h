#pragma once
// What the cache manager reads to keep a fight's effects and sounds ready: the PVE formation and
// the generals' fight skills and buffers from the player state, the buffers' asset ids from the
// buffer table and the effect and sound ids from the fight asset table.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "state/StateValues.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "update/CacheMgr.h"

namespace qx::battle {

class BattleCacheSources final : public ICacheSources {
  public:
    BattleCacheSources();
    ~BattleCacheSources() override;

    void Listen(CacheMgr& mgr) override;
    void Unlisten(CacheMgr& mgr) override;
    std::optional<std::vector<int32_t>> GeneralI32List(int32_t generalId,
                                                       int32_t attributeId) override;
    std::optional<std::vector<int64_t>> BufferCacheIds(int32_t bufferId) override;
    std::vector<int32_t> EffectIds(int32_t generalId, int32_t skillId) override;
    std::vector<int32_t> AudioIds(int32_t generalId, int32_t skillId) override;
    bool IsLimitMemory() override;

  private:
    // Hears the formation store for the PVE formation and the general store's attribute
    // changes, and passes both on to the cache manager it listens for.
    class Relay final : public IEmbattleUpdateListener,
                        public IUpdateListener<GeneralItemPtr, int32_t>,
                        public IGeneralUpdateListener {
      public:
        void UpdateEmbattle(const EmbattleRecord& record, int32_t type) override;
        void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                    int32_t generalId, int32_t attribute,
                                    AttributeValueType valueType) override;
        using IEmbattleUpdateListener::UpdateItem;
        using IEmbattleUpdateListener::UpdateItemList;
        void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
        void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

        std::weak_ptr<CacheMgr> mgr;
    };

    Relay relay_;
    bool listening_ = false;
};

// Registers the battle tables' cache sources unless some are registered already.
void RegisterBattleCacheSources();

}  // namespace qx::battle
