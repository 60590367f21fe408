/*
 * Moves one camera around a target by damping its spherical coordinates, its orthographic size and
 * its look-at angles a little each frame, and can shake it for a set time. StartAnimation records
 * goals and durations, LateUpdate steps towards them, and CheckFinish fires the callback once the
 * watched values arrive; SetImmediately jumps without damping. A shake runs from an end-of-frame
 * hook and suspends the damped steps until it ends, since both write the camera's position.
 */
#include "battle/presentation/field/QXFCameraAnimationController.h"

#include <cmath>

#include "battle/engine/loader/camera/CameraMath.h"
#include "battle/presentation/field/CameraDamping.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "utility/QXMath.h"

namespace qx::battle::presentation::field {

using engine::Quaternion;
using engine::Vector3;

namespace {

using engine::kDeg2Rad;
using engine::kRad2Deg;

// Message values are whole thousandths: 1500 reads as 1.5.
float Thousandths(int32_t value) { return static_cast<float>(value) / 1000.0f; }

// A smoothing time of 0 would make the move instant and divide by zero.
float Duration(int32_t thousandths) {
    const float d = Thousandths(thousandths);
    return d == 0.0f ? 0.001f : d;
}

// Drawn within ±extent; an extent that is not finite draws nothing.
float Jitter(float extent) {
    const float e = std::isfinite(extent) ? std::fabs(extent) : 0.0f;
    return engine::Random::Range(-e, e);
}

}  // namespace

engine::Ref<QXFCameraAnimationController> QXFCameraAnimationController::instance_;

void QXFCameraAnimationController::_OnAwake() {
    QXBaseBehaviour::_OnAwake();
    // The component that woke last becomes the shared instance.
    instance_ = engine::Ref<QXFCameraAnimationController>(this);
}

void QXFCameraAnimationController::_OnDestroy() {
    // The hook's lambda holds a bare this, so it must be gone before the object is.
    if (shakeHook_ != 0) engine::Loop::RemoveHook(shakeHook_);
    shakeHook_ = 0;
    QXBaseBehaviour::_OnDestroy();
    // Cleared only if it still points here; a later component may have taken the place, and its
    // registration has to survive.
    if (instance_.Get() == this) instance_ = {};
}

void QXFCameraAnimationController::PlayCameraAnimation(const msg::QXFCameraAnimation& anim,
                                                       engine::Object* host) {
    (void)host;
    auto* self = Instance();
    // Of the whole message only the shake duration is used here; without it the call does nothing.
    if (self == nullptr || !anim.__isset.shakeDuration) return;
    self->DoShake(Thousandths(anim.get_ShakeDuration()));
}

engine::Transform* QXFCameraAnimationController::_Transform() const {
    return mainCam ? &mainCam->transform() : nullptr;
}

Vector3 QXFCameraAnimationController::_Position() const {
    return mainCam ? mainCam->transform().position() : Vector3::zero();
}

Quaternion QXFCameraAnimationController::_Rotation() const {
    return mainCam ? mainCam->transform().rotation() : Quaternion::identity();
}

float QXFCameraAnimationController::_FOV() const { return mainCam ? mainCam->orthographicSize : 0; }

void QXFCameraAnimationController::set_FOV(float size) {
    // A size that is not finite would poison every later zoom step and the projection.
    if (mainCam && std::isfinite(size)) mainCam->orthographicSize = size;
}

// With vertical and horizontal both 0 the camera sits at target.z - radius: a is 180 and b is 90
// degrees, so cos(a) * sin(b) is -1. A vertical angle of 90 puts it straight above, at target.y +
// radius.
Vector3 QXFCameraAnimationController::SpherePosition(float radius, float vertical, float horizontal,
                                                     Vector3 target) {
    const float a = (180.0f - vertical) * kDeg2Rad;
    const float b = (90.0f - horizontal) * kDeg2Rad;
    return {target.x + radius * std::cos(a) * std::cos(b), target.y + radius * std::sin(a),
            target.z + radius * std::cos(a) * std::sin(b)};
}

// Reads the camera's place back as the angles SpherePosition takes. An offset of (0, 0, -10) gives
// radius 10, vertical 0 and horizontal acos(0) - 90 = 0, which leads to the same point again. The
// horizontal result lies between -90 and 90.
void QXFCameraAnimationController::CalcAngle(Vector3 camera, Vector3 target,
                                             SimpleCameraData& data) {
    const Vector3 d = camera - target;
    const float radius = d.magnitude();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    data.radius = radius;
    // A camera straight above or on the target has no defined angle: count it as 0.
    data.verticalAngle = radius > 0 ? camera::SafeAsin(d.y / radius) * kRad2Deg : 0.0f;
    data.horizontalAngle = (flat > 0 ? camera::SafeAcos(d.x / flat) * kRad2Deg : 90.0f) - 90.0f;
}

void QXFCameraAnimationController::SetImmediately(const msg::QXFCameraAnimation& data,
                                                  engine::Ref<engine::Transform> newTarget) {
    target = newTarget;
    if (data.__isset.enablePosition) {
        // Following would send SetPosition down its damped branch, and the dt of 0 passed below
        // would then move nothing.
        enableFollow = false;
        if (target)
            SetPosition(SpherePosition(Thousandths(data.get_Radius()),
                                       Thousandths(data.get_VerticalAngle()),
                                       Thousandths(data.get_HorizontalAngle()), target->position()),
                        false, 0);
    }
    // Comes after the move, because the look-at direction is measured from the camera's present
    // position.
    if (data.__isset.enableLookAt && mainCam)
        mainCam->transform().set_rotation(GetLookatRotation());
    if (data.__isset.zoomValue) set_FOV(Thousandths(data.get_ZoomValue()));
}

void QXFCameraAnimationController::StartAnimation(const msg::QXFCameraAnimation& data,
                                                  engine::Ref<engine::Transform> newTarget,
                                                  OnFinishCameraKGF onFinish) {
    isEnable = true;
    // A callback still pending from an earlier animation is replaced without being called.
    _onFinish = std::move(onFinish);
    target = newTarget;
    enablePosition = data.get_EnablePosition();
    if (enablePosition) {
        // Starting from where the camera really is keeps the first damped step from jumping.
        // Without a target the angles and radius last reached are kept.
        if (target) CalcAngle(_Position(), target->position(), currentData);
        // A coordinate the message leaves out takes its current value as goal, so it stays put
        // while the others move.
        targetData.radius =
            data.__isset.radius ? Thousandths(data.get_Radius()) : currentData.radius;
        targetData.verticalAngle = data.__isset.verticalAngle
                                       ? Thousandths(data.get_VerticalAngle())
                                       : currentData.verticalAngle;
        targetData.horizontalAngle = data.__isset.horizontalAngle
                                         ? AngleRemainder(Thousandths(data.get_HorizontalAngle()))
                                         : currentData.horizontalAngle;
        enableFollow = data.get_EnableFollow();
        positionDuration = Duration(data.get_PositionDuration());
    }
    enableZoom = data.get_EnableZoom();
    if (enableZoom) {
        targetFov = targetData.fov = Thousandths(data.get_ZoomValue());
        zoomDuration = Duration(data.get_ZoomDuration());
    }
    enableLookAt = data.get_EnableLookAt();
    if (enableLookAt) {
        lookatDuration = Duration(data.get_LookAtDuration());
        // Damping of the look-at angles starts from the camera's own rotation, one angle per axis.
        const Vector3 e = _Rotation().eulerAngles();
        lookAtX = Angle360(e.x);
        lookAtY = Angle360(e.y);
        lookAtZ = Angle360(e.z);
    }
}

void QXFCameraAnimationController::LateUpdate() {
    // The negated comparison also stops on a time scale that is not a number.
    if (!isEnable || !(engine::Time::timeScale() > 0) || isShaking) return;
    const float dt = engine::Time::deltaTime();
    // Position goes before look-at so the camera aims from its new place, and the finish check
    // goes last to judge this frame's values.
    UpdatePosition(dt);
    UpdateZoom(dt);
    UpdateLookAt(dt);
    CheckFinish();
}

void QXFCameraAnimationController::UpdatePosition(float dt) {
    if (!enablePosition || dt == 0) return;
    // Damping radius and angles instead of the point itself swings the camera round the target on
    // an arc, rather than cutting straight across.
    currentData.verticalAngle = SmoothDamp(currentData.verticalAngle, targetData.verticalAngle,
                                           sphereMoveVerticalVelocity, positionDuration, dt);
    currentData.horizontalAngle =
        SmoothDamp(currentData.horizontalAngle, targetData.horizontalAngle,
                   sphereMoveHorizontalVelocity, positionDuration, dt);
    currentData.radius = SmoothDamp(currentData.radius, targetData.radius, sphereMoveRadiusVelocity,
                                    positionDuration, dt);
    // The coordinates above advance even with no target; only placing the camera needs one.
    if (!target) return;
    SetPosition(SpherePosition(currentData.radius, currentData.verticalAngle,
                               currentData.horizontalAngle, target->position()),
                enableFollow, dt);
}

void QXFCameraAnimationController::SetPosition(Vector3 position, bool follow, float dt) {
    if (!mainCam || !target) return;
    if (!follow) {
        mainCam->transform().set_position(position);
        return;
    }
    if (dt == 0) return;
    // Follow mode damps a second time, on the world position, so the camera trails a moving target
    // instead of sticking to it.
    mainCam->transform().set_position(
        SmoothDamp(_Position(), position, followVelocity, positionDuration, dt));
}

void QXFCameraAnimationController::UpdateZoom(float dt) {
    if (!enableZoom || dt == 0 || !mainCam) return;
    set_FOV(SmoothDamp(_FOV(), targetFov, zoomVelocity, zoomDuration, dt));
}

Quaternion QXFCameraAnimationController::GetLookatRotation() const {
    // With no target the present rotation is the goal, so look-at holds still.
    if (!target) return _Rotation();
    Vector3 dir = target->position() - _Position();
    const float distance = dir.magnitude();
    // Dividing by a distance near zero would blow up the direction, so a camera on its target gets
    // a zero vector.
    dir = distance > 0.00001f ? dir / distance : Vector3::zero();
    // Up comes from this component's own transform, not from the camera's.
    const Vector3 up = transform().rotation() * Vector3(0, 1, 0);
    return utility::BezierCurve::LookRotation(dir, up);
}

void QXFCameraAnimationController::UpdateLookAt(float dt) {
    if (!enableLookAt || dt == 0 || !mainCam) return;
    const Vector3 e = GetLookatRotation().eulerAngles();
    // The goal is the present angle plus a step, not the raw angle, so crossing 360 need not
    // become a long way round: with a step of 20 from 350 to 10, the goal is 370.
    lookAtX = SmoothDamp(lookAtX, lookAtX + AngleStep(lookAtX, Angle360(e.x)), lookAtVx,
                         lookatDuration, dt);
    lookAtY = SmoothDamp(lookAtY, lookAtY + AngleStep(lookAtY, Angle360(e.y)), lookAtVy,
                         lookatDuration, dt);
    lookAtZ = SmoothDamp(lookAtZ, lookAtZ + AngleStep(lookAtZ, Angle360(e.z)), lookAtVz,
                         lookatDuration, dt);
    mainCam->transform().set_rotation(Quaternion::Euler(lookAtX, lookAtY, lookAtZ));
}

void QXFCameraAnimationController::CheckFinish() {
    // While following, the animation has no end and the callback stays pending. Look-at is not
    // among the conditions below either, so a turn may still be under way when the callback runs.
    if (!_onFinish || enableFollow) return;
    if (enableZoom && std::fabs(_FOV() - targetFov) > 0.01f) return;
    if (enablePosition &&
        (std::fabs(currentData.radius - targetData.radius) > 0.01f ||
         std::fabs(currentData.verticalAngle - targetData.verticalAngle) > 0.01f ||
         std::fabs(currentData.horizontalAngle - targetData.horizontalAngle) > 0.01f))
        return;
    // The member is emptied before the call, so a callback that starts another animation can store
    // a new one without it being wiped afterwards. isEnable stays set, so the damped steps go on.
    auto done = std::move(_onFinish);
    _onFinish = nullptr;
    done();
}

void QXFCameraAnimationController::DoShake(float duration) {
    // Ending a running shake first puts the camera back at rest; otherwise the origin recorded
    // below would be a jittered position and the offset would remain for good.
    if (isShaking) EndShake();
    isShaking = true;
    shakeOrigin_ = _Position();
    shakeTime = 0;
    shakeDuration_ = duration;
    // A duration of zero, below zero or not a number ends here, before any hook is added.
    if (!(shakeTime < shakeDuration_)) {
        EndShake();
        return;
    }
    shakeHook_ = engine::Loop::AddHook(engine::FramePoint::EndOfFrame, [this] {
        ShakeStep();
        // Time is tested after each step, so with a duration of 0.5 and frames of 0.2 the shake
        // takes three steps: 0.2, 0.4, 0.6.
        if (!(shakeTime < shakeDuration_)) EndShake();
    });
}

void QXFCameraAnimationController::ShakeStep() {
    // While frozen, neither the clock nor the camera moves, so the shake resumes with its
    // remaining time.
    if (OrvStudioTimeScale::Frozen()) return;
    shakeTime += engine::Time::deltaTime();
    // x, then y, then z: arguments of one call are drawn in no fixed order.
    const float x = Jitter(shakeOffset.x);
    const float y = Jitter(shakeOffset.y);
    const float z = Jitter(shakeOffset.z);
    const Vector3 d(x, y, z);
    // Moving the view by d in its own axes is moving the camera by -d.
    if (mainCam) mainCam->transform().set_position(shakeOrigin_ - _Rotation() * d);
}

void QXFCameraAnimationController::EndShake() {
    // An id of 0 means no hook, which is the case when DoShake ends a shake at once.
    if (shakeHook_ != 0) engine::Loop::RemoveHook(shakeHook_);
    shakeHook_ = 0;
    isShaking = false;
    if (mainCam) mainCam->transform().set_position(shakeOrigin_);
}

void QXFCameraAnimationController::VisitFields(engine::FieldVisitor& visitor) {
    QXBaseBehaviour::VisitFields(visitor);
    visitor.Field("mainCam", mainCam);
    visitor.Field("shakeOffset", shakeOffset);
    visitor.Field("isEnable", isEnable);
    visitor.Field("ignoreTimeScale", ignoreTimeScale);
    visitor.Field("enableBack", enableBack);
    visitor.Field("backDuration", backDuration);
    visitor.Field("target", target);
}

}  // namespace qx::battle::presentation::field
