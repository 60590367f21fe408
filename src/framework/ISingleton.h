#pragma once

#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace qx {

// The hooks that QXSingletonHelper calls on every registered singleton.
class ISingleton {
  public:
    virtual ~ISingleton() = default;
    virtual void OnSingletonInit() = 0;
    virtual void OnSingletonReset() = 0;
    virtual void OnSingletonRelease() = 0;
    virtual void OnSingletonDispose() = 0;
};

// A singleton ticked once per frame by QXSingletonHelper, which gives it its scene object.
class ISingletonUpdate {
  public:
    virtual ~ISingletonUpdate() = default;
    virtual void OnSingletonUpdate(float deltaTime) = 0;
    virtual engine::Ref<engine::GameObject> sceneObject() const = 0;
    virtual void set_sceneObject(engine::Ref<engine::GameObject> value) = 0;
};

}  // namespace qx
