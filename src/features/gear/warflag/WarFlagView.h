#pragma once
// The war flag page of the character screen: the banner with its current and next level, their
// bonus lines, the experience bar, the chances and the training cost; training once or
// automatically, the level-up effect when the banner changes, and the banner's skill panel.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Callback.h"
#include "features/gear/character/AutoTrain.h"
#include "framework/QXRefThriftBehaviour.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_BannerAllResponse;
class QX8_BannerResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

using BannerPtr = std::shared_ptr<com::tolvo::messages::QX8_BannerResponse>;

// The flag: 1 name, 3 skill marker, 4 next-banner marker, 5 hidden part, 6 banner sprite.
class WarFlagItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kSkill = 3, kNext = 4, kHidden = 5, kSprite = 6;
    static constexpr float kClickSpring = 6;
    BannerPtr BannerResponse;
    Callback<void(WarFlagItem&)> ClickDetail;
    Callback<void(int32_t)> IndexNotify;
    int32_t Index = 0;

    void InitCurrentWarFlag(const BannerPtr& data, bool isUpgrade);
    // The list style: the next-banner marker shown, the name greyed.
    void SetBannerResponse(const BannerPtr& data);
    void OnFunction();
    // Brings the widget to the origin of the clipping panel it lies in (a spring of strength 6,
    // on the axes the panel's scroll view moves on), then tells IndexNotify its Index.
    void ClickDir();
};

// The banner's skill: 1 name, 2 skill text.
class WarFlagItemDetailPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6802101;
    static constexpr int32_t kName = 1, kSkill = 2;
    Callback<void()> OnDestroy;

    void Init(WarFlagItem& item);
    // Plays the closing (1001), then hides the panel and runs OnDestroy.
    void Hide();

  protected:
    void _OnEable() override;

  private:
    bool closing_ = false;
};

class WarFlagView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_BannerAllResponse> {
  public:
    static constexpr int16_t kResponse = 323, kWarning = 27;
    static constexpr int32_t kDetailMount = 4, kFlagParent = 5, kLineTemplate = 6, kFlag = 10;
    static constexpr int32_t kLines = 20, kNextLines = 21, kLevel = 101, kNextLevel = 103;
    static constexpr int32_t kCostMount = 104, kExp = 150, kChances = 151, kBar = 200;
    static constexpr int32_t kEffect = 300;
    static constexpr int32_t kLevelText = 7017, kGotoText = 10001;
    static constexpr int8_t kState = 0, kTrain = 1;
    static constexpr float kBarSeconds = 0.2f, kEffectSeconds = 0.6f;

    std::shared_ptr<com::tolvo::messages::QX8_BannerAllResponse> bannerAllResponse;
    BannerPtr current;
    int32_t oldBannerId = 0;
    bool isInit = false, isUpLv = false;
    AutoTrain autoTrain;
    CostBar contrl;
    engine::Ref<WarFlagItem> currentWarFlag;
    std::vector<engine::Ref<QXRefData>> att1, att2;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void OnFunction(int32_t key);
    void FillData(const std::shared_ptr<com::tolvo::messages::QX8_BannerAllResponse>& all);
    // The upgrade the buttons send now; none before the first answer.
    std::optional<AutoTrain::Step> TrainStep();
    void FlagDetail(WarFlagItem& item);

  protected:
    void _OnAwake() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) override;
};

void RegisterWarFlagView();

}  // namespace qx::features::gear
