#pragma once

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace qx {

// The element table of a UI template, as the framework uses it: a component on the template's
// root object that reaches the template's widgets and objects by small integer id. The UI
// framework implements it; each look-up builds the table first when it is not built yet.
class IQXRefData {
  public:
    virtual ~IQXRefData() = default;
    virtual bool Exist(int id) = 0;
    // The transform of a component or scene-object element; none otherwise. Logs nothing.
    virtual engine::Ref<engine::Transform> GetEngineElementTransform(int id) = 0;
    // The scene object of a component or scene-object element; none otherwise. Logs nothing.
    virtual engine::Ref<engine::GameObject> GetEngineElementSceneObject(int id) = 0;
};

// What an object pool stores.
class IPoolUnit {
  public:
    virtual ~IPoolUnit() = default;
    virtual engine::Ref<engine::GameObject> PoolObj() = 0;
    virtual int64_t PoolID() const = 0;
    virtual void SetPoolID(int64_t id) = 0;
    virtual void OnPoolPop() = 0;
    virtual void OnPoolPush() = 0;
    virtual void PoolPush() = 0;
    virtual void PoolUnload() = 0;
};

// A behaviour with an element table and the pool units it holds.
class IQXRefDataBehaviour {
  public:
    virtual ~IQXRefDataBehaviour() = default;
    virtual engine::Ref<IQXRefData> RefData() = 0;
    virtual void AddPoolUnits(engine::Ref<IPoolUnit> unit) = 0;
};

}  // namespace qx
