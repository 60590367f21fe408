#pragma once
// The transform every battle object is parented under (roles, soldiers, effects, projectiles),
// so the whole battle is shown, hidden and layered together.
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace qx::battle {

class QXFWorldRoot : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "QXFWorldRoot";

    // The world root: the live one if any, else the transform of a world-root behaviour in the
    // scene (hidden ones too), else a new scene object named kObjectName
    // that carries the behaviour.
    static engine::Ref<engine::Transform> Root();

  protected:
    // A world root that wakes later takes over.
    void Awake() override;
};

// Makes its scene object (its root, in fact) survive the loading of another scene.
class QXKeepAcrossScenes : public engine::Behaviour {
  protected:
    void Awake() override;
};

}  // namespace qx::battle
