#pragma once

#include <optional>
#include <vector>

#include "engine/Animator.h"
#include "fsm/Action.h"

namespace fsm {

// Registers the stock actions under their names (ActionTypes does it on first use).
void RegisterStockActions();

// "Wait": finishes after `time` seconds of game time (or real time with `realTime`), sending
// `finishEvent`. A time of 0 or less, or NaN, finishes at entry.
class WaitAction : public Action {
  public:
    Setting<float> time{1.0f};
    Setting<bool> realTime{false};
    EventName finishEvent;

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;
    float elapsed() const { return elapsed_; }

  private:
    void Done();
    float elapsed_ = 0;
};

// "SendEvent": sends `event` to a machine: the one named `machineName` (the first one when
// empty) on `target` (the owner when none), or this machine. With `delay` > 0 the action waits
// that many seconds of game time first; leaving the state before then cancels the event.
class SendEventAction : public Action {
  public:
    EventName event;
    Setting<SceneRef> target;
    Setting<std::string> machineName;
    Setting<float> delay{0.0f};

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;

  private:
    void Send();
    float elapsed_ = 0;
};

// "SetInt", "SetFloat", "SetBool", "SetString", "SetVector3", "SetQuaternion", "SetObject",
// "SetSceneObject": stores `value` in the variable that `variable` links to, once or every frame
// with `everyFrame`. A `variable` that is not a link is refused with a logged error.
void LogUnlinkedStore(const Action& action);

template <class T>
class SetValueAction : public Action {
  public:
    Setting<T> variable;
    Setting<T> value;
    Setting<bool> everyFrame{false};

    void Reset() override {
        variable.SetNone();
        value = T{};
        everyFrame = false;
    }
    void OnEnter() override {
        Store();
        if (!everyFrame.Get()) Finish();
    }
    void OnUpdate() override { Store(); }
    void VisitSettings(SettingVisitor& v) override {
        v.Field("variable", variable);
        v.Field("value", value);
        v.Field("everyFrame", everyFrame);
    }

  private:
    void Store() {
        if (!variable.IsLinked()) {
            LogUnlinkedStore(*this);
            Finish();
            return;
        }
        variable.Set(value.Get());
    }
};

// "IntSwitch": compares `value` with each case in order and sends the event of the first case
// that equals it (nothing when none does); at entry, and every frame with `everyFrame`.
class IntSwitchAction : public Action {
  public:
    struct Case {
        Setting<int> value;
        EventName event;
    };
    Setting<int> value;
    std::vector<Case> cases;
    Setting<bool> everyFrame{false};

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;

  private:
    void Check();
};

// Spherical interpolation that is defined for every input: rotations of zero length (or with
// NaN parts) count as identity, `t` is clamped to [0, 1] (NaN gives 0) and the result is unit.
engine::Quaternion Slerp(engine::Quaternion a, engine::Quaternion b, float t);
// The angle in degrees between two rotations, in [0, 180].
float AngleBetween(engine::Quaternion a, engine::Quaternion b);
// The rotation whose forward (+z) points along `direction`, with no roll; null for a direction
// of zero length or with NaN parts.
std::optional<engine::Quaternion> LookRotation(engine::Vector3 direction);

// "RotationLerp": sets `result` (a link, optional) and the rotation of `object` (none: the
// owner; only with `applyToObject`) to the interpolation from `from` to `to` by `amount`; at
// entry, and every frame with `everyFrame`.
class RotationLerpAction : public Action {
  public:
    Setting<engine::Quaternion> from;
    Setting<engine::Quaternion> to;
    Setting<float> amount{0.5f};
    Setting<engine::Quaternion> result;
    Setting<SceneRef> object;
    Setting<bool> applyToObject{true};
    Setting<bool> everyFrame{false};

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;

