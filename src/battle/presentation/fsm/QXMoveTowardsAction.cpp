/*
 * Moves an object at a speed that changes by random amounts every update, rising while more than
 * half of the starting distance is left and falling after that. OnUpdate sets stepSpeed_ before it
 * calls the base update, and StepLength turns that speed into a distance for the frame. The
 * running speed lives in a block shared with the jolt coroutine, so a waiting jolt uses the speed
 * of the moment it fires.
 */
#include "battle/presentation/fsm/QXMoveTowardsAction.h"

#include <algorithm>
#include <cmath>

#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "fsm/Machine.h"

namespace qx::battle {

std::function<void(const QXMoveTowardsAction::Jolt&)>& QXMoveTowardsAction::onJolt() {
    static std::function<void(const Jolt&)> hook;
    static StaticResetRegistration reset([] { hook = nullptr; });
    return hook;
}

void QXMoveTowardsAction::Reset() { MoveTowardsAction::Reset(); }

void QXMoveTowardsAction::VisitSettings(::fsm::SettingVisitor& v) {
    MoveTowardsAction::VisitSettings(v);
}

void QXMoveTowardsAction::OnUpdate() {
    ::fsm::SceneRef mover;
    engine::Vector3 destination;
    if (!Resolve(mover, destination)) return;
    float dist = (destination - mover->transform().position()).magnitude();
    // Zero means the trip is not measured yet; OnArrived puts it back to 0 so that the next trip
    // takes its own length.
    if (startDis_ == 0) startDis_ = dist;
    float top = maxSpeed.Get();
    float dt = engine::Time::deltaTime();
    if (!std::isfinite(top)) {
        stepSpeed_ = 0;  // no sensible speed: stand rather than draw from a NaN range
    } else {
        float& speed = shared_->theSpeed;
        if (dist > startDis_ * 0.5f)
            speed += engine::Random::Range(0.8f * top, top) * dt;
        else
            speed -= engine::Random::Range(0.5f * top, top) * dt;
        // With a top of 10, a running speed of 1 steps at 3 and one of 25 steps at 20; theSpeed
        // itself is not clamped here.
        stepSpeed_ = speed < kMinSpeed ? kMinSpeed : std::min(speed, top + 10.0f);
    }
    // Started before the step: the finish event may leave the state, the jolt still comes.
    if (!shared_->pending) {
        shared_->pending = true;
        machine().StartRoutine(JoltLater(shared_, mover));
    }
    MoveTowardsAction::OnUpdate();
}

float QXMoveTowardsAction::StepLength(float) const {
    return stepSpeed_ * engine::Time::deltaTime();
}

void QXMoveTowardsAction::OnArrived() {
    shared_->theSpeed = 0;
    startDis_ = 0;
}

engine::Routine QXMoveTowardsAction::JoltLater(std::shared_ptr<Shared> shared,
                                               ::fsm::SceneRef mover) {
    co_await engine::WaitForSeconds(engine::Random::Range(1.0f, 3.0f));
    // Cleared ahead of the early exits, so a mover that is gone or lacks a box or body does not
    // block later jolts.
    shared->pending = false;
    if (!mover) co_return;
    auto box = mover->GetComponentInParent<engine::BoxCollider3D>();
    auto body = mover->GetComponentInParent<engine::Rigidbody>();
    if (!box || !body) co_return;
    const engine::Vector3 size = box->size;
    float px = engine::Random::Range(-0.5f * size.x, 0.5f * size.x);
    float pz = engine::Random::Range(-0.5f * size.z, 0.5f * size.z);
    float k = engine::Random::Range(0.3f, 0.5f);
    // A 7 by 10 box at speed 8 with k = 0.4 gets 0.4 * (70 / 70) * 8 * 0.5 = 1.6.
    Jolt jolt{mover, engine::Vector3(px, 1, pz),
              k * (size.x * size.z / 70.0f) * shared->theSpeed * 0.5f};
    body->AddForceAtPosition(engine::Vector3(0, jolt.force, 0), jolt.point,
                             engine::ForceMode::Force);
    if (auto& hook = onJolt()) hook(jolt);
}

}  // namespace qx::battle
