#pragma once
// The battle's flying projectile: a battle effect that flies from where it was spawned to its
// target role in one of five flight modes, shows the hit effect there, hands the harm to the
// battle, jolts the target and goes away; it can slow the game down for a moment at the impact.
#include <cstdint>
#include <optional>

#include "battle/engine/effect/QXFParticle.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Routine.h"

namespace qx::battle::presentation::effects {

class flyParticle : public QXFParticle {
  public:
    enum Mode : int32_t { Straight = 0, Curve = 1, Homing = 2, Ballistic = 3, AimedStraight = 4 };
    static constexpr float kCurveArrival = 2;
    static constexpr float kHomingArrival = 4;
    static constexpr float kHitDelay = 0.2f;
    static constexpr float kRemoveDelay = 0.1f;
    static constexpr float kJoltMassLimit = 10000;

    engine::Ref<engine::GameObject> target;
    float moveSpeed = 60;
    int32_t particleType = 1;
    float rotationSpeed = 2;
    float upTime = 0.3f;  // kept for authoring; not read
    int32_t force = 30;
    int32_t angel = 15;
    float fightScale = 1.5f;
    float timeScale_delay = 0.3f;
    float timeScale_ratio = 0;
    float timeScale_duration = 0.3f;
    float lifeTime = 0;
    float randUpTime = 0;
    engine::Vector3 targetPosition;
    engine::Ref<engine::ParticleSystem> particle;
    std::optional<engine::Vector3> startPosition;

    // The hit pushes the rigid body on the target or above it up and tilts it; a body this
    // heavy or heavier stands firm.
    static constexpr float kFirmMass = 10000;

    void SetTargetObject(engine::Ref<engine::GameObject> targetGo) override;
    // The launch speed that carries a projectile over `dis` at `shootingAngle` degrees under
    // gravity 9.8 (the engine's particle systems have no gravity modifier); 0 where the formula
    // has no finite value.
    static float CalculateSpeed(float dis, float shootingAngle);
    // The rotation as an editor shows it (x folded into -180..180 by the up direction, y and z
    // above 180 less 360, each rounded half to even).
    engine::Vector3 OutputInpectorEulers() const;
    // The launch angle of the straight and ballistic modes from the pitch: 60 when pitched up
    // beyond 60 degrees, the pitch itself from 1 to 60, else 1.
    static float LaunchAngle(float inspectorX);

    bool HasHit() const { return hit_; }
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;

  private:
    engine::Routine StraightFlight(bool aim);
    engine::Routine CurveFlight();
    engine::Routine HomingFlight();
    engine::Routine BallisticFlight();
    engine::Routine HitRoutine();
    void Impact(engine::Vector3 at);
    void SlowMotion();
    // A speed that cannot carry the effect anywhere makes it arrive at once.
    bool CannotFly() const;

    bool hit_ = false;
};

}  // namespace qx::battle::presentation::effects
