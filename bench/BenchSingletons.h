#pragma once
// Singletons for the per-frame walk benchmarks: updatable ones that add up their deltas, and plain
// ones without the update hook that stand between them, as in the client.
#include "engine/GameObject.h"
#include "framework/ISingleton.h"

namespace qx::bench {

class Ticker final : public qx::ISingleton, public qx::ISingletonUpdate {
  public:
    void OnSingletonInit() override {}
    void OnSingletonReset() override {}
    void OnSingletonRelease() override {}
    void OnSingletonDispose() override {}
    void OnSingletonUpdate(float deltaTime) override { total_ += deltaTime; }
    engine::Ref<engine::GameObject> sceneObject() const override { return object_; }
    void set_sceneObject(engine::Ref<engine::GameObject> value) override { object_ = value; }

  private:
    float total_ = 0;
    engine::Ref<engine::GameObject> object_;
};

class Plain final : public qx::ISingleton {
  public:
    void OnSingletonInit() override {}
    void OnSingletonReset() override {}
    void OnSingletonRelease() override {}
    void OnSingletonDispose() override {}
};

}  // namespace qx::bench
