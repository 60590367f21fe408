#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "framework/QXLoader.h"
#include "framework/QXSingleton.h"

namespace qx {

// One pool of ready instances of one resource, keyed by its combined resource id. Main thread.
class QXPool : public std::enable_shared_from_this<QXPool> {
  public:
    using OnClone = Callback<void(engine::Ref<IPoolUnit>, bool)>;

    static constexpr float UnloadDelayTime = 5.0f;
    static constexpr float AddDelayTime = 1.0f;

    QXPool(int64_t id, int32_t rid, QXLResType resType, engine::Ref<engine::Transform> root = {},
           bool preload = true, int32_t preloadCount = 0, int32_t capacity = 0,
           int32_t maxCapacity = 0, int32_t priority = 0, float lifeTime = 0);

    int64_t ID() const { return id_; }
    void SetID(int64_t id) { id_ = id; }
    int32_t BaseID();
    QXLResType ResType();
    int32_t Capacity() const { return _capacity; }
    void SetCapacity(int32_t value);
    int32_t MaxCapacity() const { return _maxCapacity; }
    void SetUnloadTag(bool value);
    bool RemoveTag() const { return removeTag_; }
    void SetRemoveTag(bool value) { removeTag_ = value; }
    int Cached() const { return static_cast<int>(cache.size()); }
    int PreloadCount() const { return _preloadCount; }
    int LinkSum() const { return link_sum; }
    int AddSum() const { return add_sum; }

    // True when a cached unit was served and onClone already ran; false when a clone is on its way.
    bool Instantiate(OnClone onClone, engine::Vector3 position, engine::Quaternion rotation,
                     engine::Transform* parent = nullptr, bool isWorldSpace = false);
    bool Instantiate(OnClone onClone, engine::Transform* parent = nullptr,
                     bool isWorldSpace = false) {
        return Instantiate(std::move(onClone), engine::Vector3::zero(),
                           engine::Quaternion::identity(), parent, isWorldSpace);
    }
    // Takes the unit back into the cache (or unloads it when the cache is full).
    void Destroy(const engine::Ref<IPoolUnit>& unit);
    void Destroy(const engine::Ref<engine::GameObject>& object);
    void ClearCache();
    void UpdateDeltaTime(float deltaTime);

  private:
    void LoadSource(std::function<void(bool loaded)> continuation);
    void PreloadOne();
    void CreateClone(engine::Vector3 position, engine::Quaternion rotation,
                     engine::Ref<engine::Transform> parent, OnClone onComplete, bool isWorldSpace);
    void RefillLifeTime();
    static engine::Ref<IPoolUnit> UnitOf(const engine::Ref<engine::GameObject>& object);

    int64_t id_ = 0;
    engine::Ref<engine::GameObject> _source;
    int32_t _id = 0;
    QXLResType _resType = QXLResType::None;
    int32_t _priority = 0;
    bool _monitorLifeTime = false;
    float _maxLifeTime = 0;
    float _lifeTime = 0;
    int32_t _capacity = 0;
    int32_t _maxCapacity = 0;
    bool _unload = false;
    float _unloadTime = 0;
    float _addTime = 0;
    bool removeTag_ = false;
    bool _preload = true;
    int32_t _preloadCount = 0;
    int cached_internal = 0;
    int link_sum = 0;
    int add_sum = 0;
    std::vector<engine::Ref<IPoolUnit>> cache;  // a stack: last in, first out
    engine::Ref<engine::Transform> _root;
    bool isLoadingSource = false;
    bool sourceDelivered_ = false;  // a template arrived once (it may have been destroyed since)
    float retryTime_ = 0;           // after a failed template load, before the next request
    std::vector<std::function<void(bool)>> onloadSource;
};

// Owns every pool, drives their timers on every fifth frame and parks cached units under one
// hidden holder object.
class PoolMgr : public QXSingletonUpdate<PoolMgr> {
  public:
    static constexpr const char* Layer_Ignore = "Ignore";
    using Pools = OrderedMap<int64_t, std::shared_ptr<QXPool>>;

    static engine::Ref<engine::Transform> CacheRoot();
    Pools& GetPools() { return pools; }
    int IgnoreLayer() const { return ignoreLayer; }

    // The registered pool is returned unchanged (settings not applied, a removal mark kept).
    static std::shared_ptr<QXPool> CreatePool(int64_t id, int32_t capacity, int32_t maxCapacity = 0,
                                              bool preload = true, int32_t preloadCount = 0,
                                              int32_t priority = 0, float lifeTime = 0);
    static std::shared_ptr<QXPool> CreatePool(int32_t rid, QXLResType resType, int32_t capacity = 0,
                                              int32_t maxCapacity = 0, bool preload = true,
                                              int32_t preloadCount = 0, int32_t priority = 0,
                                              float lifeTime = 0);
    static std::shared_ptr<QXPool> GetPool(int64_t id);
    static std::shared_ptr<QXPool> GetPool(int32_t rid, QXLResType resType,
                                           bool createIfNotExists = false, int32_t capacity = 0,
                                           int32_t maxCapacity = 0, bool preload = true,
                                           int32_t preloadCount = 0, int32_t priority = 0,
                                           float lifeTime = 0);
    static void DestroyPool(int64_t id);
    static void DestroyPool(const std::shared_ptr<QXPool>& pool);
    static void DoActionPool(int64_t id, const std::function<void(QXPool&)>& action);
    static void DoActionPool(int32_t rid, QXLResType resType,
                             const std::function<void(QXPool&)>& action);
    static void Release();

    void OnSingletonInit() override;
    void OnSingletonUpdate(float deltaTime) override;

  private:
    Pools pools;
    engine::Ref<engine::Transform> root;
    int ignoreLayer = 0;
};

}  // namespace qx
