#pragma once
// A page's automatic training: one request per answer until the page stops it. A refusal notice
// or an answer that does not come in time ends it too, so the page's buttons never stay dead
// behind a request that will not be answered.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/Behaviour.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::gear {

// A training bar's share: exp of max rounded to two decimals (ties to even); no maximum is a
// full bar.
inline float TrainShare(int64_t exp, int64_t max) {
    const float share = QXRefDataExtension::Ratio(exp, max, 1.f);
    return static_cast<float>(std::nearbyint(static_cast<double>(share) * 100.0) / 100.0);
}

class AutoTrain {
  public:
    static constexpr float kAnswerSeconds = 5.f;
    static constexpr std::string_view kTimeOut = "AutoTrainTimeOut";

    // The owner registers kTimeOut as an invokable that calls Stop.
    bool On() const { return on_; }
    void Start() { on_ = true; }
    void Stop(engine::Behaviour& owner) {
        on_ = false;
        owner.CancelInvoke(kTimeOut);
    }
    // A request went out while on: the answer is awaited for so long.
    void Sent(engine::Behaviour& owner) {
        if (!on_) return;
        owner.CancelInvoke(kTimeOut);
        owner.Invoke(kTimeOut, kAnswerSeconds);
    }
    void Answered(engine::Behaviour& owner) { owner.CancelInvoke(kTimeOut); }

  private:
    bool on_ = false;
};

}  // namespace qx::features::gear
