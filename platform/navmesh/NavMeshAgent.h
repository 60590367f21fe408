#pragma once
// An agent on the navigation mesh: binds to the mesh when enabled (or warped), then walks its
// object in a straight line toward its destination at up to `speed`, accelerating by
// `acceleration`, turning its yaw by up to `angularSpeed` degrees a second, and stops
// once within `stoppingDistance`. Moves in the Update step on game time.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace navmesh {

class NavMeshAgent : public engine::Behaviour {
  public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    int32_t agentTypeID = 0;
    int32_t areaMask = -1;
    bool updateRotation = true;

    // False, and nothing changes, when the agent is not on the mesh or the point is not finite.
    // A point off the mesh or inside an obstacle heads for the nearest walkable point.
    bool SetDestination(engine::Vector3 target);
    engine::Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    void ResetPath();
    // Straight-line distance (ground plane) to the destination; 0 without a path.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }
    void set_isStopped(bool stopped);
    bool isOnNavMesh() const { return onMesh_; }
    engine::Vector3 velocity() const { return velocity_; }
    // Puts the agent on the mesh point nearest `position` (within its height); false when there
    // is none, and the agent is then off the mesh.
    bool Warp(engine::Vector3 position);

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool Bind(engine::Vector3 position);
    engine::Vector3 destination_;
    engine::Vector3 velocity_;
    float currentSpeed_ = 0;
    bool hasPath_ = false;
    bool stopped_ = false;
    bool onMesh_ = false;
};

}  // namespace navmesh
