#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/tests/Recorder.h"
#include "fsm/ActionTypes.h"
#include "fsm/Machine.h"

namespace fsmtest {

// Every call of a probe action as "<tag>.<call>", in order, in the engine tests' call log.
using enginetest::Calls;
using enginetest::TakeCalls;

// "Probe": records its calls; finishes after `frames` updates (0: at entry, -1: never); sends
// `onEnter` at entry and `onFinish` when it finishes.
class Probe : public fsm::Action {
  public:
    fsm::Setting<std::string> tag;
    fsm::Setting<int> frames;
    fsm::EventName onEnter, onFinish;
    int updates = 0;

    void Reset() override {
        tag = std::string("probe");
        frames = -1;
        Note("Reset");
    }
    void OnEnter() override {
        updates = 0;
        Note("OnEnter");
        SendEvent(onEnter);
        if (frames.Get() == 0) Done();
    }
    void OnUpdate() override {
        Note("OnUpdate");
        if (++updates == frames.Get()) Done();
    }
    void OnExit() override { Note("OnExit"); }
    void VisitSettings(fsm::SettingVisitor& v) override {
        v.Field("tag", tag);
        v.Field("frames", frames);
        v.Event("onEnter", onEnter);
        v.Event("onFinish", onFinish);
    }

  private:
    void Note(const char* call) { Calls().push_back(tag.Get() + "." + call); }
    void Done() {
        Finish();
        SendEvent(onFinish);
    }
};

inline void RegisterProbe() { fsm::ActionTypes::Register<Probe>("Probe"); }

inline void Frames(int n, float delta = 0.1f) { engine::Loop::StepFrames(n, delta); }

}  // namespace fsmtest
