#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

namespace {
constexpr float kParallel = 1e-8f;

// Entry and exit of the ray's parameter through one slab; false when it misses it.
bool Slab(float origin, float direction, float low, float high, float& enter, float& exit) {
    if (std::fabs(direction) < kParallel) return origin >= low && origin <= high;
    float a = (low - origin) / direction, b = (high - origin) / direction;
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    exit = std::min(exit, b);
    return enter <= exit;
}
}  // namespace

Ray Ray::Between(Vector3 from, Vector3 to) {
    Vector3 d = to - from;
    const float length = d.magnitude();
    return {from, length > 0 ? d / length : Vector3(0, 0, 1)};
}

bool BoxCollider3D::Intersect(const Ray& ray, float& distance) const {
    // The object's placement is affine, so the ray's parameter is the same in its local space.
    const Transform& t = transform();
    const Vector3 o = t.InverseTransformPoint(ray.origin);
    const Vector3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
    const Vector3 half = size / 2;
    const Vector3 low = center - half, high = center + half;
    float enter = 0, exit = std::numeric_limits<float>::infinity();
    if (!Slab(o.x, d.x, low.x, high.x, enter, exit) ||
        !Slab(o.y, d.y, low.y, high.y, enter, exit) || !Slab(o.z, d.z, low.z, high.z, enter, exit))
        return false;
    distance = enter;
    return true;
}

void BoxCollider3D::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center", center);
    v.Field("size", size);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    if (!Vector3::IsFinite(ray.origin) || !Vector3::IsFinite(ray.direction)) return false;
    Ref<BoxCollider3D> best;
    float bestDistance = maxDistance;
    for (auto& box : FindObjectsOfType<BoxCollider3D>()) {
        if (!box || !box->isActiveAndEnabled()) continue;
        if ((layerMask & (1 << box->gameObject().layer())) == 0) continue;
        float d = 0;
        if (box->Intersect(ray, d) && d <= bestDistance) {
            best = box;
            bestDistance = d;
        }
    }
    if (!best) return false;
    hit.collider = best;
    hit.distance = bestDistance;
    hit.point = ray.GetPoint(bestDistance);
    return true;
}

}  // namespace engine
