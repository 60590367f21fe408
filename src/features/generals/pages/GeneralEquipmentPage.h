#pragma once
// The equipment page of the detail screen: the four weapon slots the general's next star needs,
// its model and one button that wears every wearable slot or, once all four are worn, asks for
// the star. The star request freezes the big card until the answer, a refusal, a lost answer or
// leaving the page lets it go.
#include <cstdint>
#include <functional>
#include <memory>

#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/pages/StarAnswerWait.h"
#include "features/generals/role/GeneralRoleCreator.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/ResponseWrapper.h"
#include "network/GameEventManager.h"
#include "state/generals/GeneralMgr.h"
#include "state/generals/QXGeneralWeaponItem.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::generals {

class QX8GeneralEquipmentPage;

// One weapon slot of the page, following its slot of the mirror.
class QX8GeneralInventoryItem : public QXRefBehaviour, public IGeneralWeaponUpdateListener {
  public:
    static constexpr int32_t kCellMount = 1, kStateLabel = 2, kBonus = 4, kClickAnim = 5;
    static constexpr int32_t kWearMark = 6, kUpgradeCell = 10, kWornAnim = 101;
    static constexpr int32_t kUpgradeAnim = 102, kResetAnim = 103;
    static constexpr int32_t kLessText = 20105, kLimitText = 20102, kBonusTemplate = 1004;
    static constexpr int32_t kWeaponInfoScene = 68002, kCellIconPart = 2, kCellHiddenPart = 6;
    static constexpr float kCellScale = 1.1f;

    engine::Ref<QX8GeneralEquipmentPage> Parent;
    int32_t cacheState = 0;

    // Slot `index` of `general`, held weakly: a general leaving the mirror takes its slots along.
    void SetItem(const GeneralItemPtr& general, int32_t index);
    QXGeneralWeaponItem* Item() const;
    int32_t State() const;
    bool IsPlayingAnimation();
    engine::Ref<ItemData6> Cell() const { return item6; }

    void OnFunction();
    void UpdateGeneralWeapon(QXGeneralWeaponItem& val, GeneralWeaponItemState state,
                             int32_t generalId, AttributeValueType valueType) override;
    void PlayUpgradeAnim(float delay, std::function<void()> onFinish);
    void PlayResetAnim(float delay, std::function<void()> onFinish);
    void StopAnim(bool updateButtonState);
    void ResetState(bool updateButtonState);
    void CallUpdateState() { updateState(); }
    void HideIcon();
    void ShowIcon();

  protected:
    void _OnInit();
    void _OnDestroy() override;

  private:
    void updateState();
    void showState(GeneralWeaponItemState state);
    void leave();
    void pageButtons();
    void makeUpgradeCell();

    std::weak_ptr<QXGeneralItem> general_;
    int32_t index_ = -1;
    engine::Ref<ItemData6> item6;
    // The copy the upgrade animation shows over the slot.
    engine::Ref<ItemData6> upgradeCell_;
    bool cellLoading_ = false;
};

// A slot in little: its icon and whether it can be worn.
class QX8GeneralInventoryMiniItem : public QXGeneralSlotFollower {
  public:
    static constexpr int32_t kIcon = 1, kMark = 2;

  protected:
    void Redraw() override;
};

class QX8GeneralEquipmentPage : public QXRefBehaviour,
                                public IGeneralPage,
                                public StarAnswerWait<QX8GeneralEquipmentPage> {
  public:
    static constexpr int32_t kFirstSlot = 10, kSlotCount = 4, kButton = 20, kPotential = 21;
    static constexpr int32_t kCategory = 22, kModel = 40, kEntryAnim = 500;
    static constexpr int32_t kCategorySprites = 100021, kPotentialText = 22001;
    static constexpr int32_t kStarText = 20104, kWearText = 20103;
    static constexpr int32_t kStarSkin = 1050080, kWearSkin = 1050010;
    static constexpr int8_t kStarUp = 6, kWearOne = 8, kWearAll = 9;
    static constexpr int32_t kWinOdd = 8001, kWinEven = 8002, kIdleOdd = 1001, kIdleEven = 1002;
    static constexpr float kSlotStagger = 0.02f;

    bool allWear = false;
    GeneralRecordPtr General;
    bool __isOnBackground = false;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override;
    void OnBackground() override;

    int32_t GeneralId() const { return General ? General->get_General_id() : 0; }
    void OnFunction();
    void UpdateButtonState();
    void LockButton();
    void PlayUpgradeAnim(std::function<void()> onFinish);
    void ResetGeneralEquip();
    void OnHelp() {}
    engine::Ref<QX8GeneralInventoryItem> Slot(int32_t i);
    // Any of the four slots is playing its worn, upgrade or reset animation.
    bool anySlotAnimating();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    // The result screen lets the card go before the stack brings this screen back on top: its
    // reset waits for that.
    bool resetWaiting_ = false;
    void Init();
    void staggered(bool upgrade, std::function<void()> onLastFinish);
    void playWin();
    friend class StarAnswerWait<QX8GeneralEquipmentPage>;
    // The big card goes: no star is on its way.
    void OnStarReleased();

    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterEquipmentPage();

}  // namespace qx::features::generals
