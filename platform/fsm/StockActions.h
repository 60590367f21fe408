#pragma once

#include <vector>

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

}  // namespace fsm
