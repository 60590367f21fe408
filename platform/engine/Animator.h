#pragma once

#include <string>
#include <string_view>

#include "base/OrderedMap.h"
#include "engine/Behaviour.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float length = 0;          // seconds of one pass
    float normalizedTime = 0;  // passes played: 1.0 = the end of the first pass
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Plays named states of known lengths, without curves: each frame the current state's time
// advances by Time::deltaTime() x speed. Parameters are stored for the code that reads them.
class Animator : public Behaviour {
  public:
    // Declares a state; the first declared is the default state.
    void AddState(std::string name, float lengthSeconds, bool loop = false);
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
    void SetBool(const std::string& name, bool v) { bools_.insert_or_assign(name, v); }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_.insert_or_assign(name, v); }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v) { ints_.insert_or_assign(name, v); }
    int GetInteger(const std::string& name) const;

    // "states": [{"name", "length", "loop"}] in declaration order; "speed".
    void VisitFields(FieldVisitor& visitor) override;

  protected:
    void Update() override;

  private:
    struct State {
        float length;
        bool loop;
    };
    qx::OrderedMap<std::string, State> states_;
    std::string current_;
    float time_ = 0;        // seconds into the current state
    float transition_ = 0;  // seconds of transition left
    qx::OrderedMap<std::string, bool> triggers_, bools_;
    qx::OrderedMap<std::string, float> floats_;
    qx::OrderedMap<std::string, int> ints_;
};

}  // namespace engine
