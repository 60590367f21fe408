#pragma once
// The small tank of the map screens: drives from point to point in a fixed time, fires at a
// target with a counter-aware hit effect, blows up (handing itself back for recovery or being
// destroyed) and bursts buildings. It knows nothing of the game; its callers decide.
#include <cstdint>
#include <functional>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"

namespace qx::battle::presentation::units {

// The open clan-war map's effect list, which removes its effects with the map; served by the map
// while it is open. Without it, effects are not filed anywhere.
class IClanFightMapEffects : public IService {
  public:
    virtual void AddEffect(engine::Ref<engine::GameObject> obj) = 0;
};

class CountryFightTankAction : public QXBaseBehaviour {
  public:
    using OnMove = std::function<void(engine::Vector3, engine::Ref<CountryFightTankAction>)>;
    using OnShot = std::function<void(engine::Ref<engine::GameObject> shot,
                                      engine::Ref<engine::GameObject> counterHit,
                                      engine::Ref<engine::GameObject> normalHit)>;
    using OnRecovery = std::function<void(engine::Ref<engine::GameObject>)>;
    static constexpr float kHitDelay = 0.2f;
    static constexpr float kDieEffectDelay = 0.5f;
    static constexpr float kDieDelay = 0.8f;

    engine::Ref<engine::GameObject> shootParticle, hitParticle, hitParticleKezhi, dieParticle;
    engine::Ref<engine::GameObject> firePoint;
    engine::Ref<engine::Animator> animator;
    float moveTime = 4;
    float rotationSpeed = 8;
    float moveSpeed = 0;
    std::function<void()> OnMoveFinish;

    engine::Ref<engine::Transform> MoveTarget() const { return moveTarget_; }
    void SetMoveTarget(engine::Ref<engine::Transform> t) { moveTarget_ = std::move(t); }
    const OnMove& OnMovePosition() const { return onMovePosition_; }
    void SetOnMovePosition(OnMove f) { onMovePosition_ = std::move(f); }
    float Distance() const { return distance_; }
    void SetDistance(float d) { distance_ = d; }

    void TankMove(engine::Ref<engine::Transform> point);
    void TankAttack(engine::Ref<engine::GameObject> target, int32_t isKezhiType, int32_t layer,
                    OnShot onCallBack);
    void TankAttack(engine::Ref<engine::GameObject> target, int32_t layer,
                    std::function<void()> onCallBack);
    void TankDie(int32_t layer, OnRecovery onRecovery);
    void TankDieUI();
    void HouseBoomUI();
    void TankIdle() {}

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void Update() override;

  private:
    engine::Ref<engine::GameObject> Shot(const engine::Ref<engine::GameObject>& target,
                                         int32_t layer);
    engine::Ref<engine::GameObject> HitCopy(const engine::Ref<engine::GameObject>& effect,
                                            const engine::Ref<engine::GameObject>& target,
                                            int32_t layer);
    engine::Ref<engine::Transform> moveTarget_;
    OnMove onMovePosition_;
    float distance_ = 0.35f;
};

}  // namespace qx::battle::presentation::units
