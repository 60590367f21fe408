/*
 * Moves an object over the mesh in a straight line, one step per update. Enabling or warping
 * samples the mesh through Bind, and only while that has succeeded does SetDestination take a
 * target and Update walk toward it. Velocity is rebuilt on each update from the step really taken,
 * while currentSpeed_ carries over so that acceleration builds up.
 */
#include "navmesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "navmesh/NavMesh.h"

namespace navmesh {

namespace {

using engine::Vector3;

float Flat(Vector3 a, Vector3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A destination is sought this far from the requested point.
constexpr float kDestinationReach = 1.0e6f;

}  // namespace

bool NavMeshAgent::Bind(Vector3 position) {
    NavMeshHit hit;
    // At least 1 unit of reach, so that a tiny agent still finds ground slightly above or below
    // it.
    const float reach = std::max({height, radius, 1.0f});
    onMesh_ = NavMesh::SamplePosition(position, hit, reach, areaMask);
    if (onMesh_) transform().set_position(hit.position);
    return onMesh_;
}

void NavMeshAgent::OnEnable() {
    ResetPath();
    Bind(transform().position());
}

void NavMeshAgent::OnDisable() {
    onMesh_ = false;
    ResetPath();
}

bool NavMeshAgent::Warp(Vector3 position) {
    ResetPath();
    if (!Vector3::IsFinite(position)) return false;
    if (!enabled() || !gameObject().activeInHierarchy()) {
        transform().set_position(position);
        return false;
    }
    return Bind(position);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!onMesh_ || !Vector3::IsFinite(target)) return false;
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(target, hit, kDestinationReach, areaMask)) return false;
    destination_ = hit.position;
    hasPath_ = true;
    return true;
}

// Leaves stopped_ alone: a stopped agent given a new path stays put until set_isStopped(false).
void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    velocity_ = {};
    currentSpeed_ = 0;
}

float NavMeshAgent::remainingDistance() const {
    return hasPath_ ? Flat(transform().position(), destination_) : 0.0f;
}

void NavMeshAgent::set_isStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) {
        velocity_ = {};
        currentSpeed_ = 0;
    }
}

void NavMeshAgent::Update() {
    const float dt = engine::Time::deltaTime();
    velocity_ = {};
    if (!onMesh_ || !hasPath_ || stopped_ || !(dt > 0)) {
        // A zero-length frame alone keeps the speed built up so far.
        if (!hasPath_ || stopped_) currentSpeed_ = 0;
        return;
    }
    const Vector3 here = transform().position();
    const float left = Flat(here, destination_);
    const float stopAt = std::max(stoppingDistance, 0.0f);
    // The tiny bound also keeps the divisions by `left` below away from zero.
    if (left <= stopAt || left <= 1e-5f) {
        currentSpeed_ = 0;
        return;
    }
    const float top = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    const float accel = std::isfinite(acceleration) ? std::max(acceleration, 0.0f) : 0.0f;
    currentSpeed_ = std::min(top, currentSpeed_ + accel * dt);
    // The last step may end a little inside the stopping distance, never past the point.
    const float step = std::min(currentSpeed_ * dt, left);
    if (!(step > 0)) return;
    const Vector3 dir{(destination_.x - here.x) / left, 0, (destination_.z - here.z) / left};
    transform().set_position({here.x + dir.x * step, destination_.y, here.z + dir.z * step});
    // A last step cut short by `left` reads as a lower velocity than currentSpeed_.
    velocity_ = dir * (step / dt);
    if (updateRotation) {
        // Yaw 0 faces +z, hence x before z: a move along +x wants 90 degrees.
        const float want = std::atan2(dir.x, dir.z) * engine::kRad2Deg;
        const float have = transform().eulerAngles().y;
        // Wraps the turn into -180 to 180, the short way round: want -170 and have 170 give -340,
        // which becomes 20.
        float turn = std::remainder(want - have, 360.0f);
        const float most = std::isfinite(angularSpeed) ? std::max(angularSpeed, 0.0f) * dt : 0.0f;
        turn = std::clamp(turn, -most, most);
        transform().set_rotation(engine::Quaternion::Euler(0, have + turn, 0));
    }
}

void NavMeshAgent::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("speed", speed);
    v.Field("angularSpeed", angularSpeed);
    v.Field("acceleration", acceleration);
    v.Field("stoppingDistance", stoppingDistance);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("agentTypeID", agentTypeID);
    v.Field("areaMask", areaMask);
    v.Field("updateRotation", updateRotation);
}

}  // namespace navmesh
