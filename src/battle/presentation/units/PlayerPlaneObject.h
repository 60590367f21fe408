#pragma once
// The plane strike of a battle: a plane model loaded for a plane skill flies over the field from
// one side's start line to the other's and bombs the enemy side; another model only drops a
// string of bombs when a machine tells it to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/PoolUnit.h"

namespace qx::battle::presentation::units {

// What the skill decided for one plane: its model, its side and its course.
class PlayerPlaneObject : public QXRefPoolBehaviour {
  public:
    int32_t PanleId() const { return panleId_; }
    void SetPanleId(int32_t id) { panleId_ = id; }
    bool IsAttack() const { return isAttack_; }
    void SetIsAttack(bool isAttack) { isAttack_ = isAttack; }
    engine::Vector3 StartPosition() const { return startPosition_; }
    void SetStartPosition(engine::Vector3 position) { startPosition_ = position; }
    engine::Vector3 EndPosition() const { return endPosition_; }
    void SetEndPosition(engine::Vector3 position) { endPosition_ = position; }

    // The fixed fall-back bombing point near the field's centre for a side.
    static engine::Vector3 FallbackBoomPosition(bool attacker);

  private:
    int32_t panleId_ = 0;
    bool isAttack_ = false;
    engine::Vector3 startPosition_;
    engine::Vector3 endPosition_;
};

// The flying plane: climbs and drifts towards its moving aim point, bombs the enemy side once it
// is past the middle of its course, and leaves the field at the end.
class PlaneAni : public PlayerPlaneObject {
  public:
    static constexpr int kBombs = 5;
    static constexpr float kArriveDistance = 5;
    static constexpr float kOutOfSight = 5000;
    static constexpr float kRemoveDelay = 3;
    static constexpr float kCentreX = 40000;

    float scaleInFight = 1.5f;
    std::optional<bool> isAttcker;
    engine::Vector3 positionLeft, positionRight;
    float downSpeed = 0, upSpeed = 0, leftSpeed = 0, rightSpeed = 0, moveSpeed = 0;
    int32_t boomId = 0;
    int32_t soundId = 0;
    engine::Vector3 startPosition, endPosition;
    float moveSpeed_ = 0;
    engine::Vector3 boomPosition;
    engine::RoutineHandle action;
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::string targetTag;

    // (Re)launches from the course the skill set; a flight under way starts over.
    void ReadyGo();
    // The plane's sound after a delay drawn between the bounds (bound to the plane).
    void PlaySound(float waitTimeMin, float waitTimMax);
    engine::Routine PlaneMove();
    engine::Routine PlaneAttack();

    // Bombs dropped since launch (the plane's own count, for the trace and tests).
    int Bombs() const { return bombs_; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;

  private:
    int bombs_ = 0;
    bool bombed_ = false;
};

// A plane model that flies nothing and drops a configurable string of bombs on the defenders.
class BlancoBoom : public PlayerPlaneObject {
  public:
    engine::RoutineHandle action;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Vector3 boomPosition;
    std::vector<int32_t> sounds, sounds1;

    // The strike's length num x interval + delay in seconds; starts the strike only when none
    // of this object runs.
    float BlancoTap(int32_t boomId, float delay, int32_t num, float interval);
    engine::Routine PlaneAttack(int32_t boomId, float delay, int32_t num, float interval);
    void PlaySound();
    void PlaySound1();

    void VisitFields(engine::FieldVisitor& v) override;
};

// Registers the component types and the operations machines call by name.
void RegisterPlaneTypes();

}  // namespace qx::battle::presentation::units
