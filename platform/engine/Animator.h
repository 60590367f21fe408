#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Behaviour.h"

namespace engine {

// A named call at a time of a clip: the animator sends the message `functionName` with
// `intParameter` to its own object when the clip's time passes `time` (once per pass).
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    int intParameter = 0;
};

// The clip behind one state: its length and its events, in the order they were added.
class AnimationClip {
  public:
    AnimationClip(std::string name, float length) : name_(std::move(name)), length_(length) {}
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent e) { events_.push_back(std::move(e)); }

  private:
    friend class Animator;
    std::string name_;
    float length_;
    std::vector<AnimationEvent> events_;
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0;          // seconds of one pass
    float normalizedTime = 0;  // passes played: 1.0 = the end of the first pass
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Plays named states of known lengths, without curves: each frame the current state's time
// advances by Time::deltaTime() x speed, and the events of its clip whose time it passed in that
// step (at most one pass per step) go to the animator's object as messages, in time order; a
// handler that switches the state ends that step's events. Parameters are stored for the code
// that reads them.
class Animator : public Behaviour {
  public:
    // Declares a state with its clip (a state declared again gets a new clip); the first declared
    // is the default state.
    void AddState(std::string name, float lengthSeconds, bool loop = false);
    // The clips of the states, in declaration order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
    bool HasState(std::string_view name) const;
    // Switches at once; unknown states log a warning and change nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Switches with a transition of `normalizedDuration` passes of the new state, during which
    // IsInTransition(0) holds.
    void CrossFade(std::string_view state, float normalizedDuration);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    float speed = 1;

    void SetTrigger(const std::string& name) { triggers_.insert_or_assign(name, true); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool GetTrigger(const std::string& name) const { return triggers_.contains(name); }
    // The triggers set and not yet reset, in the order they were set.
    std::vector<std::string> Triggers() const {
        std::vector<std::string> out;
        for (const auto& entry : triggers_) out.push_back(entry.first);
        return out;
    }
    void SetBool(const std::string& name, bool v) { bools_.insert_or_assign(name, v); }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_.insert_or_assign(name, v); }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v) { ints_.insert_or_assign(name, v); }
    int GetInteger(const std::string& name) const;

    // "states": [{"name", "length", "loop", "events": [{"time", "function", "int"}]}] in
    // declaration order; "speed".
    void VisitFields(FieldVisitor& visitor) override;

  protected:
    void Update() override;

  private:
    struct State {
        float length;
        bool loop;
        std::shared_ptr<AnimationClip> clip;
    };
    // Sends the events of the current clip between the clip times `from` (exclusive, inclusive
    // at a fresh start) and `to`.
    void FireEvents(float from, float to, bool fresh);
    qx::OrderedMap<std::string, State> states_;
    std::string current_;
    State* currentState_ = nullptr;  // states_[current_], kept so a frame needs no look-up
    float time_ = 0;                 // seconds into the current state
    float transition_ = 0;           // seconds of transition left
    bool fresh_ = true;              // nothing of the current state played yet
    uint64_t plays_ = 0;             // switches so far, to notice one made by an event's handler
    qx::OrderedMap<std::string, bool> triggers_, bools_;
    qx::OrderedMap<std::string, float> floats_;
    qx::OrderedMap<std::string, int> ints_;
};

}  // namespace engine
