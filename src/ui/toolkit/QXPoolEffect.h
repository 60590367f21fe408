#pragma once
// What the unit-model cache needs of the effects that battles attach to a model: each goes back
// to its own pool before the model is parked. The battle's particle effect implements it.
namespace qx {

class IQXPoolEffect {
  public:
    virtual ~IQXPoolEffect() = default;
    virtual void PoolPush() = 0;
};

}  // namespace qx
