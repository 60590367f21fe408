#include "battle/engine/tables/BattleCacheSources.h"

#include "app/QXUserInfo.h"
#include "battle/engine/tables/FightAssetDataManager.h"
#include "battle/engine/tables/QXFBufferMgr.h"
#include "data/DefaultInstance.h"
#include "framework/QXServices.h"

namespace qx::battle {

namespace {

// The store when one exists: leaving a store must not make one (at shutdown, after a reset).
template <class M>
M* ExistingStore() {
    return data::DefaultInstance<M>::state().instance.get();
}

}  // namespace

BattleCacheSources::BattleCacheSources() = default;

BattleCacheSources::~BattleCacheSources() { Leave(); }

void BattleCacheSources::Leave() {
    if (auto* formations = ExistingStore<EmbattleMgr>())
        formations->Unregist(&relay_, CacheMgr::PVE);
    if (auto* generals = ExistingStore<GeneralMgr>()) generals->Unregist(&relay_);
}

// Entered afresh every time: a reset of the stores (a return to login) forgets their listeners
// while the manager registers again.
void BattleCacheSources::Listen(CacheMgr& mgr) {
    Leave();
    relay_.mgr = mgr.weak_from_this();
    GeneralMgr::Instance().Regist(&relay_, false);
    EmbattleMgr::Instance().Regist(&relay_, CacheMgr::PVE, true);
}

void BattleCacheSources::Unlisten(CacheMgr&) {
    Leave();
    relay_.mgr.reset();
}

void BattleCacheSources::Relay::UpdateEmbattle(const EmbattleRecord& record, int32_t type) {
    auto target = mgr.lock();
    if (!target || type != CacheMgr::PVE) return;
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
    if (!buffer) return std::nullopt;
    const auto& ids = buffer->get_CacheIds();
    return ids ? *ids : std::vector<int64_t>{};
}

std::vector<int32_t> BattleCacheSources::EffectIds(int32_t generalId, int32_t skillId) {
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
