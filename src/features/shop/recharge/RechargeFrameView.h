#pragma once
// The recharge frame: the VIP progress over three tabs (the recharge shop's packs, the VIP
// privileges, a third panel). A pack is bought only through the payment manager; the frame
// changes when the server pushes a new record afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipResponse.h"
#include "protocol/RechargeInfo.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::shop {

using RechargeInfoPtr = std::shared_ptr<com::tolvo::messages::RechargeInfo>;

namespace recharge {
// The experience still needed for the next level: never below 0.
int32_t ExpLeft(int32_t exp, int32_t maxExp);
// The bar's share: 0 when the level has no maximum.
float Progress(int32_t exp, int32_t maxExp);
// A tab label as a title: line feeds and spaces dropped.
std::string TitleOf(const std::string& label);
}  // namespace recharge

class RechargeShopItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kBonus = 2, kPrice = 3, kBonusText = 4, kIcon = 5,
                             kRecommend = 10;
    RechargeInfoPtr Response;
    void Init(const RechargeInfoPtr& info);
    void OnFunction();
};

class RechargeShopPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kRowTemplate = 1, kItemTemplate = 2, kGrid = 3, kPerRow = 4;
    std::vector<engine::Ref<engine::GameObject>> shelfItemList;
    std::vector<engine::Ref<RechargeShopItem>> rechargeShopItemList;
    void Init(const std::shared_ptr<std::vector<RechargeInfoPtr>>& listInfo);
    void UpdateData(const RechargeInfoPtr& rechargeInfo);
    void Clear();
};

class RechargeLogPanel : public QXRefBehaviour {};

class WelfareCardView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60232;
    static constexpr int32_t kOneDesc = 1, kOneAwards = 2, kTwoDesc = 3, kTwoAwards = 4;
    RechargeInfoPtr Response;
    void Init(const RechargeInfoPtr& info);
    void OnFunction();
};

class RechargeFrameView : public QXSceneViewer<com::tolvo::messages::QX8_RechargeVipAllResponse> {
  public:
    static constexpr int32_t SceneId = 97102;
    enum Element : int32_t {
        kTitle = 1,
        kExpLeft = 2,
        kNextLevel = 3,
        kBar = 4,
        kBarText = 5,
        kLevel = 6,
        kTopHidden1 = 7,
        kTopHidden2 = 8,
        kPrivilegeTab = 50,
        kShopTab = 51,
        kThirdTab = 52,
        kPanelBase = 100,
    };
    static constexpr int32_t kProgressText = 1005, kTopLevel = 88888;
    using OpenMap = std::shared_ptr<
        OrderedMap<int8_t, std::shared_ptr<com::tolvo::messages::QX8_RechargeVipResponse>>>;

    OpenMap localDict;
    engine::Ref<engine::Behaviour> panel;

    void OnFunction(int32_t keyCode);
    void ShowPanel(int32_t id);
    void ShowChildPanel(int32_t openType);
    void FillVipData();
    void CheckRedDot();

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    static int32_t TabTrigger(int32_t openType);
};

void RegisterRechargeFrame();

}  // namespace qx::features::shop
