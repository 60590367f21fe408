#pragma once
// Rays against box colliders, for taps on 3D objects, and rigid bodies that forces lift off the
// ground they stand on. A box is an oriented cuboid on its scene object (centre and size in the
// object's local space, so it turns and scales with it), and a cast finds the nearest enabled box
// on an active object.
#include <limits>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // of length 1 when made by a camera or Ray::Between
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    static Ray Between(Vector3 from, Vector3 to);
};

// Named apart from the UI's box collider, which is flat and lives in the widget layer.
class BoxCollider3D : public Behaviour {
  public:
    Vector3 center;
    Vector3 size = Vector3::one();

    // The distance along the ray where it enters the box (0 when it starts inside), or none.
    bool Intersect(const Ray& ray, float& distance) const;

    void VisitFields(FieldVisitor& visitor) override;
};

enum class ForceMode { Force, Impulse };

// A body resting on flat ground: the height it stands at when it first steps is its floor.
// Forces lift it, gravity brings it back down, and a force off its centre tips it, a tilt that a
// spring of the ground straightens again. No collisions between bodies.
class Rigidbody : public Behaviour {
  public:
    static constexpr float kGravity = 9.81f;

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;
    // Degrees a second about the world's x and z axes.
    Vector3 angularVelocity;

    // A plain force acts over one fixed step (its change of speed is force / mass times the
    // step); an impulse changes the speed at once by force / mass.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // The same at a point of the body's local space: off the centre it also tips the body.
    void AddForceAtPosition(Vector3 force, Vector3 localPoint, ForceMode mode = ForceMode::Force);
    // Whether it stands on its floor, upright and still.
    bool Resting() const;
    // Its lean from upright: degrees about the world's x and z axes.
    Vector3 Tilt() const;

    void VisitFields(FieldVisitor& visitor) override;

  private:
    void FixedUpdate() override;

    bool grounded_ = false;
    float floor_ = 0;
};

struct RaycastHit {
    Ref<BoxCollider3D> collider;
    Vector3 point;
    float distance = 0;
};

class Physics {
  public:
    static constexpr int AllLayers = -1;
    // The nearest box the ray meets within maxDistance, on an active object of a layer in the
    // mask; hit is left as it was when there is none.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = AllLayers);
};

}  // namespace engine
