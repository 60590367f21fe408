#pragma once
// Chains of tween groups and sequences that templates start, and the path step's mover.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/toolkit/tween/nTween.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/EventDelegate.h"

namespace qx {

// Runs finish listeners so that persistent ones stay for the next finish and one-shot ones run
// once; listeners added while they run come first in the kept list.
void RunTweenFinishListeners(std::vector<widgets::EventDelegate>& listeners);

// Plays its groups stage by stage, a group's stage being its sequenceId; a stage hands over when
// its first group (in array order) finishes.
class nTweenSequence : public engine::Behaviour {
  public:
    std::vector<engine::Ref<nTweenGroup>> groups;
    int32_t sequenceId = 0;
    int32_t id = 0;
    std::vector<widgets::EventDelegate> onFinished;
    bool isBeginSelf = false;
    int32_t callbackSum = 0;
    int32_t callbackSeq = 0;
    bool isSend = false;
    bool mFinished = false;

    virtual void OnStart();
    virtual void onNext();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override {
        if (isBeginSelf) OnStart();
    }

  private:
    void StartStage();
};

// Plays its sequences stage by stage, a sequence's stage being its id, showing each stage's
// sequence objects while they play and hiding them afterwards.
class nTweenAnimation : public engine::Behaviour {
  public:
    using OnCallbackSequenceId = std::function<void(int32_t)>;
    std::vector<engine::Ref<nTweenSequence>> groups;
    int32_t sequenceId = 0;
    std::vector<widgets::EventDelegate> onFinished;
    OnCallbackSequenceId onCallbackSequenceId;
    bool isBeginSelf = false;

    virtual void OnStart();
    virtual void onNext();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override {
        if (isBeginSelf) OnStart();
    }

  private:
    void StartStage();
};

// Path data: the points of a movement.
class nTweenNodeList : public engine::Behaviour {
  public:
    int32_t pathId = 0;
    bool isLocal = false;
    float pathLength = 0;
    std::vector<engine::Vector3> positionList{engine::Vector3{}, engine::Vector3{}};
    std::vector<engine::Vector3> ToArray() const { return positionList; }
    void VisitFields(engine::FieldVisitor& v) override;
};

// Moves a target along a node list with a path movement; a new Play replaces the running one.
class nTweenHelper : public engine::Behaviour {
  public:
    engine::Ref<nTweenNodeList> path;
    engine::Ref<engine::GameObject> target;
    nTween::EaseType easeType = nTween::EaseType::linear;
    bool enableLookAt = false;
    engine::Vector3 lookAtF;
    float speed = 0.1f;
    bool isLocal = true;
    std::function<void()> callback;

    void Play(std::function<void()> onFinish);
    void OnEndPlay();
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace qx
