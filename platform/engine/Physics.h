#pragma once
// Rays against box colliders, for taps on 3D objects. No bodies and no forces: a box is an
// oriented cuboid on its scene object (centre and size in the object's local space, so it turns
// and scales with it), and a cast finds the nearest enabled box on an active object.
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
