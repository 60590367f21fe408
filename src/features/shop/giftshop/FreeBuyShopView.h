#pragma once
// The free-buy gift screen: a shelf of gift rows, or one chosen gift with its contents, price,
// limit and countdown, where the player asks for a bargain and watches the price roll down to
// it. The chosen gift's countdown running out, or the award popup closing, closes the screen.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "features/shop/giftshop/GiftShopView.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::shop {

// One shelf row: up to a screen's capacity of gift cells, in one of the cell's two layouts.
class ShopShelfItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFirstLayout = 1, kSecondLayout = 11;

    // The cell the row clones.
    engine::Ref<GiftShopItem> uItem;
    // The element of the first cell's mount, and so the layout.
    int32_t PointStartIndex = kFirstLayout;
    std::vector<engine::Ref<GiftShopItem>> items;
    std::function<void(GiftShopItem&)> WaitDeleteCallBack;
    std::function<void(int8_t reqType, int32_t giftId)> ServerRequsetCallBack;
    std::function<void(const GiftPtr&)> OnBatchBuy;

    void Init(const GiftList& giftList);
    void UpdateData(const GiftList& giftInfoList);
};

class FreeBuyShopView : public QXSceneViewer<com::tolvo::messages::QX8_GiftShopResponse> {
  public:
    static constexpr int32_t SceneId = 97112;
    enum Element : int32_t {
        kShelfPanel = 1,
        kSelectPanel = 2,
        kTitle = 3,
        kSecondCapacity = 4,
        kShelfNode = 5,
        kLimitButton = 6,
        kGotoText = 7,      // also the second layout's shelf x
        kCurrencyIcon = 8,  // also the second layout's shelf y
        kCurrencyNum = 9,
        kCurrencyName = 10,
        kGrid = 51,
        kRowTemplate = 100,
        kFirstCell = 101,
        kSecondCell = 102,
        kSelectMount = 200,
        kSelectTitle = 201,
        kSelectPrice = 202,
        kSelectLimit = 203,
        kSelectCountdown = 204,
        kBargainTween = 205,
        kCurrencyBar = 206,
        kWakeShown = 210,
        kWakeHidden = 211,
    };
    // Button codes of the chosen gift's panel.
    static constexpr int32_t kBuyCode = 100, kBargainCode = 101;
    static constexpr int8_t kBargainRequest = 4, kBuyRequest = 1;
    static constexpr int32_t kDefaultCapacity = 5;

    int32_t SHELF_ITEM_CAPACITY = kDefaultCapacity;
    int32_t giftShopId = 0;
    std::map<int32_t, engine::Ref<ShopShelfItem>> items;
    GiftPtr _selectGiftInfo;
    std::string priceDesc;
    float currentPrice = 0;
    float bargainPrice = 0;
    int32_t remainTime = 0;
    engine::Ref<ItemData6> onlyItem;
    engine::Ref<ConsumableTemplateContrl> _ctrl;

    void ShowShopType(bool isShowList);
    void InstanceShelfItem(const std::shared_ptr<GiftList>& giftList);
    void Clear();
    void ShowSelectItem();
    void TickTime();
    bool Counting() const;
    void OnFunction(int32_t code);
    void OnNumberScroll();
    void HandleGotoMsg(const std::string& msg) override;
    OutPtr CloseRewardView(const InputPtr&);
    void ServerRequsetCallBack(int8_t reqType, int32_t giftId);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    engine::Routine AnimationLabel(float current, float bargain);
    void showPrice(float price);
    void showOwnCurrency();
    void showCurrencyBar();
    int32_t intValue(int32_t id);
    float floatValue(int32_t id);

    bool loadingBar_ = false;
    bool loadingItem_ = false;
};

void RegisterFreeBuyShop();

}  // namespace qx::features::shop
