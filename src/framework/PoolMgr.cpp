/*
 * Keeps one pool per resource id and hands out scene objects from it. A request takes a parked
 * unit if there is one; otherwise the pool clones its template, loading that first when needed.
 * Units given back are parked under the inactive holder that OnSingletonInit builds.
 * OnSingletonUpdate steps the pools, which top themselves up through ObjectInstantiateAsyncHelper,
 * shed surplus units and empty themselves after an unload delay. ClearCache only marks a pool for
 * removal; the manager's step takes it out of the map.
 */
#include "framework/PoolMgr.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/Callback.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "framework/CollectionPools.h"
#include "framework/ObjectInstantiate.h"
#include "framework/PoolUnit.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"

namespace qx {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// ---- QXPool

QXPool::QXPool(int64_t id, int32_t rid, QXLResType resType, Ref<Transform> root, bool preload,
               int32_t preloadCount, int32_t capacity, int32_t maxCapacity, int32_t priority,
               float lifeTime)
    : id_(id),
      _id(rid),
      _resType(resType),
      _priority(priority),
      _monitorLifeTime(lifeTime > 0),
      _maxLifeTime(lifeTime),
      _lifeTime(lifeTime),
      _capacity(capacity),
      _maxCapacity(std::max(maxCapacity, capacity)),
      _preload(preload),
      _root(std::move(root)) {
    // Uses the maximum already raised to at least the capacity: capacity 10, maximum 5 and preload
    // count 20 give a maximum of 10 and a preload count of 10.
    _preloadCount = std::min(preloadCount, _maxCapacity);
}

int32_t QXPool::BaseID() {
    // 0 means not known yet; the id is then worked out from id_ and kept.
    if (_id == 0) _id = QXLOp::GetBaseId(id_);
    return _id;
}

QXLResType QXPool::ResType() {
    if (_resType == QXLResType::None) _resType = QXLOp::GetResType(id_);
    return _resType;
}

// Instantiate, Destroy and SetCapacity call this, so a pool in use keeps putting off the trimming
// of surplus units. Pools made with a lifetime of 0 or less are left alone.
void QXPool::RefillLifeTime() {
    if (_maxLifeTime > 0) _lifeTime = _maxLifeTime;
}

void QXPool::SetCapacity(int32_t value) {
    if (value == _capacity) return;
    _capacity = value;
    // The maximum follows the capacity up but not down: from 5/5, setting 8 gives 8/8, and then
    // setting 3 gives 3/8.
    if (_maxCapacity < value) _maxCapacity = value;
    RefillLifeTime();
}

void QXPool::SetUnloadTag(bool value) {
    _unload = value;
    // Setting the tag again restarts the countdown. Instantiate and Destroy clear the tag, so
    // using the pool in the meantime cancels the unload.
    if (value) _unloadTime = UnloadDelayTime;
}

Ref<IPoolUnit> QXPool::UnitOf(const Ref<GameObject>& object) {
    if (!object) return {};
    // An object that already carries a pool unit keeps it; otherwise a plain PoolUnit is added, so
    // that every clone can be tracked and given back.
    if (auto unit = object->GetComponent<IPoolUnit>()) return unit;
    return Ref<IPoolUnit>(object->AddComponent<PoolUnit>().Get());
}

void QXPool::UpdateDeltaTime(float dt) {
    // A pool waiting to unload does nothing else: no trimming, loading or topping up. Once the
    // countdown has passed 0 the inner test fails, so ClearCache runs once per countdown.
    if (_unload) {
        if (_unloadTime > 0) {
            _unloadTime -= dt;
            if (_unloadTime <= 0) ClearCache();
        }
        return;
    }
    if (_monitorLifeTime && _capacity >= 1 && _lifeTime > 0) {
        _lifeTime -= dt;
        if (_lifeTime <= 0) {
            // Restarted whether or not a unit goes, so trimming is tried once per lifetime. With
            // capacity 3, two parked units and link_sum 2, the total of 4 is over capacity and one
            // parked unit is unloaded.
            _lifeTime = _maxLifeTime;
            // At most one surplus unit goes per expiry.
            if (cached_internal >= 1 && cached_internal + link_sum > _capacity && !cache.empty()) {
                auto unit = cache.back();
                cache.pop_back();
                --cached_internal;
                if (unit) unit->PoolUnload();
            }
        }
    }
    // Nothing can be made without a template, so the step ends here. Calling LoadSource on each
    // step is harmless, as it returns early while a load is running; retryTime_ holds it back
    // after a failed one.
    if (!_source) {
        if (retryTime_ > 0) retryTime_ -= dt;
        if (retryTime_ <= 0) LoadSource(nullptr);
        return;
    }
    // add_sum counts clones queued but not yet made. Without it the pool would queue more on each
    // pass while the async helper is still working: capacity 3 with one parked, one linked and one
    // queued is already full.
    if (cached_internal + link_sum + add_sum < _capacity) {
        _addTime -= dt;
        if (_addTime <= 0) {
            _addTime = AddDelayTime;
            PreloadOne();
        }
    }
}

// Starts the template load unless one is running, and keeps the continuation until it ends; true
// means the template is there. Call it only while _source is empty: after a successful load
// isLoadingSource stays true, so a continuation added then would just wait in the list.
void QXPool::LoadSource(std::function<void(bool)> continuation) {
    if (continuation) onloadSource.push_back(std::move(continuation));
    // A template that arrived and was destroyed since is asked for again; otherwise callers
    // would wait for a load that never comes.
    if (sourceDelivered_ && !_source) {
        sourceDelivered_ = false;
        isLoadingSource = false;
    }
    if (isLoadingSource) return;
    isLoadingSource = true;
    // The loader's callback holds the pool weakly, so a running load does not keep a dropped pool
    // alive. shared_from_this needs the pool to be owned by a shared_ptr, as CreatePool makes it.
    std::weak_ptr<QXPool> weak = weak_from_this();
    auto owner = std::shared_ptr<const void>(shared_from_this());
    QXLoader::OnLoaded<GameObject> onLoaded(
        std::weak_ptr<const void>(owner), [weak](Ref<GameObject> loaded, bool error) {
            auto self = weak.lock();
            if (!self) return;
            // The list is taken out before any continuation runs, since one may call LoadSource
            // again and add to onloadSource during the loop.
            auto waiting = std::move(self->onloadSource);
            self->onloadSource.clear();
            if (error || !loaded) {
                // No template: the waiting callers hear of the failure, and a later step asks again
                // after a pause, so nothing waits for ever and nothing is made from a missing
                // template.
                self->isLoadingSource = false;
                self->retryTime_ = AddDelayTime;
                XLogger::LogErrorFormat("Pool Error: Load Source Fail [{0}]", self->id_);
                for (auto& c : waiting) c(false);
                return;
            }
            self->_source = loaded;
            self->sourceDelivered_ = true;
            for (auto& c : waiting) c(true);
        });
    // The template is loaded under the inactive cache root, so it is not seen in the scene itself.
    QXLoader::Load<GameObject>(BaseID(), ResType(), Vector3::zero(), Quaternion::identity(),
                               PoolMgr::CacheRoot().Get(), onLoaded, {}, _priority, false, false);
}

// Queues one clone of the template to be parked when made. Needs a live _source. The callback
// holds the pool strongly, so the pool lives at least until the queue runs or forgets the task.
void QXPool::PreloadOne() {
    ++add_sum;
    auto self = shared_from_this();
    ObjectInstantiateAsyncHelper::Instance().Instantiate(
        Ref<engine::Object>(_source),
        ObjectInstantiateHelper::OnComplete([self](Ref<engine::Object> made, bool error) {
            if (error) return;
            auto go = made.As<GameObject>();
            if (!go) return;
            SceneObjectExtension::Show(go);
            TransformExtension::Default(Ref<Transform>(&go->transform()), self->_root, true);
            auto unit = UnitOf(go);
            unit->SetPoolID(self->id_);
            // ClearCache may have set add_sum to 0 while this clone was still queued; the floor
            // keeps the count from going negative.
            self->add_sum = std::max(0, self->add_sum - 1);
            // Parking through Destroy gives a new unit the same maximum check, push hook and
            // holder as one given back.
            self->Destroy(unit);
        }),
        Vector3::zero(), Quaternion::identity(), _root.Get(), 0, false);
}

// Clones the template at once, so onComplete has run when this returns. Needs a live _source. If
// no scene object comes out, onComplete gets an empty unit.
void QXPool::CreateClone(Vector3 position, Quaternion rotation, Ref<Transform> parent,
                         OnClone onComplete, bool isWorldSpace) {
    // Copied to a local so that the callback does not need the pool itself.
    const int64_t id = id_;
    ObjectInstantiateHelper::Instantiate(
        Ref<engine::Object>(_source),
        ObjectInstantiateHelper::OnComplete([=](Ref<engine::Object> made, bool error) {
            Ref<IPoolUnit> unit;
            if (!error) {
                if (auto go = made.As<GameObject>()) {
                    SceneObjectExtension::Show(go);
                    Transform& t = go->transform();
                    // Parenting comes before placement, so that a local position is relative to
                    // the new parent and the values set below are the ones that stand.
                    if (parent) TransformExtension::Default(Ref<Transform>(&t), parent, true);
                    if (isWorldSpace) {
                        t.set_position(position);
                    } else {
                        t.set_localPosition(position);
                    }
                    t.set_localRotation(rotation);
                    t.set_localScale(Vector3::one());
                    unit = UnitOf(go);
                    unit->SetPoolID(id);
                }
            }
            InvokeGuarded(onComplete, unit, error);
        }),
        position, rotation, parent.Get(), 0, false);
}

// Returns true when a parked unit was used and false when a clone is needed. False does not mean
// the callback is still to come: with the template loaded, it has already run by then. Only a
// missing template makes the caller wait.
bool QXPool::Instantiate(OnClone onClone, Vector3 position, Quaternion rotation, Transform* parent,
                         bool isWorldSpace) {
    RefillLifeTime();
    // Any request makes the pool wanted again, cancelling both a pending unload and a removal mark
    // left by ClearCache.
    _unload = false;
    removeTag_ = false;
    while (!cache.empty()) {
        // The unit parked last goes out first.
        auto unit = cache.back();
        cache.pop_back();
        --cached_internal;
        ++link_sum;
        Ref<GameObject> obj;
        // A unit that throws when asked for its object is treated like one whose object is gone;
        // the loop goes on to the next parked unit, and to cloning when none is left.
        try {
            obj = unit ? unit->PoolObj() : Ref<GameObject>{};
        } catch (...) {
            obj = {};
        }
        if (!obj) {
            XLogger::LogError("Pool Error: Miss Obj");
            continue;
        }
        SceneObjectExtension::Show(obj);
        Transform& t = obj->transform();
        if (parent) TransformExtension::Default(Ref<Transform>(&t), Ref<Transform>(parent), true);
        if (isWorldSpace) {
            t.set_position(position);
        } else {
            t.set_localPosition(position);
        }
        t.set_localRotation(rotation);
        t.set_localScale(Vector3::one());
        // The pop hook runs once the object is shown and placed, and before the caller receives
        // the unit.
        unit->OnPoolPop();
        InvokeGuarded(onClone, unit, false);
        return true;
    }
    // A clone arrives: its pop hook runs, then the caller hears of it.
    OnClone arrive([onClone](Ref<IPoolUnit> unit, bool error) {
        if (unit) unit->OnPoolPop();
        InvokeGuarded(onClone, unit, error);
    });
    // The load may end much later, so the parent is held as a Ref and not as the raw pointer.
    Ref<Transform> parentRef(parent);
    if (_source) {
        CreateClone(position, rotation, parentRef, arrive, isWorldSpace);
        return false;
    }
    // The continuation is stored in this pool's own onloadSource list; a strong pointer in it
    // would form a cycle and keep the pool alive.
    std::weak_ptr<QXPool> weak = weak_from_this();
    LoadSource([weak, position, rotation, parentRef, arrive, isWorldSpace](bool loaded) {
        auto self = weak.lock();
        if (!self) return;
        if (!loaded) {
            // Goes through arrive with an empty unit, which skips the pop hook and tells the
            // caller of the error.
            InvokeGuarded(arrive, Ref<IPoolUnit>{}, true);
            return;
        }
        self->CreateClone(position, rotation, parentRef, arrive, isWorldSpace);
    });
    return false;
}

void QXPool::Destroy(const Ref<IPoolUnit>& unit) {
    // Checked before anything changes: a unit parked twice would later be handed to two callers.
    if (std::find(cache.begin(), cache.end(), unit) != cache.end()) {
        const auto* object = dynamic_cast<const engine::Object*>(unit.Get());
        XLogger::LogError(std::string("Push same obj ") +
                          (object ? object->ToString() : std::string()));
        return;
    }
    RefillLifeTime();
    _unload = false;
    removeTag_ = false;
    if (!unit) return;
    // A maximum below 1 means no limit. With a maximum of 2 and two units parked, a third is
    // unloaded and not kept.
    if (_maxCapacity >= 1 && static_cast<int>(cache.size()) >= _maxCapacity) {
        unit->PoolUnload();
        return;
    }
    unit->OnPoolPush();
    link_sum = std::max(0, link_sum - 1);
    if (auto obj = unit->PoolObj()) {
        // Parked under the holder; it stays active and is hidden by the inactive holder. A unit
        // that cannot leave a dying tree goes with it and is not kept.
        try {
            TransformExtension::Default(Ref<Transform>(&obj->transform()), _root, true);
        } catch (const std::exception& e) {
            XLogger::LogError(std::string("Pool: a unit given back goes with its tree: ") +
                              e.what());
            return;
        }
    }
    // Reached only when the move under the holder did not throw, so the cache never takes a unit
    // that stayed in a dying tree.
    cache.push_back(unit);
    ++cached_internal;
}

void QXPool::Destroy(const Ref<GameObject>& object) {
    if (!object) return;
    // An object without a pool unit did not come from a pool and is simply destroyed.
    if (auto unit = object->GetComponent<IPoolUnit>()) {
        Destroy(unit);
        return;
    }
    engine::Destroy(Ref<engine::Object>(object));
}

// Unloads the parked units, last parked first, and marks the pool for removal. Units handed out
// are not touched.
void QXPool::ClearCache() {
    // Moved out first, so a PoolUnload that reaches back into this pool finds an empty cache and
    // not a list being walked.
    auto units = std::move(cache);
    cache.clear();
    while (!units.empty()) {
        auto unit = units.back();
        units.pop_back();
        if (unit) unit->PoolUnload();
    }
    cached_internal = 0;
    link_sum = 0;
    add_sum = 0;
    // The manager drops the pool on a later step, unless Instantiate or Destroy clears the mark
    // before that.
    removeTag_ = true;
}

// ---- PoolMgr

Ref<Transform> PoolMgr::CacheRoot() { return Instance().root; }

void PoolMgr::OnSingletonInit() {
    QXSingletonUpdate<PoolMgr>::OnSingletonInit();
    // A project without an "Ignore" layer parks its units on the default layer.
    ignoreLayer = std::max(0, engine::LayerMask::NameToLayer(Layer_Ignore));
    auto holder = GameObject::Create("PoolCacheRoot");
    holder->set_layer(ignoreLayer);
    root = Ref<Transform>(&holder->transform());
    if (auto loop = sceneObject()) holder->transform().SetParent(&loop->transform(), false);
    // Being inactive, the holder hides whatever is parked under it without changing the units' own
    // active state.
    holder->SetActive(false);
}

std::shared_ptr<QXPool> PoolMgr::CreatePool(int64_t id, int32_t capacity, int32_t maxCapacity,
                                            bool preload, int32_t preloadCount, int32_t priority,
                                            float lifeTime) {
    auto& mgr = Instance();
    auto it = mgr.pools.find(id);
    // An existing pool is returned as it is; the capacity, preload and lifetime arguments are then
    // ignored.
    if (it != mgr.pools.end()) return it->second;
    auto pool =
        std::make_shared<QXPool>(id, QXLOp::GetBaseId(id), QXLOp::GetResType(id), mgr.root, preload,
                                 preloadCount, capacity, maxCapacity, priority, lifeTime);
    mgr.pools.insert_or_assign(id, pool);
    return pool;
}

std::shared_ptr<QXPool> PoolMgr::CreatePool(int32_t rid, QXLResType resType, int32_t capacity,
                                            int32_t maxCapacity, bool preload, int32_t preloadCount,
                                            int32_t priority, float lifeTime) {
    // Both overloads share one map keyed by the full id, so a pool made from a rid and type is
    // also found by that id.
    const int64_t id = QXLOp::GetResId(rid, resType);
    auto& mgr = Instance();
    auto it = mgr.pools.find(id);
    if (it != mgr.pools.end()) return it->second;
    auto pool = std::make_shared<QXPool>(id, rid, resType, mgr.root, preload, preloadCount,
                                         capacity, maxCapacity, priority, lifeTime);
    mgr.pools.insert_or_assign(id, pool);
    return pool;
}

std::shared_ptr<QXPool> PoolMgr::GetPool(int64_t id) {
    auto& pools = Instance().pools;
    auto it = pools.find(id);
    return it == pools.end() ? nullptr : it->second;
}

std::shared_ptr<QXPool> PoolMgr::GetPool(int32_t rid, QXLResType resType, bool createIfNotExists,
                                         int32_t capacity, int32_t maxCapacity, bool preload,
                                         int32_t preloadCount, int32_t priority, float lifeTime) {
    // The settings passed in matter only when the pool has to be created.
    if (auto pool = GetPool(QXLOp::GetResId(rid, resType))) return pool;
    if (!createIfNotExists) return nullptr;
    return CreatePool(rid, resType, capacity, maxCapacity, preload, preloadCount, priority,
                      lifeTime);
}

void PoolMgr::DestroyPool(int64_t id) {
    // Only empties and marks the pool; its map entry stays until the manager's step, so a request
    // made before then still finds the same pool.
    if (auto pool = GetPool(id)) pool->ClearCache();
}

void PoolMgr::DestroyPool(const std::shared_ptr<QXPool>& pool) {
    if (pool) pool->ClearCache();
}

// Does nothing for an unknown id or an empty action, and never creates a pool.
void PoolMgr::DoActionPool(int64_t id, const std::function<void(QXPool&)>& action) {
    if (auto pool = GetPool(id)) {
        if (action) action(*pool);
    }
}

void PoolMgr::DoActionPool(int32_t rid, QXLResType resType,
                           const std::function<void(QXPool&)>& action) {
    DoActionPool(QXLOp::GetResId(rid, resType), action);
}

void PoolMgr::Release() {
    for (auto& [id, pool] : Instance().pools) pool->ClearCache();
}

void PoolMgr::OnSingletonUpdate(float deltaTime) {
    QXSingletonUpdate<PoolMgr>::OnSingletonUpdate(deltaTime);
    if (engine::Time::frameCount() % 5 != 0) return;
    // By id, since a pool's step may reach the manager.
    auto ids = core::ListPool<int64_t>::Get();
    for (const auto& [id, pool] : pools) ids->push_back(id);
    auto removed = core::ListPool<int64_t>::Get();
    for (int64_t id : *ids) {
        auto it = pools.find(id);
        // An earlier pool's step may have taken this one out of the map since the ids were copied.
        if (it == pools.end()) continue;
        // A copy of the shared pointer, so the pool outlives its own step even if its map entry
        // goes meanwhile.
        auto pool = it->second;
        pool->UpdateDeltaTime(deltaTime);
        if (pool->RemoveTag()) removed->push_back(id);
    }
    // Marked pools are erased after the loop; a pool held elsewhere lives on, but GetPool no
    // longer finds it.
    for (int64_t id : *removed) pools.erase(id);
    core::ListPool<int64_t>::Release(std::move(ids));
    core::ListPool<int64_t>::Release(std::move(removed));
}

}  // namespace qx
