#pragma once
// Hold-to-repeat buttons: a held press becomes a stream of repeat events whose amounts grow the
// longer the press lasts, in speed stages, and the total is reported when the press ends.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx {

// One speed stage: from `time` seconds of holding (after the start delay) on.
struct LongPressCtrlData {
    float time = 0;
    // The most one repeat may carry; below 1 means no limit.
    int32_t maxNum = 5;
    int32_t minNum = 0;
    float addition = 1;
    float tick = 0.1f;
};

class QXUIEventLongPressHandler : public QXBehaviour {
  public:
    std::string longPressMethodName;
    std::vector<QXTriggerDelegate> longPressEvents;
    std::vector<QXTriggerDelegate> releaseEvents;
    bool sendOnPress = true;
    float startTime = 0.1f;
    float tick = 0.1f;
    std::vector<LongPressCtrlData> ctrls;
    int32_t ctrlIndex = -1;
    int32_t maxNum = 5;
    int32_t minNum = 0;
    int32_t totalNum = 0;
    float addition = 1;
    // The press and release of the widget's listener on this object start and end the repeat.
    bool bindListener = true;

    void OnHandlePress();
    void OnHandleRelease() { Stop(); }
    void Stop();
    bool IsActive() const { return _actived; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    void OnUpdate(float dt);
    void ChooseStage(float holding);
    void Send(int32_t amount);

    bool _actived = false;
    float _startTime = 0;
    float _tick = 0;
    int32_t _times = 0;
    float _duration = 0;
};

}  // namespace qx
