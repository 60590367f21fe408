/*
 * Flies a battle projectile to its target and reports the hit. _OnStart fixes the target position
 * and starts one routine chosen by particleType; each flight ends in Impact, which shows the hit
 * effect, and HitRoutine, which reports the hit, pushes light bodies and returns the object to its
 * pool. Straight and ballistic flights only wait out a computed time while the particle system
 * shows the motion, whereas curve and homing flights move the transform frame by frame.
 * SetTargetObject has to come before _OnStart, and a speed that cannot fly leads to an immediate
 * impact.
 */
#include "battle/presentation/effects/flyParticle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/engine/role/RoleMath.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "engine/Fields.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace qx::battle::presentation::effects {

namespace {

using engine::Vector3;
namespace rm = rolemath;

using engine::kDeg2Rad;
constexpr float kGravity = 9.8f;

// The game's time scale as it was before a slow motion, restored when the slow motion ends.
engine::Routine SlowDown(float delay, float scale, float duration) {
    // Both waits use real time; on the scaled clock the slow motion would stretch its own
    // duration.
    co_await engine::WaitForSecondsRealtime(SafeTime(delay));
    // Read after the delay, so a change of speed made in the meantime is what gets restored.
    const float before = engine::Time::timeScale();
    engine::Time::set_timeScale(std::max(0.0f, scale));
    co_await engine::WaitForSecondsRealtime(SafeTime(duration));
    engine::Time::set_timeScale(before);
}

}  // namespace

void flyParticle::SetTargetObject(engine::Ref<engine::GameObject> targetGo) {
    QXFParticle::SetTargetObject(targetGo);
    target = targetGo;
}

float flyParticle::CalculateSpeed(float dis, float shootingAngle) {
    return LaunchSpeed(kGravity, dis, shootingAngle);
}

Vector3 flyParticle::OutputInpectorEulers() const {
    return InspectorEulers(transform().rotation());
}

// Turns the pitch, negative when the nose is up, into degrees above the horizon between 1 and 60:
// -75 gives 60, -30 gives 30, and 10 or -0.5 gives 1. Staying off 90 keeps the cosine in the
// flight times well above 0.
float flyParticle::LaunchAngle(float a) {
    if (a < -60) return 60;
    if (a <= -1) return -a;
    return 1;
}

// Guards the divisions by moveSpeed in the flight routines.
bool flyParticle::CannotFly() const { return !std::isfinite(moveSpeed) || moveSpeed <= 0; }

void flyParticle::_OnAwake() {
    QXFParticle::_OnAwake();
    particle = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
}

void flyParticle::_OnStart() {
    QXFParticle::_OnStart();
    // Taken once: all flights but the homing one go to this point even if the target moves on.
    if (target) targetPosition = target->transform().position();
    switch (particleType) {
        case Straight:
            StartRoutine(StraightFlight(false));
            break;
        case Curve:
            StartRoutine(CurveFlight());
            break;
        case Homing:
            StartRoutine(HomingFlight());
            break;
        case Ballistic:
            StartRoutine(BallisticFlight());
            break;
        case AimedStraight:
            StartRoutine(StraightFlight(true));
            break;
        default:
            break;  // no flight, no hit
    }
}

void flyParticle::Impact(Vector3 at) {
    const auto rotation = target ? target->transform().rotation() : engine::Quaternion::identity();
    LoadWorldParticle(HitEffectId(), at, rotation);
}

void flyParticle::SlowMotion() {
    // Also refuses NaN, so an effect without a usable ratio leaves the game speed alone.
    if (!(timeScale_ratio > 0)) return;
    // Not the effect's own routine: the effect may be gone before the game speed is back.
    engine::StartRoutine(
        SlowDown(timeScale_delay, timeScale_ratio * fightScale, timeScale_duration));
}

// Common end of each flight. The hit is reported before the wait, so the harm does not depend on
// how long the object lingers.
engine::Routine flyParticle::HitRoutine() {
    hit_ = true;
    OnHitTarget();
    if (target)
        if (auto body = target->GetComponentInParent<engine::Rigidbody>();
            body && body->mass < kFirmMass) {
            body->AddForce(Vector3(0, static_cast<float>(force), 0));
            // The integer range excludes its upper end, so an angel of 10 draws from -10 to 9.
            const int tiltX = engine::Random::Range(-angel, angel);
            const int tiltZ = engine::Random::Range(-angel, angel);
            auto& t = body->transform();
            t.set_rotation(
                engine::Quaternion::Euler(static_cast<float>(tiltX), 0, static_cast<float>(tiltZ)) *
                t.rotation());
        }
    // Leaves time for the rest of the effect to be seen before the object goes.
    co_await engine::WaitForSeconds(kRemoveDelay);
    // Back to its pool when it came from one; otherwise the pool unit unloads it.
    PoolPush();
}

engine::Routine flyParticle::StraightFlight(bool aim) {
    auto& t = transform();
    if (aim) t.set_rotation(rm::LookRotation(targetPosition - t.position(), t.rotation()));
    const float theta = LaunchAngle(OutputInpectorEulers().x);
    // Flat distance over horizontal speed: 10 units at speed 10 and 60 degrees, whose cosine is
    // 0.5, take 2 seconds.
    const float life = CannotFly() ? 0
                                   : SafeTime(std::fabs(FlatDistance(t.position(), targetPosition) /
                                                        (std::cos(theta * kDeg2Rad) * moveSpeed)));
    if (particle) {
        // The particle system carries the visible flight; this object's own transform stays where
        // it is.
        particle->startSpeed = moveSpeed;
        particle->startLifetime = life;
    }
    co_await engine::WaitForSeconds(life);
    Impact(targetPosition);
    co_await HitRoutine();
}

