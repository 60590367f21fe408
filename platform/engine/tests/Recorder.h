/*
 * Notes the hook calls that behaviours receive in one list shared by the whole test program, so a
 * test can compare their order across several objects. A Recorder writes its note first and only
 * then runs the action a test has put into it, so calls caused by that action come later in the
 * list. TakeCalls hands the list over and leaves it empty for the next step.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/StaticReset.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace enginetest {

// Every hook call as "<object>.<Hook>", in order.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    // Registered on the first call; a static reset then empties the list as well.
    static qx::StaticResetRegistration reset([] { calls.clear(); });
    return calls;
}

inline std::vector<std::string> TakeCalls() {
    auto out = std::move(Calls());
    // A moved-from vector has no promised content, so it is emptied before new notes go in.
    Calls().clear();
    return out;
}

class Recorder : public engine::Behaviour {
  public:
    // Optional actions run inside a hook, to test re-entrant changes.
    std::function<void(Recorder&)> onAwake, onUpdate, onEnable, onDestroy;
    // While this is false, fixed steps leave no trace in the list.
    bool recordFixed = false;

  protected:
    void Note(const char* hook) { Calls().push_back(name() + "." + hook); }
    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (recordFixed) Note("FixedUpdate");
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
};

// A second type for look-ups by type.
class Other : public engine::Behaviour {};

}  // namespace enginetest
