/*
 * Connects the cache manager to the player state and the battle tables. Listen subscribes one
 * relay to the formation and general stores, and the relay forwards their changes to the manager
 * through a weak pointer. The remaining look-ups are pulled by the caller and return values of
 * their own. The listening_ flag pairs registration with removal, so the relay is registered at
 * most once at a time.
 */
#include "battle/engine/tables/BattleCacheSources.h"

#include "app/QXUserInfo.h"
#include "battle/engine/tables/FightAssetDataManager.h"
#include "battle/engine/tables/QXFBufferMgr.h"
#include "framework/QXServices.h"

namespace qx::battle {

BattleCacheSources::BattleCacheSources() = default;

BattleCacheSources::~BattleCacheSources() {
    // The stores do not own their listeners: the relay leaves them before it goes.
    if (listening_) {
        EmbattleMgr::Instance().Unregist(&relay_, CacheMgr::PVE);
        GeneralMgr::Instance().Unregist(&relay_);
    }
}

void BattleCacheSources::Listen(CacheMgr& mgr) {
    // Set even when already listening, so a second Listen redirects the relay without registering
    // it again. It also comes before Regist, so a callback made during registration already finds
    // its target.
    relay_.mgr = mgr.weak_from_this();
    if (listening_) return;
    listening_ = true;
    GeneralMgr::Instance().Regist(&relay_, false);
    EmbattleMgr::Instance().Regist(&relay_, CacheMgr::PVE, true);
}

void BattleCacheSources::Unlisten(CacheMgr&) {
    if (!listening_) return;
    listening_ = false;
    EmbattleMgr::Instance().Unregist(&relay_, CacheMgr::PVE);
    GeneralMgr::Instance().Unregist(&relay_);
    relay_.mgr.reset();
}

void BattleCacheSources::Relay::UpdateEmbattle(const EmbattleRecord& record, int32_t type) {
    auto target = mgr.lock();
    if (!target || type != CacheMgr::PVE) return;
    // A null record is passed on as a default-constructed response, so the manager is still told
    // of the change.
    target->UpdateEmbattle(
        record ? *record : com::tolvo::messages::NewPlayerEmbattleSequenceResponse(), type);
}

void BattleCacheSources::Relay::UpdateGeneralAttribute(const AttributeValue&, const AttributeValue&,
                                                       int32_t generalId, int32_t attribute,
                                                       AttributeValueType) {
    if (auto target = mgr.lock()) target->UpdateGeneralAttribute(generalId, attribute);
}

std::optional<std::vector<int32_t>> BattleCacheSources::GeneralI32List(int32_t generalId,
                                                                       int32_t attributeId) {
    auto list = GeneralMgr::Instance().GetAttributeI32List(generalId, attributeId);
    if (!list) return std::nullopt;
    return *list;
}

std::optional<std::vector<int64_t>> BattleCacheSources::BufferCacheIds(int32_t bufferId) {
    auto buffer = QXFBufferMgr::Instance().GetItem(bufferId);
    // An unknown buffer gives nullopt, while a known buffer whose id list is unset gives an empty
    // vector; the caller can tell the two apart.
    if (!buffer) return std::nullopt;
    const auto& ids = buffer->get_CacheIds();
    return ids ? *ids : std::vector<int64_t>{};
}

std::vector<int32_t> BattleCacheSources::EffectIds(int32_t generalId, int32_t skillId) {
    // Returning by value copies the table's shared result list, which the next query, AudioIds
    // included, refills.
    return FightAssetDataManager::Instance().GetEffectIds(generalId, skillId);
}

std::vector<int32_t> BattleCacheSources::AudioIds(int32_t generalId, int32_t skillId) {
    return FightAssetDataManager::Instance().GetAduioIds(generalId, skillId);
}

bool BattleCacheSources::IsLimitMemory() { return QXDeviceInfo::IsLimitMemory(); }

void RegisterBattleCacheSources() {
    if (QXServices::Instance().GetService<ICacheSources>()) return;
    QXServices::Instance().Regist<ICacheSources>(std::make_shared<BattleCacheSources>());
}

}  // namespace qx::battle
