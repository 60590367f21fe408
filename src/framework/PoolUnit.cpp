/*
 * Returns a pooled object to the pool registered under its stored id, or destroys its game object
 * when PoolMgr finds no such pool. Both unit classes share that path, and the behaviour variant
 * does nothing once the application is quitting.
 */
#include "framework/PoolUnit.h"

#include "framework/PoolMgr.h"

namespace qx {

engine::Ref<engine::GameObject> PoolUnit::PoolObj() {
    return engine::Ref<engine::GameObject>(&gameObject());
}

void PoolUnit::PoolPush() {
    if (auto pool = PoolMgr::GetPool(poolId)) {
        pool->Destroy(engine::Ref<IPoolUnit>(this));
        return;
    }
    PoolUnload();
}

void PoolUnit::PoolUnload() { engine::Destroy(engine::Ref<engine::Object>(&gameObject())); }

engine::Ref<engine::GameObject> QXBaseRefPoolBehaviour::PoolObj() {
    return engine::Ref<engine::GameObject>(&gameObject());
}

void QXBaseRefPoolBehaviour::PoolPush() {
    if (ApplicationIsQuitting()) return;
    if (_poolId != 0) {
        if (auto pool = PoolMgr::GetPool(_poolId)) {
            pool->Destroy(engine::Ref<IPoolUnit>(this));
            return;
        }
    }
    PoolUnload();
}

void QXBaseRefPoolBehaviour::PoolUnload() {
    // An object that is no longer alive is not destroyed a second time.
    if (IsAlive()) engine::Destroy(engine::Ref<engine::Object>(&gameObject()));
}

}  // namespace qx
