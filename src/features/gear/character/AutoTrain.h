#pragma once
// A page's automatic training: one request per answer until the page stops it. A refusal notice
// or an answer that does not come in time ends it too, so the page's buttons never stay dead
// behind a request that will not be answered.
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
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

    // What one training sends: its costs, the request, and whether it is the last level's.
    struct Step {
        std::vector<ItemData6::ResourcePtr> costs;
        std::function<void()> send;
        bool last = false;
    };
    static constexpr int32_t kAutoCode = 100, kOnceCode = 101;

    // One training: sent when the player holds every cost (each one lacking is named in a
    // message). The automatic run ends on a lacking cost, after the last level's request and
    // when there is nothing to train.
    void Run(engine::Behaviour& owner, const std::optional<Step>& step, bool automatic) {
        if (!step) {
            if (automatic) Stop(owner);
            return;
        }
        constexpr int32_t kMessagePriority = 60;
        const bool held = ItemData6::CheckSelfResources(
            step->costs, [](const std::string& hint, const ItemData6::ResourcePtr&) {
                DialogMgr::Instance().OpenMessage(hint, true, DialogMgr::MessageComponentId,
                                                  kMessagePriority);
            });
        if (held) {
            if (step->send) step->send();
            Sent(owner);
        }
        if (automatic && (!held || step->last)) Stop(owner);
    }

    // The pages' two buttons: kAutoCode starts the automatic run, kOnceCode trains once; both
    // are ignored while the run goes on. False for any other code.
    bool Press(engine::Behaviour& owner, int32_t code,
               const std::function<std::optional<Step>()>& step) {
        if (code != kAutoCode && code != kOnceCode) return false;
        if (on_) return true;
        if (code == kAutoCode) Start();
        Run(owner, step(), code == kAutoCode);
        return true;
    }

    // An answer was drawn: the automatic run, while on, trains again.
    void Continue(engine::Behaviour& owner, const std::function<std::optional<Step>()>& step) {
        if (on_) Run(owner, step(), true);
    }

  private:
    bool on_ = false;
};

}  // namespace qx::features::gear
