#pragma once
// A page's automatic training: one request per answer until the page stops it. A refusal notice
// or an answer that does not come in time ends it too, so the page's buttons never stay dead
// behind a request that will not be answered.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/item/ItemData6.h"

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

    // One training step: sent when the player holds every cost (each one lacking is named in a
    // message), else `lacking` runs (the automatic run passes its own end).
    void Train(engine::Behaviour& owner, const std::vector<ItemData6::ResourcePtr>& costs,
               const std::function<void()>& send, const std::function<void()>& lacking) {
        constexpr int32_t kMessagePriority = 60;
        const bool held = ItemData6::CheckSelfResources(
            costs, [](const std::string& hint, const ItemData6::ResourcePtr&) {
                DialogMgr::Instance().OpenMessage(hint, true, DialogMgr::MessageComponentId,
                                                  kMessagePriority);
            });
        if (held) {
            send();
            Sent(owner);
        } else if (lacking) {
            lacking();
        }
    }

  private:
    bool on_ = false;
};

}  // namespace qx::features::gear
