#include "fsm/StockActions.h"

#include <cmath>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "fsm/ActionTypes.h"
#include "fsm/Machine.h"

namespace fsm {

void LogUnlinkedStore(const Action& action) {
    engine::Debug::LogError(action.typeName() + " in state '" + action.state().name() +
                                "': 'variable' must link to a machine variable",
                            &action.machine());
}

// ---- Wait

void WaitAction::Reset() {
    time = 1.0f;
    realTime = false;
    finishEvent = EventName();
    elapsed_ = 0;
}

void WaitAction::VisitSettings(SettingVisitor& v) {
    v.Field("time", time);
    v.Field("realTime", realTime);
    v.Event("finishEvent", finishEvent);
}

void WaitAction::OnEnter() {
    elapsed_ = 0;
    float t = time.Get();
    if (!(t > 0)) Done();  // also NaN
}

void WaitAction::OnUpdate() {
    elapsed_ += realTime.Get() ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    if (elapsed_ >= time.Get()) Done();
}

void WaitAction::Done() {
    Finish();
    SendEvent(finishEvent);
}

// ---- SendEvent

void SendEventAction::Reset() {
    event = EventName();
    target.SetNone();
    machineName = std::string();
    delay = 0.0f;
    elapsed_ = 0;
}

void SendEventAction::VisitSettings(SettingVisitor& v) {
    v.Event("event", event);
    v.Field("target", target);
    v.Field("machineName", machineName);
    v.Field("delay", delay);
}

void SendEventAction::OnEnter() {
    elapsed_ = 0;
    if (!(delay.Get() > 0)) Send();
}

void SendEventAction::OnUpdate() {
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= delay.Get()) Send();
}

void SendEventAction::Send() {
    Finish();
    if (event.empty()) return;
    if (target.IsNone() && machineName.Get().empty()) {
        SendEvent(event);
        return;
    }
    SceneRef go = target.IsNone() ? owner() : target.Get();
    if (!go) {
        engine::Debug::LogWarning("SendEvent '" + event.name + "': the target object is gone",
                                  &machine());
        return;
    }
    auto m = FindMachine(*go, machineName.Get());
    if (!m) {
        engine::Debug::LogWarning("SendEvent '" + event.name + "': no machine '" +
                                      machineName.Get() + "' on " + go->name(),
                                  &machine());
        return;
    }
    m->SendEvent(event.name);
}

void RegisterStockActions() {
    ActionTypes::Register<WaitAction>("Wait");
    ActionTypes::Register<SendEventAction>("SendEvent");
    ActionTypes::Register<SetValueAction<int>>("SetInt");
    ActionTypes::Register<SetValueAction<float>>("SetFloat");
    ActionTypes::Register<SetValueAction<bool>>("SetBool");
    ActionTypes::Register<SetValueAction<std::string>>("SetString");
    ActionTypes::Register<SetValueAction<engine::Vector3>>("SetVector3");
    ActionTypes::Register<SetValueAction<engine::Quaternion>>("SetQuaternion");
    ActionTypes::Register<SetValueAction<ObjectRef>>("SetObject");
    ActionTypes::Register<SetValueAction<SceneRef>>("SetSceneObject");
}

}  // namespace fsm
