#pragma once
// The infantry figure beside a battle tank: it waits for its tank to rush off, follows it to its
// own place beside the box of the tank's obstacle, then fires or changes cover between the back,
// the side and the front, flees for a while when the tank is hit, and falls, walks off or cheers
// at the end. Pure presentation: it never touches the fight's data.
#include <cstdint>
#include <optional>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"
#include "navmesh/NavMeshAgent.h"

namespace qx::battle::presentation::units {

enum class MyPostion : int32_t { back = 0, side = 1, front = 2 };

class Soldier_demo : public QXBaseBehaviour {
  public:
    engine::Ref<engine::Transform> firePoint;
    engine::Ref<engine::GameObject> shootParticle;
    bool IsAttackerSide = false;
    engine::Vector3 bornPostion;
    engine::Vector3 startPosition;
    float tankSize_x = 0, tankSize_z = 0;
    MyPostion myPosition = MyPostion::back;
    // Set while an action runs; none means the figure is free for a new one.
    std::optional<engine::RoutineHandle> action;
    bool isDead = false;
    float boxCenterZ = 0;
    engine::Ref<engine::Material> materialAttacker, materialDefender;
    engine::Ref<engine::Renderer> skin;
    int32_t teamId = 0;
    int32_t _countBreak = 2;

    engine::Ref<engine::GameObject> MyTank() const { return myTank_; }
    // Also reads the size and centre of the role's obstacle box.
    void SetMyTank(engine::Ref<engine::GameObject> tank);
    // On the figure's own object first, else below it; looked up once found.
    engine::Ref<engine::Animator> animator();
    engine::Ref<navmesh::NavMeshAgent> navAgent();

    void Ready();
    void Die();
    void BeHit();
    void GoOut();
    void Win();
    void Move(engine::Vector3 position);
    void PlaySound(int32_t rangeMin, int32_t rangeMax, int32_t probability);
    void ResetTriggers();

    // Local to the role (x across, z forward).
    engine::Vector3 TankSidePositionInBox();
    // In the world, through the role's transform.
    engine::Vector3 RandPositionInBox(MyPostion myPostion);
    // Local to the role: the escape point.
    engine::Vector3 RandPosition();

    void VisitFields(engine::FieldVisitor& visitor) override;

  private:
    engine::Routine WaitForRush();
    engine::Routine UpdateAction();
    engine::Routine Follow();
    engine::Routine UpdateSpeed();
    engine::Routine Attack();
    engine::Routine GoCover(MyPostion to, float waitMin, float waitMax);
    engine::Routine RunAway();
    void StartUpdateSpeed();
    void Trigger(const char* name);
    // The figure's object switches off after that many seconds.
    void HideAfter(float seconds);
    engine::Vector3 ToWorld(engine::Vector3 local) const;
    float DistanceToTank() const;

    engine::Ref<engine::GameObject> myTank_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<navmesh::NavMeshAgent> navAgent_;
    engine::RoutineHandle speedLoop_;
};

}  // namespace qx::battle::presentation::units
