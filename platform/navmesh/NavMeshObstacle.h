#pragma once
// An obstacle on the navigation mesh: a box or an upright cylinder in its object's frame, which
// position sampling keeps out of while the obstacle is enabled.
#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace navmesh {

enum class NavMeshObstacleShape : int32_t { Capsule = 0, Box = 1 };

class NavMeshObstacle : public engine::Behaviour {
  public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    engine::Vector3 center;            // local
    engine::Vector3 size = {1, 1, 1};  // local, the box
    float radius = 0.5f;               // local, the cylinder
    bool carving = true;

    // Whether a world point lies inside the footprint (height ignored).
    bool Contains(engine::Vector3 world) const;
    // The nearest world point just outside the footprint (the point itself when outside).
    engine::Vector3 PushOut(engine::Vector3 world) const;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace navmesh
