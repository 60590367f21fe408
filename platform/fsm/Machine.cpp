/*
 * Runs a description as a state machine on a game object. Build makes the states, actions and
 * variables, Begin picks the start state, and from then on Pump is the loop that enters states,
 * takes transitions on queued events and updates the active state. An event sent while the loop
 * runs is only queued, and is handled between action calls. The entered and finished flags of each
 * action decide which of its calls are still due.
 */
#include "fsm/Machine.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "fsm/Library.h"

namespace fsm {

using detail::Pointer;

SceneRef Action::owner() const {
    if (!machine_) return {};
    return SceneRef(&machine_->gameObject());
}

void Action::SendEvent(const EventName& event) {
    if (!event.empty() && machine_) machine_->SendEvent(event.name);
}

namespace {
// The target of the first transition on `event`, or null.
template <class List>
const State* FindTarget(const List& transitions, std::string_view event) {
    for (const auto& [name, target] : transitions)
        if (name == event) return target;
    return nullptr;
}
}  // namespace

const State* State::TransitionTarget(std::string_view event) const {
    return FindTarget(transitions_, event);
}

engine::Ref<Machine> Machine::Add(engine::GameObject& go,
                                  std::shared_ptr<const Description> description) {
    auto m = go.AddComponent<Machine>();
    try {
        m->SetDescription(std::move(description));
    } catch (...) {
        engine::DestroyImmediate(engine::Ref<engine::Object>(m));
        throw;
    }
    return m;
}

void Machine::SetDescription(std::shared_ptr<const Description> description) {
    // Build destroys the states and actions, which must not happen while one of those actions is
    // being called.
    if (pumping_ || depth_ > 0)
        throw qx::InvalidOperationException(
            "a machine cannot change its description while it runs");
    description_ = std::move(description);
    if (machineName_.empty() && description_) machineName_ = description_->name;
    descriptionName_.clear();
    // The name is kept only if the library holds this very description, so that a lookup by name
    // gives the same one.
    if (description_ && Library::Find(description_->name) == description_)
        descriptionName_ = description_->name;
    Build();
    needsBegin_ = true;
}

void Machine::Build() {
    active_ = nullptr;
    pending_.clear();
    // The actions go before the variables that their links were bound in.
    states_.clear();
    globals_.clear();
    start_ = nullptr;
    variables_ = Variables();
    if (!description_) return;
    const Description& d = *description_;
    for (const VariableEntry& v : d.variables) variables_.Add(v.name, v.initial);
    // Every state exists before transitions are set up, so one may point to a state further down;
    // unique_ptr keeps the addresses stable while the vector grows.
    for (const StateEntry& s : d.states) {
        auto state = std::make_unique<State>();
        state->name_ = s.name;
        states_.push_back(std::move(state));
    }
    for (size_t i = 0; i < d.states.size(); ++i) {
        const StateEntry& entry = d.states[i];
        State& state = *states_[i];
        std::string sp = Pointer("/states", entry.name);
        for (size_t a = 0; a < entry.actions.size(); ++a) {
            auto action = detail::MakeAction(entry.actions[a], variables_, d.file,
                                             Pointer(Pointer(sp, "actions"), std::to_string(a)));
            action->machine_ = this;
            action->state_ = &state;
            state.actions_.push_back(std::move(action));
        }
        for (const auto& [event, to] : entry.transitions)
            if (State* target = FindState(to)) state.transitions_.emplace_back(event, target);
    }
    for (const auto& [event, to] : d.globalTransitions)
        if (State* target = FindState(to)) globals_.emplace_back(event, target);
    start_ = d.start.empty() ? states_.front().get() : FindState(d.start);
}

State* Machine::FindState(std::string_view stateName) const {
    for (const auto& s : states_)
        if (s->name_ == stateName) return s.get();
    return nullptr;
}

// True means that the event was accepted, not that a transition followed. A machine not yet begun
// is begun first, so the event meets an entered start state.
bool Machine::SendEvent(std::string_view event) {
    if (!description_ || !isActiveAndEnabled()) return false;
    if (!pumping_ && needsBegin_) Begin();
    pending_.emplace_back(event);
    Pump();
    return true;
}

// The rebuild waits for the next OnEnable and Begin, because this may be called from one of the
// actions that it would destroy. Clearing active_ before ExitState keeps events sent by OnExit
// from causing a transition.
void Machine::StopAndReset() {
    if (State* leaving = std::exchange(active_, nullptr)) ExitState(leaving);
    pending_.clear();
    needsEnter_ = false;
    resetPending_ = true;
    set_enabled(false);
}

void Machine::OnEnable() {
    if (resetPending_) {
        resetPending_ = false;
        needsRebuild_ = true;
        needsBegin_ = true;
    }
}

void Machine::VisitFields(engine::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("description", descriptionName_);
    visitor.Field("machineName", machineName_);
}

void Machine::Awake() {
    if (description_ || descriptionName_.empty()) return;
    auto d = Library::Find(descriptionName_);
    if (!d) {
        engine::Debug::LogError(
            "no machine description '" + descriptionName_ + "' for " + gameObject().name(), this);
        return;
    }
    std::string keep = descriptionName_;
    try {
        SetDescription(std::move(d));
    } catch (const std::exception& e) {
        engine::Debug::LogException(e, this);
    }
    descriptionName_ = keep;
}

void Machine::Start() {
    if (needsBegin_ && description_) Begin();
}

void Machine::Update() {
    if (!description_) return;
    if (needsBegin_) {
        Begin();
        return;
    }
    needsUpdate_ = true;
    Pump();
}

void Machine::OnDestroy() {
    if (State* leaving = std::exchange(active_, nullptr)) ExitState(leaving);
}

void Machine::Begin() {
    // After StopAndReset this gives fresh actions and puts the variables back to their initial
    // values.
    if (needsRebuild_ && depth_ == 0) {
        needsRebuild_ = false;
        Build();
    }
    needsBegin_ = false;
    if (!start_) return;
    active_ = start_;
    needsEnter_ = true;
    Pump();
}

// Entering comes before events and events before the update, and each step restarts the loop. If
// an update finishes the last action, the finished event is taken on the next round, and a state
// it leads to is entered in the same call but not yet updated.
void Machine::Pump() {
    if (pumping_) return;
    pumping_ = true;
    burst_ = 0;
    for (;;) {
        if (needsEnter_) {
            needsEnter_ = false;
            EnterActive();
            continue;
        }
        if (!pending_.empty()) {
            std::string event = std::move(pending_.front());
            pending_.pop_front();
            TakeTransition(event);
            continue;
        }
        if (needsUpdate_) {
            needsUpdate_ = false;
            UpdateActive();
            continue;
        }
        break;
    }
    pumping_ = false;
}

// The state's own transitions come before the global ones. burst_ starts at zero in each Pump, so
// at most kMaxTransitions are made in one go, which stops states that lead to each other in a
// circle from hanging the program.
bool Machine::TakeTransition(const std::string& event) {
    if (!active_) return false;
    const State* target = active_->TransitionTarget(event);
    if (!target) target = FindTarget(globals_, event);
    if (!target) return false;
    if (++burst_ > kMaxTransitions) {
        engine::Debug::LogError("machine '" + machineName_ + "' on " + gameObject().name() +
                                    ": more than " + std::to_string(kMaxTransitions) +
                                    " transitions at once; staying in state '" + active_->name_ +
                                    "'",
                                this);
        pending_.clear();
        needsEnter_ = false;
        return false;
    }
    // OnExit still sees the old state as active, and events it sends are queued for the new one.
    ExitState(active_);
    active_ = const_cast<State*>(target);
    needsEnter_ = true;
    return true;
}

void Machine::ExitState(State* leaving) {
    for (const auto& a : leaving->actions_) {
        if (!a->entered_) continue;
        // Cleared before the call, so that a nested exit does not call OnExit twice.
        a->entered_ = false;
        ActionCall(*a, &Action::OnExit);
    }
}

void Machine::ActionCall(Action& action, void (Action::*call)()) {
    // Lowered again even after an exception, since the handler catches everything; SetDescription
    // and Begin read it to tell whether an action is running.
    ++depth_;
    try {
        (action.*call)();
    } catch (...) {
        // One faulty action must not stop its state: it is logged and counts as finished.
        engine::Debug::LogException(std::current_exception(), this);
        action.finished_ = true;
    }
    --depth_;
}

// Handles the events that arrived during an action call; true when the state changed.
bool Machine::HandlePending(const State* state) {
    while (!pending_.empty() && active_ == state && !needsEnter_) {
        std::string event = std::move(pending_.front());
        pending_.pop_front();
        TakeTransition(event);
    }
    // A transition from a state to itself leaves active_ equal, so needsEnter_ is what shows it.
    return active_ != state || needsEnter_;
}

void Machine::EnterActive() {
    State* state = active_;
    if (!state) return;
    enteredFrame_ = engine::Time::frameCount();
    finishedSent_ = false;
    // All flags are cleared first, so if an event cuts entering short, ExitState skips the actions
    // not reached.
    for (const auto& a : state->actions_) {
        a->finished_ = false;
        a->entered_ = false;
    }
    for (const auto& a : state->actions_) {
        if (HandlePending(state)) return;
        a->entered_ = true;
        ActionCall(*a, &Action::OnEnter);
    }
    if (HandlePending(state)) return;
    CheckFinished(state);
}

void Machine::UpdateActive() {
    State* state = active_;
    // A state gets its first update in a frame after the one it was entered in.
    if (!state || enteredFrame_ == engine::Time::frameCount()) return;
    for (const auto& a : state->actions_) {
        if (!a->entered_ || a->finished_) continue;
        ActionCall(*a, &Action::OnUpdate);
        if (HandlePending(state)) return;
    }
    CheckFinished(state);
}

// A state without actions counts as finished as soon as it is entered. finishedSent_ limits the
// event to one per entry.
void Machine::CheckFinished(const State* state) {
    if (active_ != state || finishedSent_) return;
    for (const auto& a : state->actions_)
        if (!a->finished_) return;
    finishedSent_ = true;
    pending_.emplace_back(kFinishedEvent);
}

std::string Machine::ToString() const {
    return "machine '" + machineName_ + "' (" + (IsAlive() ? gameObject().name() : "gone") +
           ", state '" + ActiveStateName() + "')";
}

engine::Ref<Machine> FindMachine(const engine::GameObject& go, std::string_view name) {
    for (auto& m : go.GetComponents<Machine>())
        if (name.empty() || m->machineName() == name) return m;
    return {};
}

void EventQueue::Push(engine::Ref<Machine> machine, std::string event) {
    entries_.emplace_back(std::move(machine), std::move(event));
}

bool EventQueue::SendNext() {
    while (!entries_.empty()) {
        // Taken out before sending, because the event may push more entries. Entries whose machine
        // is gone are skipped, and true means that one event was passed on, even if the machine
        // refused it.
        auto [machine, event] = std::move(entries_.front());
        entries_.pop_front();
        if (!machine) continue;
        machine->SendEvent(event);
        return true;
    }
    return false;
}

}  // namespace fsm
