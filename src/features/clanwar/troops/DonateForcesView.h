#pragma once
// The force donation (6807001): how much of the player's forces may still go to the clan today,
// an amount chosen in whole units with buttons that repeat and speed up while held, and the
// donation (189 kind 38). The controller opens it, or refreshes it when open, with each donation
// record a war answer brings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/GameEventManager.h"
#include "protocol/DonateForces.h"
#include "protocol/QX8_ResourceResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

class DonateForcesView : public QXSceneViewerNoneResponse {
  public:
    using Record = com::tolvo::messages::DonateForces;
    using Awards =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
    static constexpr int32_t SceneId = 6807001;
    // Elements.
    static constexpr int32_t kChangedAnim = 52, kDecrease = 200, kIncrease = 201, kMore1 = 202,
                             kMore2 = 203, kChosen = 250, kAllowed = 251, kTimes = 300,
                             kScalars = 301, kTipAnim = 500, kTip = 501;
    // Constants.
    static constexpr int32_t kTips = 10014, kNothingChosen = 6184, kTooFew = 6186, kAllGiven = 6187,
                             kDailyMax = 7079, kMilitary = 150;
    static constexpr int32_t kMost = 100, kDonate = 101;
    static constexpr int8_t kDonateRequest = 38;
    static constexpr float kLongPressDelay = 0.35f;

    void Init(const std::shared_ptr<Record>& record, const Awards& awards);
    void OnFunction(int32_t code);
    void OnButtonOnPress();
    void OnButtonOnPressNegative();
    void OnButtonOnRelese();
    void ProcessLogic();
    void StopState();
    OutPtr CloseRewardView(const InputPtr& input);

    int32_t Governable() const { return governableV; }
    int32_t Chosen() const { return currentPreDonateV; }
    bool IsLack() const { return isLack; }
    bool IsLimitMax() const { return isLimitMax; }
    const std::string& SuccessTip() const { return succesTip; }

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDestroy() override;

  private:
    void Frame(float delta);
    void ButtonState(int32_t id, bool normal);
    void Hint(const std::string& text);
    void HintDailyMax();
    void WriteChosen();

    std::string succesTip;
    int32_t governableV = 0;
    bool isLack = false;
    int32_t currentPreDonateV = 0;
    std::vector<float> times;
    std::vector<int32_t> scalars;
    int32_t currentDonateForces = 0;
    int32_t maxDonateForces = 0;
    int32_t troopsConsumeForces = 0;
    int32_t pAttribute = 0;
    int32_t incrementalValue = 1;
    bool isLimitMax = false;
    float longPressTime = 0;
    double clickTime = 0;
    bool isLongPress = false, isPress = false, isNegative = false;
    rx::DisposablePtr frames_;
};

void RegisterDonation();

}  // namespace qx::features::clanwar
