#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "fsm/Action.h"
#include "fsm/Description.h"

namespace fsm {

// Sent by a machine to itself when every action of its active state has finished.
inline constexpr std::string_view kFinishedEvent = "FINISHED";

class State {
  public:
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<Action>>& actions() const { return actions_; }
    size_t actionCount() const { return actions_.size(); }
    Action& action(size_t index) const { return *actions_.at(index); }
    // The target state of `event` from this state, or null.
    const State* TransitionTarget(std::string_view event) const;
    const std::vector<std::pair<std::string, State*>>& transitions() const { return transitions_; }

  private:
    friend class Machine;
    std::string name_;
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::pair<std::string, State*>> transitions_;
};

// A finite-state machine on a scene object, driven by the frame loop. It instantiates its
// description (variables with their initial values, states with their actions) and enters the
// start state at its first frame. Events move it along its active state's transitions, then
// along the global ones; an event that matches neither is ignored. Several machines may sit on
// one object; FindMachine finds them by name.
//
// Events sent while an action of this machine runs are handled as soon as that action returns;
// when one of them changes the state, the rest of the old state's actions are skipped. A burst
// of more than kMaxTransitions transitions without a frame in between is cut off with a logged
// error, so two states that send each other on at once cannot hang the frame.
class Machine : public engine::Behaviour {
  public:
    static constexpr int kMaxTransitions = 64;

    // Makes a machine from `description` on `go`. Throws DescriptionError when an action
    // type is unknown or a setting does not fit.
    static engine::Ref<Machine> Add(engine::GameObject& go,
                                    std::shared_ptr<const Description> description);

    // Instantiates the description now (dropping any earlier one, without exit calls); the
    // start state is entered at the next frame.
    void SetDescription(std::shared_ptr<const Description> description);
    const std::shared_ptr<const Description>& description() const { return description_; }

    const std::string& machineName() const { return machineName_; }
    void set_machineName(std::string name) { machineName_ = std::move(name); }

    State* FindState(std::string_view stateName) const;
    const std::vector<std::unique_ptr<State>>& states() const { return states_; }
    State* ActiveState() const { return active_; }
    // Empty before the start and after a stop.
    std::string ActiveStateName() const { return active_ ? active_->name() : std::string(); }
    bool IsRunning() const { return active_ != nullptr; }

    Variables& variables() { return variables_; }
    const Variables& variables() const { return variables_; }

    // Sends an event. A machine that has not started yet enters its start state first. Refused
    // (false, nothing happens) while the machine is disabled or its object inactive, or without
    // a description.
    bool SendEvent(std::string_view event);

    // Leaves the active state (exit calls), disables the machine and makes it start over when
    // enabled again: fresh actions with the description's settings, variables back to their
    // initial values, the start state entered at the next frame.
    void StopAndReset();

    std::string ToString() const override;

    // Templates and copies name the description ("description": a Library name) and the
    // machine ("machineName"); the description is taken from the Library when the machine wakes.
    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void Build();
    void Begin();
    void Pump();
    bool TakeTransition(const std::string& event);
    bool HandlePending(const State* state);
    void ActionCall(Action& action, void (Action::*call)());
    void EnterActive();
    void UpdateActive();
    // The entered actions of `leaving` get OnExit.
    void ExitState(State* leaving);
    void CheckFinished(const State* state);

    std::shared_ptr<const Description> description_;
    std::string machineName_;
    std::string descriptionName_;  // the Library name, when the description came from there
    Variables variables_;
    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::pair<std::string, State*>> globals_;
    State* start_ = nullptr;
    State* active_ = nullptr;
    int enteredFrame_ = -1;
    bool finishedSent_ = false;
    bool needsBegin_ = true;
    bool needsEnter_ = false;
    bool needsUpdate_ = false;
    bool needsRebuild_ = false;
    bool resetPending_ = false;
    int burst_ = 0;  // transitions since the machine last rested
    bool pumping_ = false;
    int depth_ = 0;  // action calls on the stack
    std::deque<std::string> pending_;
};

// The machine of that name on the object (the first one for an empty name), or none.
engine::Ref<Machine> FindMachine(const engine::GameObject& go, std::string_view name = {});

// A queue of (machine, event) pairs from which one event is sent per call of SendNext, in the
// order they were pushed: a burst of requests is spread over frames. Entries whose machine is
// gone are dropped without using up the call.
class EventQueue {
  public:
    void Push(engine::Ref<Machine> machine, std::string event);
    // Sends the first entry whose machine still exists; false when there was none.
    bool SendNext();
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

  private:
    std::deque<std::pair<engine::Ref<Machine>, std::string>> entries_;
};

}  // namespace fsm
