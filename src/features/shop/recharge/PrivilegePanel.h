/*
 * Declares the types behind the privileges: an item that draws a single level and keeps its gift
 * record, a panel that steps through a shared map of levels with the help of such items, and a
 * separate view for the card. The recharge frame drives the panel: it hands over the map and the
 * player's level when the tab is opened, and passes later gift changes on while the panel is the
 * one shown.
 */
#pragma once
// The VIP privileges tab of the recharge frame: one level at a time with its privilege lines, a
// gift bought at that level and a gift free once the level is reached; two arrows slide to the
// neighbouring levels. The privilege card is a screen of its own, bought through the payment
// manager.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_PrivilegeCardResponse.h"
#include "protocol/SpecialInfo.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/Label.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::shop {

using SpecialInfoPtr = std::shared_ptr<com::tolvo::messages::SpecialInfo>;
using SpecialInfoMap = OrderedMap<int32_t, SpecialInfoPtr>;

class PrivilegeLevelItem : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kLevel1 = 1,
        kLevel2 = 2,
        kLevel3 = 3,
        kSpecialOriginal = 4,
        kSpecialPrice = 5,
        kSpecialBought = 6,
        kFreeOriginal = 7,
        kFreePrice = 8,
        kFreeClaimed = 9,
        kSpecialAwards = 10,
        kFreeAwards = 11,
        kSpecialButton = 20,
        kFreeButton = 21,
        kLines = 30,
        kLineTemplate = 100,
        kScroll = 200,
    };
    static constexpr int8_t kBuySpecial = 2, kClaimFree = 3;

    SpecialInfoPtr Response;
    std::vector<engine::Ref<widgets::Label>> descList;
    int32_t currentShowLv = -1;
    engine::Ref<ResourceTemplateContrl> contrl, contrl1;

    void Init(const SpecialInfoPtr& info, int32_t level);
    void UpdateData(bool isUpdate);
    void AddRedDot(int32_t currentLv);
    void OnFunction(int32_t keyCode);

  private:
    void fillAwards(int32_t mount, bool special);
    bool loading_[2] = {false, false};
};

class PrivilegePanel : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kPrevious = 1,
        kCurrent = 2,
        kNext = 3,
        kPreviousArrow = 50,
        kNextArrow = 51,
        kDragArea = 100,
    };
    static constexpr float kSlide = 0.25f;

    // Init receives the very map that hangs in the frame's localDict, so a change merged in place
    // here is also what the frame's CheckRedDot reads afterwards.
    std::shared_ptr<SpecialInfoMap> specialInfoMap;
    engine::Ref<PrivilegeLevelItem> p, c, n;
    int32_t cLv = 0;
    int32_t currentLv = 0;
    bool canClick = true;
    float waitCd = 0.5f;

    void Init(const std::shared_ptr<SpecialInfoMap>& map, int32_t level);
    // The frame calls this for each non-null entry of a pushed open map and hands on that entry's
    // map unchecked, so the argument can be null.
    void UpdateData(const std::shared_ptr<SpecialInfoMap>& updateInfoMap);
    void OnFunction(int32_t keyCode);
    void CheckEdgeLv();
    void UnLockButton();

  protected:
    void _OnAwake() override;

  private:
    void showCurrent();
};

// Typed on its own response, so its data comes as a scene record, as with the recharge frame. The
// welfare card differs: it has no response and is given its pack through Init.
class PrivilegeCardView : public QXSceneViewer<com::tolvo::messages::QX8_PrivilegeCardResponse> {
  public:
    static constexpr int32_t SceneId = 97115;
    enum Element : int32_t {
        kLabelTemplate = 1,
        kLines = 2,
        kAwards = 3,
        kBuy = 4,
        kPrice = 5,
        kSecondPrice = 6,
        kSpacing = 50,
        kTilt = 51,
    };
    static constexpr float kAwardScale = 0.65f;
    std::vector<engine::Ref<widgets::Label>> labls;

    void OnFunction();

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void layOut();
    engine::Ref<ResourceTemplateContrl> awards_;
    bool loading_ = false;
};

void RegisterPrivileges();

}  // namespace qx::features::shop
