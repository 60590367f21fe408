#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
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

namespace {
// The ground's spring on a tilted body (per second squared per degree) and its damping.
constexpr float kUpright = 60, kSettle = 8;
constexpr float kStill = 1e-3f;

float Step(ForceMode mode) { return mode == ForceMode::Force ? Time::fixedDeltaTime() : 1; }
float Sqr(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic || !(mass > 0) || !Vector3::IsFinite(force)) return;
    velocity = velocity + force * (Step(mode) / mass);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 localPoint, ForceMode mode) {
    if (isKinematic || !(mass > 0) || !Vector3::IsFinite(force) || !Vector3::IsFinite(localPoint))
        return;
    AddForce(force, mode);
    // The lever of a point beside the centre turns the body about the horizontal axes (a body of
    // unit size, its turning measured in degrees).
    const Vector3 lever = transform().rotation() * localPoint;
    const Vector3 turn = Cross(lever, force) * (Step(mode) / mass) * (180 / 3.14159265f);
    angularVelocity = angularVelocity + Vector3(turn.x, 0, turn.z);
}

bool Rigidbody::Resting() const {
    return Sqr(velocity) < kStill && Sqr(angularVelocity) < kStill && Sqr(Tilt()) < kStill;
}

Vector3 Rigidbody::Tilt() const {
    // How far the body's up leans towards z (about x) and towards -x (about z), in degrees.
    const Vector3 up = transform().rotation() * Vector3(0, 1, 0);
    constexpr float kDegrees = 180 / 3.14159265f;
    return {std::atan2(up.z, up.y) * kDegrees, 0, std::atan2(-up.x, up.y) * kDegrees};
}

void Rigidbody::FixedUpdate() {
    Transform& t = transform();
    if (!grounded_) {
        grounded_ = true;
        floor_ = t.position().y;
    }
    if (isKinematic) return;
    const float dt = Time::fixedDeltaTime();
    if (useGravity) velocity.y -= kGravity * dt;
    Vector3 at = t.position() + velocity * dt;
    if (at.y <= floor_) {
        at.y = floor_;
        if (velocity.y < 0) velocity.y = 0;
        velocity.x = velocity.z = 0;
    }
    t.set_position(at);
    // A lean, however it came (a push beside the centre, a knock that tipped it), swings back
    // upright on the ground's spring.
    const Vector3 lean = Tilt();
    angularVelocity = angularVelocity - (lean * kUpright + angularVelocity * kSettle) * dt;
    Vector3 turn = angularVelocity * dt;
    if (Sqr(angularVelocity) < kStill && Sqr(lean) < kStill) {
        angularVelocity = Vector3();
        turn = -lean;
    }
    t.set_rotation(Quaternion::Euler(turn.x, 0, turn.z) * t.rotation());
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("mass", mass);
    v.Field("useGravity", useGravity);
    v.Field("isKinematic", isKinematic);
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
