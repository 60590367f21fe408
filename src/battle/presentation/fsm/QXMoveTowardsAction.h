#pragma once

#include <functional>
#include <memory>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "fsm/StockActions.h"

namespace qx::battle {

// "QXMoveTowards": the battle form of MoveTowards. The mover speeds up over the first half of
// the way and slows down over the second, by random amounts, and while it moves it gets a random
// upward jolt every one to three seconds of game time so that a vehicle rocks as it drives: a
// plain force on the rigid body on the mover or above it, at a point of its box collider's
// footprint. A mover without both gets none. Every draw comes from engine::Random.
class QXMoveTowardsAction : public ::fsm::MoveTowardsAction {
  public:
    struct Jolt {
        ::fsm::SceneRef mover;
        engine::Vector3 point;  // in the body's own space
        float force = 0;        // upward, a plain force
    };
    static constexpr float kMinSpeed = 3.0f;

    // Told of each jolt once the body has it (the battle's trace); emptied by a statics reset.
    static std::function<void(const Jolt&)>& onJolt();

    void Reset() override;
    void OnUpdate() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;

    float theSpeed() const { return shared_->theSpeed; }
    float startDis() const { return startDis_; }
    float stepSpeed() const { return stepSpeed_; }
    bool joltPending() const { return shared_->pending; }

  protected:
    float StepLength(float remaining) const override;
    void OnArrived() override;

  private:
    // Shared with a waiting jolt, which outlives the state (and the action).
    struct Shared {
        float theSpeed = 0;
        bool pending = false;
    };
    static engine::Routine JoltLater(std::shared_ptr<Shared> shared, ::fsm::SceneRef mover);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    float startDis_ = 0;
    float stepSpeed_ = 0;
};

}  // namespace qx::battle
