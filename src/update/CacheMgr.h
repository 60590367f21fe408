#pragma once
// Keeps ready what fights need: pins bundle sets for the application's life, keeps the current
// PVE formation's effects pooled and its sounds held, and preloads a fight replay's resources the
// same way. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXSingleton.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/RpgFightResponse.h"
#include "update/ABSTaskItem4.h"

namespace qx {

class CacheMgr;

// What the cache manager reads of the formation and general stores, the battle buffer table, the
// fight-asset table and the device; the game layer registers one under this interface.
class ICacheSources : public IService {
  public:
    // Makes the manager a listener of the formation store for the PVE formation (type 1) and of
    // the general store, both asking for the current value now: the formation store calls
    // UpdateEmbattle at once, with its cached PVE formation or an empty one.
    virtual void Listen(CacheMgr& mgr) = 0;
    virtual void Unlisten(CacheMgr& mgr) = 0;
    // A list-valued attribute of a general (39 fight_skill_ids, 40 fight_buffer_ids); none when
    // the store does not hold the general or the general has no such attribute.
    virtual std::optional<std::vector<int32_t>> GeneralI32List(int32_t generalId,
                                                               int32_t attributeId) = 0;
    // The resource ids a battle buffer needs; none when there is no such buffer.
    virtual std::optional<std::vector<int64_t>> BufferCacheIds(int32_t bufferId) = 0;
    // The particle-effect ids and the sound ids the fight-asset table lists for a general's skill.
    virtual std::vector<int32_t> EffectIds(int32_t generalId, int32_t skillId) = 0;
    virtual std::vector<int32_t> AudioIds(int32_t generalId, int32_t skillId) = 0;
    // The device is low on memory: nothing is rebuilt for formations or fight replays.
    virtual bool IsLimitMemory() = 0;
};

class CacheMgr : public QXSingleton<CacheMgr>, public std::enable_shared_from_this<CacheMgr> {
  public:
    // Resource id to count: a pool's capacity for an effect, 1 for a sound or a fixed resource.
    using ResMap = OrderedMap<int64_t, int32_t>;
    using ResSet = OrderedMap<int32_t, QXLResType>;

    static constexpr int32_t FixedResConst = 10822;
    static constexpr int32_t PVE = 1;
    static constexpr int32_t Attr_image = 34;
    static constexpr int32_t Attr_solider_image = 38;
    static constexpr int32_t Attr_fight_skill_ids = 39;
    static constexpr int32_t Attr_fight_buffer_ids = 40;
    static constexpr float PoolLifeTime = 10;

    // The owner through which bundles are held; made on first use, kept across scene loads.
    engine::Ref<engine::GameObject> CacheUser();
    // Integer map 10822 of the constant dictionary, read once.
    const ResSet& FixedRes();

    void Regist();
    void Unregist();
    // Pins the bundles of the set for the application's life; onFinish once each has answered.
    void Cache(const std::shared_ptr<ResSet>& set, const std::function<void()>& onFinish,
               int32_t prority);
    // The resources of every participant of the fight, pooled and held like a formation's.
    void Cache(const std::shared_ptr<com::tolvo::messages::RpgFightResponse>& response,
               const std::function<void()>& onFinish);

    // The store listeners' calls (the stores' other calls do nothing here).
    void UpdateEmbattle(const com::tolvo::messages::NewPlayerEmbattleSequenceResponse& formation,
                        int32_t type);
    void UpdateGeneralAttribute(int32_t generalId, int32_t attributeId);

    void OnSingletonReset() override;
    std::string Debug();

    // State, for diagnostics and tests.
    bool IsRegisted() const { return registed; }
    const std::vector<int32_t>& EmbattleGeneralIds() const { return embattleGeneralIds; }
    const std::vector<int64_t>& LinkPoolIds() const { return linkPoolIds; }
    const OrderedMap<int64_t, std::shared_ptr<ABSTaskItem4>>& StaticObjs() const {
        return staticObjs;
    }

  private:
    std::shared_ptr<ICacheSources> Sources();
    void RebuildFormation();
    void CacheLoad(ICacheSources& sources, int32_t generalId, int32_t skillId, ResMap& map);
    static void CountBuffers(ICacheSources& sources, const std::vector<int32_t>& buffers,
                             ResMap& map);
    void AddFixed(ResMap& map);
    void cache(ResMap& map, int32_t prority, const std::function<void()>& onFinish);

    engine::Ref<engine::GameObject> _cacheUser;
    ResSet _fixedRes;
    bool fixedResRead_ = false;
    OrderedMap<int64_t, std::shared_ptr<ABSTaskItem4>> staticObjs;
    std::vector<int32_t> embattleGeneralIds;
    std::vector<int64_t> linkPoolIds;
    bool registed = false;
    bool loggedNoSources_ = false;
};

}  // namespace qx
