#pragma once
// The battle camera: orbits its target on a sphere (radius, vertical and horizontal angle), zooms
// its orthographic size, turns toward the target, optionally follows it, and shakes. Every change
// is damped frame by frame after the engine's updates. One per battle scene (Instance).
#include <cstdint>
#include <functional>

#include "battle/presentation/field/SimpleCameraData.h"
#include "battlerecords/QXFCameraAnimation.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::battle::presentation::field {

namespace msg = com::tolvo::messages;

class QXFCameraAnimationController : public QXBaseBehaviour {
  public:
    using OnFinishCameraKGF = std::function<void()>;

    // Null once the controller is destroyed, also when the scene goes without destroy calls.
    static QXFCameraAnimationController* Instance() { return instance_.Get(); }

    // Shakes the scene's camera when the record carries a shake duration (thousandths of a
    // second); nothing without a controller. `host` is not used.
    static void PlayCameraAnimation(const msg::QXFCameraAnimation& anim, engine::Object* host);

    // Places the camera at once as far as the record says.
    void SetImmediately(const msg::QXFCameraAnimation& data, engine::Ref<engine::Transform> target);
    // Starts a damped animation toward the record's values; replaces any running one.
    void StartAnimation(const msg::QXFCameraAnimation& data, engine::Ref<engine::Transform> target,
                        OnFinishCameraKGF onFinish = {});
    // Shakes the view for `duration` seconds of game time by a random offset per frame within
    // ±shakeOffset; the damped animation waits meanwhile. A new shake replaces a running one.
    void DoShake(float duration);

    engine::Transform* _Transform() const;
    engine::Vector3 _Position() const;
    engine::Quaternion _Rotation() const;
    float _FOV() const;
    void set_FOV(float size);

    // The sphere position around `target` for radius and angles in degrees.
    static engine::Vector3 SpherePosition(float radius, float vertical, float horizontal,
                                          engine::Vector3 target);
    // The camera's offset from the target measured as radius and angles; the inverse of
    // SpherePosition for a camera on the target's negative-z side. A camera on the target gives
    // zeros.
    static void CalcAngle(engine::Vector3 camera, engine::Vector3 target, SimpleCameraData& data);

    engine::Ref<engine::Camera> mainCam;
    engine::Vector3 shakeOffset;
    bool isShaking = false;
    float shakeTime = 0;
    SimpleCameraData cacheData;
    SimpleCameraData targetData;
    SimpleCameraData currentData;
    bool isEnable = true;
    bool ignoreTimeScale = false;
    bool enableBack = false;
    float backDuration = 1;
    engine::Ref<engine::Transform> target;
    bool enablePosition = false;
    float positionDuration = 0;
    bool enableFollow = false;
    float sphereMoveRadiusVelocity = 0;
    float sphereMoveVerticalVelocity = 0;
    float sphereMoveHorizontalVelocity = 0;
    engine::Vector3 followVelocity;
    bool enableZoom = false;
    float targetFov = 0;
    float zoomDuration = 0;
    float zoomVelocity = 0;
    bool enableLookAt = false;
    float lookatDuration = 0;
    float lookAtX = 0, lookAtY = 0, lookAtZ = 0;
    float lookAtVx = 0, lookAtVy = 0, lookAtVz = 0;

    bool HasFinishCallback() const { return static_cast<bool>(_onFinish); }

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void LateUpdate() override;

  private:
    void UpdatePosition(float deltaTime);
    void UpdateZoom(float deltaTime);
    void UpdateLookAt(float deltaTime);
    void CheckFinish();
    void SetPosition(engine::Vector3 position, bool follow, float deltaTime);
    engine::Quaternion GetLookatRotation() const;
    void ShakeStep();
    void EndShake();

    static engine::Ref<QXFCameraAnimationController> instance_;
    OnFinishCameraKGF _onFinish;
    float shakeDuration_ = 0;
    engine::Vector3 shakeOrigin_;
    uint64_t shakeHook_ = 0;
};

}  // namespace qx::battle::presentation::field