  private:
    void Apply();
};

// What the look-at actions aim at: `target`'s position plus `targetPosition` when there is a
// target, else `targetPosition` as a world point. With `keepVertical` the turn is about the
// vertical axis only.
struct Aim {
    Setting<SceneRef> object;  // the one that turns; none: the owner
    Setting<SceneRef> target;
    Setting<engine::Vector3> targetPosition;
    Setting<bool> keepVertical{true};
    void Reset();
    void Visit(SettingVisitor& v);
    // The turning object and the wanted rotation; false when there is nothing to aim at (no
    // turning object, no target and no position, a target that is gone, the point where the
    // object stands).
    bool Resolve(const Action& action, SceneRef& turner, engine::Quaternion& wanted) const;
};

// "LookAt": turns the object to face its aim at once; every frame with `everyFrame` (default).
class LookAtAction : public Action {
  public:
    Aim aim;
    Setting<bool> everyFrame{true};

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;

  private:
    void Turn();
};

// Turns step by step: each frame by the share min(1, speed x frame time) of the remaining turn
// (a speed that is not above 0, or NaN, turns at once). Within `finishTolerance` degrees it
// sends `finishEvent` and finishes, unless `keepTurning` (it then follows a moving aim).
class SmoothTurnAction : public Action {
  public:
    Setting<float> speed{5.0f};
    Setting<float> finishTolerance{1.0f};
    EventName finishEvent;
    Setting<bool> keepTurning{false};

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;

  protected:
    virtual bool Wanted(SceneRef& turner, engine::Quaternion& wanted) const = 0;

  private:
    bool reported_ = false;
};

// "SmoothLookAt": a smooth turn towards its aim (as LookAt's).
class SmoothLookAtAction : public SmoothTurnAction {
  public:
    Aim aim;
    void Reset() override;
    void VisitSettings(SettingVisitor& v) override;

  protected:
    bool Wanted(SceneRef& turner, engine::Quaternion& wanted) const override;
};

// "SmoothLookAtDirection": a smooth turn to face `direction` (world space); directions shorter
// than `minMagnitude` are ignored.
class SmoothLookAtDirectionAction : public SmoothTurnAction {
  public:
    Setting<SceneRef> object;
    Setting<engine::Vector3> direction;
    Setting<float> minMagnitude{0.1f};
    Setting<bool> keepVertical{true};
    void Reset() override;
    void VisitSettings(SettingVisitor& v) override;

  protected:
    bool Wanted(SceneRef& turner, engine::Quaternion& wanted) const override;
};

// "MoveTowards": moves `object` (none: the owner) straight towards its destination at
// `maxSpeed` units a second of game time, from the frame after entry. The destination is
// `target`'s position, offset by `targetPosition` in the target's local space, or without a
// target `targetPosition` as a world point; with `ignoreVertical` the mover keeps its height.
// Closer than `finishDistance` it sends `finishEvent` and finishes. Without mover or
// destination, or with a destination that is not finite, the frame does nothing.
class MoveTowardsAction : public Action {
  public:
    Setting<SceneRef> object;
    Setting<SceneRef> target;
    Setting<engine::Vector3> targetPosition;
    Setting<bool> ignoreVertical{false};
    Setting<float> maxSpeed{10.0f};
    Setting<float> finishDistance{1.0f};
    EventName finishEvent;

    void Reset() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;
    // The mover and the point it heads for this frame (vertical already handled).
    bool Resolve(SceneRef& mover, engine::Vector3& destination) const;

  protected:
    // The distance to cover this frame; `remaining` is the distance left.
    virtual float StepLength(float remaining) const;
    // Called once the destination is reached, before the finish event.
    virtual void OnArrived() {}
};

// "PlayAnimation": plays `state` on the animator of `object` (none: the owner; its own
// animator, else the first in its children), with a cross-fade of `crossFade` passes when
// above 0. Finishes at once, or with `waitForEnd` when the state has played one pass (or the
// animator has left it), sending `finishEvent`. A missing animator or state is logged and
// finishes the action, so the machine goes on.
class PlayAnimationAction : public Action {
  public:
    Setting<SceneRef> object;
    Setting<std::string> state;
    Setting<float> crossFade{0.0f};
    Setting<bool> waitForEnd{false};
    EventName finishEvent;

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(SettingVisitor& v) override;

  private:
    void Done();
    engine::Ref<engine::Animator> animator_;
};

}  // namespace fsm
