#pragma once

#include <string>
#include <string_view>

#include "fsm/Setting.h"

namespace fsm {

class Machine;
class State;

// The base of every action a state runs. In a state's life its actions see, in list order:
// OnEnter when the state is entered, OnUpdate once a frame (from the frame after the entry)
// until they call Finish, and OnExit when the state is left. Reset runs once when the action is
// made, before the description's settings are applied: it puts the defaults in place.
class Action {
  public:
    virtual ~Action() = default;

    virtual void Reset() {}
    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}
    // Every setting by name, for the description loader and binding.
    virtual void VisitSettings(SettingVisitor& visitor) { (void)visitor; }

    // Ends the action for this run of its state; the state finishes when all its actions have.
    void Finish() { finished_ = true; }
    bool IsFinished() const { return finished_; }

    Machine& machine() const { return *machine_; }
    State& state() const { return *state_; }
    // The scene object that carries the machine.
    SceneRef owner() const;
    // The name the action type was registered under (or given by the builder).
    const std::string& typeName() const { return typeName_; }

  protected:
    // Sends an event to the action's own machine; none for an empty name.
    void SendEvent(const EventName& event);

  private:
    friend class Machine;
    friend class ActionTypes;
    friend class Builder;
    friend struct ActionAccess;
    Machine* machine_ = nullptr;
    State* state_ = nullptr;
    std::string typeName_;
    bool finished_ = false;
    bool entered_ = false;
};

}  // namespace fsm
