#pragma once
// The prize wheel: slots 45 degrees apart, each with a rate. A spin asks the server, whose answer
// names the slot the pointer stops on; the pointer turns in two sweeps and the slot is framed.
// Spinning again while the result still holds a rate asks first. The server decides every spin.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/TurntableResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::activity {

class TurntableItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kRate = 3, kNone = 4;
    int32_t Idx = 0;
    int32_t Rate = 0;
    void Init(int32_t idx, int32_t rate);
};

class TurntableView : public QXSceneViewer<com::tolvo::messages::TurntableResponse> {
  public:
    static constexpr int32_t SceneId = 97219;
    static constexpr int32_t kDesc = 1, kTimes = 2, kResult = 3, kSlot = 10, kSlotParent = 20,
                             kPointer = 50, kFrame = 51, kRated = 100, kSpin = 101, kParking = 997;
    static constexpr int32_t kGoto = 21903, kRateFormat = 7053, kAsk = 7054, kTimesText = 6134,
                             kNoResult = 6135, kCountFormat = 1005;
    static constexpr int8_t kSpinKind = 1;
    static constexpr float kSweep = 0.3f, kSlotAngle = -45.f;
    // A spin that gets no answer frees the button after this long.
    static constexpr float kAnswerTimeout = 10.f;
    // The wheel's slots run 1..8 round the circle.
    static constexpr int32_t kMaxSlots = 8;

    std::map<int32_t, int32_t> indexs;
    std::vector<engine::Ref<TurntableItem>> items;

    // The pointer's angle for a slot: (idx - 1) x -45, a full turn written as -360 for slot 1.
    static float SlotAngle(int32_t idx);
    // One sweep's target z from a current z: a full turn back from 0, else back to 0.
    static float FirstSweepTarget(float currentZ);
    engine::Ref<TurntableItem> SetState();
    engine::Ref<TurntableItem> Slot(int32_t idx) const;
    bool Spinning() const { return spinning_; }
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;

  private:
    void PointAnimation(engine::Vector3 to, int32_t aroundCount, float duration,
                        const std::function<void()>& onFinish);
    void Spin();
    void Await();
    void Release(const char* why);
    void SetSpinButton();
    rx::DisposablePtr answerTimeout_;
    bool spinning_ = false;
};

void RegisterTurntableView();

}  // namespace qx::features::activity
