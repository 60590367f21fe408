#pragma once
// Two small screens of the dice march family: today's recharge steps along a bar (6907903) and
// two dice coming to rest on a given point.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/PayGoldProgress.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::activity {

class TodayRechargeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6907903;
    static constexpr int32_t kPaid = 1, kBar = 2, kStep = 10, kStepGives = 1, kStepAmount = 2;
    static constexpr int32_t kPaidFormat = 7077, kGivesFormat = 7078, kGoto = 21903;
    static constexpr float kDelay = 0.5f, kFill = 0.25f;
    using Steps =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::PayGoldProgress>>>;
    Steps PayGoldProgresses;
    std::string MoneyUnit;
    void Init(const Steps& steps);
    void OnFunction(int32_t key);
    // The last step, in list order, whose amount the paid sum reaches (0: none).
    static int32_t Reached(const Steps& steps, int64_t paid);

  protected:
    void _OnStart() override;
};

class ThrowDiceView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 97205;
    static constexpr int32_t kFirst = 1, kSecond = 2;
    static constexpr float kSettle = 0.5f;
    // Two faces of 1..6 summing to the point, from start faces of 1..5.
    static void ResolveNumber(int32_t point, int32_t& a, int32_t& b);
    // Shows the point's throw; points outside 2..12 show nothing.
    void ThrowDice2(int32_t point, std::function<void()> onFinish);
    std::pair<int32_t, int32_t> faces;
};

void RegisterDiceScreens();

}  // namespace qx::features::activity
