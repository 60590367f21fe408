#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "framework/IQXRefData.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

// The unit a pool adds to a clone that carries no IPoolUnit of its own.
class PoolUnit final : public engine::Behaviour, public IPoolUnit {
  public:
    engine::Ref<engine::GameObject> PoolObj() override;
    int64_t PoolID() const override { return poolId; }
    void SetPoolID(int64_t id) override { poolId = id; }
    void OnPoolPop() override {}
    void OnPoolPush() override {}
    // Back to the pool of its id; unloads itself when no such pool is registered.
    void PoolPush() override;
    void PoolUnload() override;

  private:
    int64_t poolId = 0;
};

// A pooled view: a behaviour with an element table that is also a pool unit.
class QXBaseRefPoolBehaviour : public QXBaseRefBehaviour, public IPoolUnit {
  public:
    engine::Ref<engine::GameObject> PoolObj() override;
    int64_t PoolID() const override { return _poolId; }
    void SetPoolID(int64_t id) override { _poolId = id; }
    void OnPoolPop() override {}
    void OnPoolPush() override {}
    // Nothing while the application quits; with id 0 (no pool) it unloads itself.
    void PoolPush() override;
    void PoolUnload() override;

  private:
    int64_t _poolId = 0;
};

class QXRefPoolBehaviour : public QXBaseRefPoolBehaviour {};

}  // namespace qx