engine::Routine flyParticle::CurveFlight() {
    auto& t = transform();
    for (;;) {
        // Set on the first pass and kept until arrival, as the distance flown is measured from it.
        if (!startPosition) startPosition = t.position();
        const float dt = engine::Time::deltaTime();
        const float flown = (t.position() - *startPosition).magnitude();
        const float whole = (targetPosition - *startPosition).magnitude();
        // Compares the straight-line distance from the start, not the length of the path, so the
        // flight also ends when it passes beside the target.
        if (flown >= whole - kCurveArrival || CannotFly()) {
            Impact(targetPosition);
            SlowMotion();
            startPosition.reset();
            co_await engine::WaitForSeconds(kHitDelay);
            co_await HitRoutine();
            co_return;
        }
        co_await engine::NextFrame();
        Vector3 facing = rm::Forward(t.rotation());
        // Climb phase: until lifeTime reaches randUpTime it goes straight ahead at 1.5 times the
        // speed, without steering.
        if (lifeTime < randUpTime) {
            lifeTime += dt;
            t.set_position(t.position() + facing * (1.5f * moveSpeed * dt));
            continue;
        }
        const Vector3 toTarget = targetPosition - t.position();
        const Vector3 d = rm::Normalized(toTarget);
        if (rm::Angle(facing, d) < 0.1f) {
            t.set_rotation(rm::LookRotation(toTarget, t.rotation()));
        } else {
            // The turn sharpens as the target nears.
            float share = dt * rotationSpeed / (toTarget.magnitude() / moveSpeed);
            // With dt 0.02, rotationSpeed 2 and speed 10, the share is 0.02 at 20 units and 0.2 at
            // 2 units. At distance 0 the division is not finite, and the turn is completed at
            // once.
            share = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 1.0f;
            facing = rm::Normalized(rm::Slerp(facing, d, share));
            t.set_rotation(rm::LookRotation(facing, t.rotation()));
        }
        t.set_position(t.position() + rm::Forward(t.rotation()) * (moveSpeed * dt));
    }
}

engine::Routine flyParticle::HomingFlight() {
    auto& t = transform();
    for (;;) {
        const float dt = engine::Time::deltaTime();
        // Follows the living target each frame and falls back to its first known position once it
        // is gone.
        const Vector3 aim = target ? target->transform().position() : targetPosition;
        if ((aim - t.position()).magnitude() <= kHomingArrival || CannotFly()) {
            Impact(aim);
            SlowMotion();
            co_await engine::WaitForSeconds(kHitDelay);
            co_await HitRoutine();
            co_return;
        }
        co_await engine::NextFrame();
        if (lifeTime < randUpTime) {
            lifeTime += dt;
            // The speed compounds during the climb, from 10 to 10.2 in a frame of 0.02 seconds,
            // and the gain is kept for the chase.
            moveSpeed += dt * moveSpeed;
            t.set_position(t.position() + rm::Forward(t.rotation()) * (moveSpeed * dt));
        } else {
            // Read again because the target may have moved or vanished during the frame's wait.
            const Vector3 now = target ? target->transform().position() : targetPosition;
            t.set_rotation(rm::LookRotation(now - t.position(), t.rotation()));
            t.set_position(t.position() + rm::Forward(t.rotation()) * (1.5f * moveSpeed * dt));
        }
    }
}

engine::Routine flyParticle::BallisticFlight() {
    auto& t = transform();
    const float theta = LaunchAngle(OutputInpectorEulers().x);
    const float dis = FlatDistance(t.position(), targetPosition);
    // Replaces the authored speed with the one that covers the distance at this angle. At distance
    // 0 it is 0, so the flight time is 0 and the impact follows at once.
    moveSpeed = CalculateSpeed(dis, theta);
    // For 10 units at 45 degrees the speed is about 9.9, its flat part 7, and the flight about
    // 1.43 seconds.
    const float flight =
        CannotFly() ? 0 : SafeTime(std::fabs(dis / (std::cos(theta * kDeg2Rad) * moveSpeed)));
    if (particle) {
        particle->startLifetime = flight;
        particle->startSpeed = moveSpeed;
    }
    co_await engine::WaitForSeconds(flight);
    Impact(targetPosition);
    SlowMotion();
    co_await engine::WaitForSeconds(kHitDelay);
    co_await HitRoutine();
}

// Covers the authored settings; running state such as startPosition and lifeTime is not visited
// here.
void flyParticle::VisitFields(engine::FieldVisitor& v) {
    QXFParticle::VisitFields(v);
    v.Field("moveSpeed", moveSpeed);
    v.Field("particleType", particleType);
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("upTime", upTime);
    v.Field("force", force);
    v.Field("angel", angel);
    v.Field("fightScale", fightScale);
    v.Field("timeScale_delay", timeScale_delay);
    v.Field("timeScale_ratio", timeScale_ratio);
    v.Field("timeScale_duration", timeScale_duration);
    v.Field("randUpTime", randUpTime);
}

}  // namespace qx::battle::presentation::effects
