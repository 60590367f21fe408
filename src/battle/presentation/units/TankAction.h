#pragma once
// The tank of the menu surfaces: a shot with its effect and sound, a death with its effect,
// sound and removal, and tracks and wheels that roll while their speeds are above 0.
#include <optional>
#include <vector>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::battle::presentation::units {

class TankAction : public QXBaseBehaviour, public ITankAction {
  public:
    static constexpr int32_t kShotSound = 203;
    static constexpr float kDieSeconds = 1.6f;

    engine::Ref<engine::GameObject> turret;
    engine::Ref<engine::GameObject> ShootParticle;
    engine::Ref<engine::GameObject> DieParticle;
    engine::Ref<engine::Animator> animator;
    float wheelSpeed = 1;
    float trackSpeed = 1;
    engine::Ref<engine::Renderer> track;
    std::vector<engine::Ref<engine::GameObject>> wheels;
    std::optional<engine::Vector3> startTurretPosition, startTankPoinstion;
    engine::Ref<engine::GameObject> p2;
    float offset = 1;

    void Attack() override;
    void Die() override;
    void SetWheelSpeed(float speed) override { wheelSpeed = speed; }
    void SetTrackSpeed(float speed) override { trackSpeed = speed; }

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnAwake() override;
    void Update() override;
};

}  // namespace qx::battle::presentation::units
