#pragma once
// The customised gift shop: gifts whose slots the player fills before paying for them. A slot
// pressed on the shelf asks for its choices and opens the selection panel on a copy of the gift;
// the shelf changes only when the server answers a save or a purchase.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "features/shop/giftshop/LeavingSteps.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/CustomizeGiftInfo.h"
#include "protocol/CustomizeGiftInfoAward.h"
#include "protocol/QX8_CustomizeGiftResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXSmallWidgets.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::shop {

using CustomGiftPtr = std::shared_ptr<com::tolvo::messages::CustomizeGiftInfo>;
using CustomAwardPtr = std::shared_ptr<com::tolvo::messages::CustomizeGiftInfoAward>;
using ChoicePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
using ChoiceList = std::vector<ChoicePtr>;
using ChoiceMap = OrderedMap<int32_t, std::shared_ptr<ChoiceList>>;
using SlotMap = OrderedMap<int32_t, CustomAwardPtr>;
using SlotEntry = std::pair<int32_t, CustomAwardPtr>;

namespace customgift {
// Every slot of the gift holds an item (an empty map counts as filled).
bool AllFilled(const com::tolvo::messages::CustomizeGiftInfo& gift);
// The save question's summary: "{name}x{num}" of every filled slot, in slot order.
std::string Summary(const com::tolvo::messages::CustomizeGiftInfo& gift);
}  // namespace customgift

// One choice of the selection panel.
class CustomizationShopSelectItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCell = 1, kDesc = 2, kMark = 3;
    engine::Ref<ItemData6> _cacheItem;
    ChoicePtr Response;
    std::function<void(bool, CustomizationShopSelectItem&)> OnClickItem;

    void Init(const ChoicePtr& d);
    void SetSelectItem(bool isSelect);
    bool IsSelect();
    void OnFunction();

  private:
    void describe();
    bool loading_ = false;
};

// The panel filling the slots of one gift's copy.
class CustomizationShopSelectPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6021001;
    enum Element : int32_t {
        kName = 1,
        kSave = 3,
        kSlots = 4,
        kMarker = 5,
        kChoiceTemplate = 10,
        kChoices = 11,
        kChoicePanel = 12,
        kSlotTemplate = 999,
        kOpen = 1000,
        kClose = 1001,
    };
    static constexpr int32_t kSaveText = 7086;

    std::function<void(int32_t, const CustomGiftPtr&)> OnClickItem;
    std::function<void()> OnSave;
    CustomGiftPtr currentOperationData;
    std::vector<engine::Ref<SlotUIItem>> slotUIItems;
    std::vector<engine::Ref<CustomizationShopSelectItem>> shopSelectItems;

    void SetEleReference(const engine::Ref<SlotUIItem>& slotUIItem);
    void Init(int32_t selectId, const CustomGiftPtr& d,
              const std::shared_ptr<ChoiceMap>& itemAllMap);
    void FillTopData(int32_t selectIdx, const CustomGiftPtr& resp);
    void FillItemList(int32_t selectIdx, const std::shared_ptr<ChoiceMap>& itemAllMap);
    void OnFunction();
    void OnClose();
    // The slot being edited.
    int32_t SelectedSlot() const { return selectIdx_; }

  protected:
    void _OnEable() override;

  private:
    void onChoice(bool isSelect, CustomizationShopSelectItem& choice);
    int32_t selectIdx_ = -1;
};

// One gift of the shelf; its remove animation's position steps as the template has them are
// `v1` .. `t2`.
class CustomizationShopItem : public QXRefBehaviour, public LeavingSteps {
  public:
    static constexpr int32_t kName = 1, kDesc = 2, kBuy = 3, kSlots = 4, kRemove = 100,
                             kSlotTemplate = 999;
    static constexpr int32_t kBuyCode = 2;

    CustomGiftPtr Resp;
    std::function<void(int32_t, const CustomGiftPtr&)> OnClickItem;
    std::vector<engine::Ref<SlotUIItem>> slotUIItems;

    void SetEleReference(const engine::Ref<SlotUIItem>& slotUIItem);
    void Init(const CustomGiftPtr& d);
    void OnFunction(int32_t code);
    void PlayRemoveAnimation(const std::function<void()>& callBack);

  protected:
    void _OnAwake() override;

  private:
    nTweener* step(int32_t stage);
    void capture();
    void restore();
};

class CustomizationShopView
    : public QXSceneViewer<com::tolvo::messages::QX8_CustomizeGiftResponse> {
  public:
    static constexpr int32_t SceneId = 97113;
    enum Element : int32_t {
        kBanner = 1,
        kGrid = 10,
        kGiftTemplate = 11,
        kSlotTemplate = 12,
        kPanelMount = 999,
    };
    static constexpr int8_t kChoicesRequest = 1, kSaveRequest = 2;

    std::vector<engine::Ref<CustomizationShopItem>> customizationShopItems;
    engine::Ref<CustomizationShopSelectPanel> _selectPanel;
    int32_t _id = 0;
    int32_t _selectId = 0;
    CustomGiftPtr currentSelect;
    bool _loading = false;
    int32_t pCount = 0;

    void OnGiftSlot(int32_t key, const CustomGiftPtr& gift);
    void OnPanelSlot(int32_t key, const CustomGiftPtr& gift);
    void OnSaved();

  protected:
    void _OnInit() override;

  private:
    void refresh(const std::vector<CustomGiftPtr>& gifts, bool removeSoldOut);
    void setUpPanel(CustomizationShopSelectPanel& panel);
};

void RegisterCustomizationShop();

}  // namespace qx::features::shop
