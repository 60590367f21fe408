/*
 * Answers whether a point lies in an obstacle's footprint and moves such a point just outside it.
 * Both work in the object's local frame relative to `center`, so the footprint follows the
 * object's transform. Enabling hands the obstacle to NavMesh and disabling takes it back.
 */
#include "navmesh/NavMeshObstacle.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/Transform.h"
#include "navmesh/NavMesh.h"

namespace navmesh {

namespace {
// How far outside the footprint a pushed point lands, so that it no longer counts as inside.
constexpr float kMargin = 0.01f;
}  // namespace

bool NavMeshObstacle::Contains(engine::Vector3 world) const {
    const engine::Vector3 p = transform().InverseTransformPoint(world) - center;
    // Strict comparisons: a point exactly on the edge counts as outside.
    if (shape == NavMeshObstacleShape::Box)
        return std::abs(p.x) < size.x * 0.5f && std::abs(p.z) < size.z * 0.5f;
    return p.x * p.x + p.z * p.z < radius * radius;
}

engine::Vector3 NavMeshObstacle::PushOut(engine::Vector3 world) const {
    if (!Contains(world)) return world;
    const engine::Vector3 p = transform().InverseTransformPoint(world) - center;
    engine::Vector3 q = p;
    if (shape == NavMeshObstacleShape::Box) {
        // With size.x 4 and size.z 2, local (0, 0.5) is 2 from the x face and 0.5 from the z face,
        // so it leaves at z = 1.01.
        const float hx = size.x * 0.5f, hz = size.z * 0.5f;
        // Out through the nearest face.
        if (hx - std::abs(p.x) <= hz - std::abs(p.z))
            q.x = (p.x < 0 ? -1.0f : 1.0f) * (hx + kMargin);
        else
            q.z = (p.z < 0 ? -1.0f : 1.0f) * (hz + kMargin);
    } else {
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        // The centre itself leaves along +z.
        const float nx = r > 1e-6f ? p.x / r : 0.0f, nz = r > 1e-6f ? p.z / r : 1.0f;
        q.x = nx * (radius + kMargin);
        q.z = nz * (radius + kMargin);
    }
    engine::Vector3 out = transform().TransformPoint(q + center);
    // Only x and z are pushed; the caller's height is kept.
    out.y = world.y;
    return out;
}

void NavMeshObstacle::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("shape", shape);
    v.Field("center", center);
    v.Field("size", size);
    v.Field("radius", radius);
    v.Field("carving", carving);
}

void NavMeshObstacle::OnEnable() {
    if (carving) NavMesh::AddObstacle(this);
}

// Not conditional on `carving`, which may have changed since OnEnable read it.
void NavMeshObstacle::OnDisable() { NavMesh::RemoveObstacle(this); }

}  // namespace navmesh
