#pragma once
// Reuse of scene objects that views create often: idle copies of one template object a view
// holds (SceneObjectPool), and the process-wide cache of unit models by model id (TankCachePool).
// Neither activates nor deactivates what it hands out or takes back: that is the caller's choice.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Callback.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/IDisposableOnDestroy.h"
#include "rx/Disposable.h"

namespace qx {

class SceneObjectPool {
  public:
    using SceneObject = engine::Ref<engine::GameObject>;
    using Parent = engine::Ref<engine::Transform>;

    // binder ends the preparation when it is destroyed; it must outlive the pool or be none.
    SceneObjectPool(SceneObject source, IDisposableOnDestroy* binder = nullptr);
    ~SceneObjectPool();
    SceneObjectPool(const SceneObjectPool&) = delete;
    SceneObjectPool& operator=(const SceneObjectPool&) = delete;

    // One copy of the source per frame, at the end of the frame, until n are made. A count below
    // 1 prepares nothing. A second call replaces a preparation still running.
    void PrepareInstanceItem(int n, const Parent& parent);
    // A reused instance keeps its transform when it is already under parent; a new one keeps the
    // source's local placement. Either way it ends at the local origin. None when the pool is
    // empty and the source is gone.
    SceneObject AcquireInstanceItem(const Parent& parent);
    // As above, except that a reused instance is always reset under parent.
    template <class T>
    engine::Ref<T> AcquireInstanceItem(const Parent& parent) {
        auto o = Acquire(parent, true);
        return o ? o->GetComponent<T>() : engine::Ref<T>();
    }
    void PushInstanceItem(const SceneObject& t, const Parent& parent);

    const std::vector<SceneObject>& poolList() const { return state_->poolList; }
    const SceneObject& source() const { return state_->_source; }

  private:
    struct State {
        std::vector<SceneObject> poolList;
        SceneObject _source;
    };
    SceneObject Acquire(const Parent& parent, bool alwaysReset);

    // Shared with the preparation timer, so a tick after the pool is gone touches nothing freed.
    std::shared_ptr<State> state_;
    IDisposableOnDestroy* _binder;
    rx::DisposablePtr preparing_;
};

class TankCachePool {
  public:
    using SceneObject = engine::Ref<engine::GameObject>;
    using OnGet = Callback<void(SceneObject)>;
    static constexpr int ListCapacity = 12;

    // Made on first use; a reset of the statics starts over.
    static TankCachePool& Instance();
    static void SetInstance(std::shared_ptr<TankCachePool> instance);

    // A parked model of that id (reset under parent), else a role template load at priority 50
    // under parent. onGet hears of a model only; a load that yields nothing calls nobody.
    void GetTank(int id, const engine::Ref<engine::Transform>& parent = {},
                 const OnGet& onGet = nullptr);
    // Parks the model under the pool manager's cache root and sends the battle effects still on it
    // back to their pools.
    void PushTank(int tankId, const SceneObject& tank);

    const std::unordered_map<int32_t, std::vector<SceneObject>>& cache() const { return _cache; }

  private:
    std::unordered_map<int32_t, std::vector<SceneObject>> _cache;
};

}  // namespace qx
