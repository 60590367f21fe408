#pragma once
// A countdown: time text, progress slider, icon and tip, ticking once a second of game time.
#include <cstdint>
#include <string>

#include "base/Callback.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"

namespace qx {

class CountdownUICtrl : public QXRefBehaviour {
  public:
    static constexpr int kIcon = 1, kSlider = 2, kTime = 3, kProgressColor = 4, kTip = 5;

    int32_t remainingTime = 0;
    float maxCountDown = 0;
    Callback<void()> OnEndTime;
    Callback<void(int32_t)> OnTickTime;

    // Ticks now and then every second: remainingTime, remainingTime - 1, ... 0, then ends.
    void SetTickTime(int32_t countdown, int32_t maxCountDown);
    void TickTimeCallBack(Callback<void(int32_t)> callBack) { OnTickTime = std::move(callBack); }
    void EndTickCallBack(Callback<void()> callBack) { OnEndTime = std::move(callBack); }
    void SetTimeText(int32_t time);
    void SetProgressColor(engine::Color color);
    // Six hexadecimal digits from the first character; anything else is left alone.
    void SetProgressColor(const std::string& color);
    void SetIcon(int32_t iconID);
    void SetTipText(const std::string& tip);
    void TickTime();
    bool IsTicking() const { return ticking_ && !ticking_->IsDisposed(); }

    // "HH:MM:SS" below a day; the day-count text from a day on (negative times as 0).
    static std::string TimeText(int32_t seconds);

  protected:
    void _OnDestroy() override;

  private:
    void cancel();
    rx::DisposablePtr ticking_;
    uint64_t generation_ = 0;
};

void RegisterCountdownComponents();

}  // namespace qx
