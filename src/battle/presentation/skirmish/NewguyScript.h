#pragma once
// The guided skirmish of the new player's introduction: tanks with their infantry drive over a
// navigation mesh at the buildings of the other side, fire at them and knock them down one after
// another, until the house they are bound to falls. No fight record, role or machine: the
// behaviours below decide everything on the engine's start and frame calls.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"
#include "navmesh/NavMeshAgent.h"

namespace qx::battle::presentation::skirmish {

// The common base: targeting, distances, random places and turning.
class NewguyScript : public QXBaseBehaviour {
  public:
    enum class Side : int32_t { front = 0, back = 1, left = 2, right = 3 };
    enum class RoleVariable : int32_t { crowd = 0, danger = 1, distance = 2, hp = 3 };

    // Among the objects tagged `tag` closer to `target` than `range`, the nearest (or farthest);
    // one at the same distance as one found earlier is skipped; none when nothing qualifies.
    static engine::Ref<engine::GameObject> FindNearestTarget(const engine::Transform& target,
                                                             const std::string& tag, float range,
                                                             bool isFarest);
    // (r cos phi, 0, r sin phi), r between the radii, phi between 0 and `angel` degrees.
    static engine::Vector3 RandPosition(float radiusMin, float radiusMax, float angel);
    static engine::Vector3 RandInCircle(float radius);
    static engine::Vector3 RandAroundPositionInBox(float box_x, float box_z, float width,
                                                   Side side);
    // None for num below 1; else `length` slots, slot i at (2 - i mod num, 0, -(i div num) - 1).
    static std::optional<std::vector<engine::Vector3>> HorizontalArrange(int32_t length,
                                                                         int32_t num);
    float CheckDistance(const engine::Ref<engine::GameObject>& target) const;
    float CheckDistance(const engine::Transform& target) const;
    float CheckDistance(engine::Vector3 point) const;
    // The sum of the distances to every object tagged `tag`.
    float CheckCrowd(const std::string& tag) const;
    // One turning step toward the target by frame time x turnSpeed.
    void LookAtUpdate(const engine::Transform& target, float turnSpeed);

    // sqrt(g dis / sin(2 angle)), angle in degrees, g = `gravity` or 9.8 for 0; 0 where that has
    // no finite value (sin(2 angle) not above 0, NaN, g dis below 0).
    static float CalculateFlySpeed(float gravity, float dis, float angle);
    // The rotation as an editor shows it (as the projectile's).
    engine::Vector3 OutputInpectorEulers() const;

    // The routines below run on this behaviour and stop with it. Waits that are not finite or
    // not above 0 last one frame.

    // A turning step toward `target` every `checkTime` seconds, until the frame times of the
    // steps add up to `waitTime`; ends early when the target goes.
    engine::RoutineHandle SmoothLookAt(engine::Ref<engine::Transform> target, float turnSpeed,
                                       float checkTime, float waitTime);
    // Straight along the facing at `speed`, a step a frame, until within `stopDis` of `point`
    // (`checkTime` is not read). Nothing for a speed that is not finite.
    engine::RoutineHandle CurveMove(engine::Vector3 point, float speed, float checkTime,
                                    float stopDis);
    // A step a frame: a turn toward the point by frame time x turnSpeed, then along the facing
    // at `moveSpeed`, until within `minDis` (`checkTime` is not read). Nothing unless both
    // speeds are finite and above 0.
    engine::RoutineHandle CurveMove(engine::Vector3 targetPosition, float moveSpeed,
                                    float turnSpeed, float minDis, float checkTime);
    // The game speed at `timeScale` for `duration` real seconds, then back at the speed found;
    // also given back when the routine stops early (its object leaves the active hierarchy, the
    // behaviour is destroyed). Nothing unless `timeScale` is finite and above 0.
    engine::RoutineHandle BulletTime(float timeScale, float duration);
    // `action` (when set) after `duration` seconds of game or real time.
    engine::RoutineHandle WaitForSeconds(float duration, Action action);
    engine::RoutineHandle WaitForSecondsRealtime(float duration, Action action);

  private:
    engine::Routine SmoothLookAtRoutine(engine::Ref<engine::Transform> target, float turnSpeed,
                                        float checkTime, float waitTime);
    engine::Routine StraightMoveRoutine(engine::Vector3 point, float speed, float stopDis);
    engine::Routine TurningMoveRoutine(engine::Vector3 targetPosition, float moveSpeed,
                                       float turnSpeed, float minDis);
    engine::Routine BulletTimeRoutine(float timeScale, float duration);
};

class GuideHouse;

// A tank that snaps onto the mesh, spawns its infantry, chases the nearest enemy, turns its
// turret to it and fires.
class GuideRole : public NewguyScript {
  public:
    engine::Ref<GuideHouse> guideHouse;
    engine::Ref<navmesh::NavMeshAgent> navAgent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> shootParticle, hitParticle, dieParticle;
    engine::Ref<engine::GameObject> firePoint, turret;
    float attackRange = 10, moveSpeed = 1.5f;
    float rotationSpeed_tank = 0, rotationSpeed_turret = 0;
    int32_t startSoldiersNum = 4;
    engine::Ref<engine::GameObject> soldier;
    std::vector<engine::Ref<engine::GameObject>> soldiers;
    std::string targetTag;
    std::optional<engine::RoutineHandle> action;
    engine::Ref<engine::GameObject> target;
    engine::Vector3 offset;
    float angle = 0;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnStart() override;
    void Update() override;

  private:
    void PlaceOnMesh();
    void Configure(navmesh::NavMeshAgent& agent) const;
    engine::Routine MeshCheck();
    void StartF();
    void CreatSoldier();
    engine::Routine DecisionLoop();
    engine::Routine Attack(engine::Ref<engine::GameObject> aim);
};

// An infantry figure that chases the nearest enemy and fires in bursts.
class GuideSoldier : public NewguyScript {
  public:
    engine::Ref<GuideHouse> guideHouse;
    engine::Ref<navmesh::NavMeshAgent> navAgent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> shootParticle, shootParticle1, dieParticle, firePoint;
    float attackRange = 5, moveSpeed = 3, rotationSpeed_tank = 0;
    engine::Ref<engine::GameObject> target;
    std::string targetTag;
    std::optional<engine::RoutineHandle> action;

    void Go();
    void PlaySound(int32_t rangeMin, int32_t rangeMax, int32_t probability);

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnStart() override;

  private:
    engine::Routine Run();
    engine::Routine Attack(engine::Ref<engine::GameObject> aim);
    void Fall();
};

// The text of a damage number; the engine stand-in has no text mesh of its own.
class QXTextMesh : public engine::Behaviour {
  public:
    std::string text;
    void VisitFields(engine::FieldVisitor& visitor) override;
};

// A building with hit points: shows damage numbers and, once fallen, hands the enemy tag to the
// next buildings and wakes further objects.
class GuideHouse : public NewguyScript {
  public:
    int32_t maxHp = 100;
    int32_t hp = 0;
    engine::Ref<engine::GameObject> dieParticle;
    std::vector<engine::Ref<engine::GameObject>> setTargetActive;
    std::vector<engine::Ref<engine::GameObject>> setTargetTag;
    engine::Ref<engine::GameObject> house;
    engine::Ref<engine::GameObject> hitNumber;

    void Hit(int32_t demage);
    void SetActiveSceneObject(bool isActive);
    bool Fallen() const { return fallen_; }

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void _OnAwake() override;

  private:
    bool fallen_ = false;
};

}  // namespace qx::battle::presentation::skirmish
