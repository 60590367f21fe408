#pragma once

#include <functional>
#include <memory>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "fsm/StockActions.h"

namespace qx::battle {

// "QXMoveTowards": the battle form of MoveTowards. The mover speeds up over the first half of
// the way and slows down over the second, by random amounts, and while it moves it gets a random
// upward jolt every one to three seconds of game time so that a vehicle rocks as it drives.
// Every draw comes from engine::Random.
//
// The engine has no rigid bodies, so a jolt is not applied to a body: it is computed from
// `bodySize` (the footprint a box collider would have) and handed to `onJolt`, where a body or
// a visual rock can take it.
class QXMoveTowardsAction : public ::fsm::MoveTowardsAction {
  public:
    struct Jolt {
        ::fsm::SceneRef mover;
        engine::Vector3 point;  // world position the force acts at
        float force = 0;        // upward, a plain force
    };
    static constexpr float kMinSpeed = 3.0f;

    ::fsm::Setting<engine::Vector3> bodySize{engine::Vector3(1, 1, 1)};

    // Where jolts go; emptied by a statics reset.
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
    static engine::Routine JoltLater(std::shared_ptr<Shared> shared, ::fsm::SceneRef mover,
                                     engine::Vector3 size);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    float startDis_ = 0;
    float stepSpeed_ = 0;
};

}  // namespace qx::battle
