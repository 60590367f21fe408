#pragma once
// A walkable rectangle placed by a scene: while enabled, the ground around its object (its
// `size` on x and z, centred on the object, at the object's height) is on the mesh.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace navmesh {

class NavMeshSurface : public engine::Behaviour {
  public:
    engine::Vector2 size = {100, 100};
    int32_t area = 0;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    int32_t id_ = 0;
};

// Registers the navigation components by type name for templates ("NavMeshAgent",
// "NavMeshObstacle", "NavMeshSurface"); a second call changes nothing.
void RegisterComponents();

}  // namespace navmesh
