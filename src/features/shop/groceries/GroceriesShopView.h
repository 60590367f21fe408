#pragma once
// The groceries shop: goods for a shop currency of its own, under the shop's texts, picture,
// currency and a countdown to its next refresh. Entries of type 1 are bought one a press; entries
// of type 2 by quantity through the quantity panel, their unit price and stock read from their
// text.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GroceriesShopInfoResponse.h"
#include "protocol/QX8_GroceriesShopResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop {

class ShopInputPanel;

using GroceryPtr = std::shared_ptr<com::tolvo::messages::QX8_GroceriesShopInfoResponse>;

class GroceriesShopItem : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kPriceIcon = 1,
        kCell = 2,
        kRarity = 3,
        kSoldOut = 4,
        kBuy = 5,
        kPrice = 6,
        kTwoLines = 7,
        kName = 8,
        kCount = 9,
        kFlag = 10,
        kQuantity = 11,
        // The price label's height for two lines and for one.
        kTwoLineY = 100,
        kOneLineY = 101,
    };
    static constexpr int32_t kTipDialog = 79992;
    static constexpr float kCellScale = 1.2f;

    GroceryPtr Response;
    std::function<void(GroceriesShopItem&)> CallBack;
    engine::Ref<ItemData6> cell;

    void Init(const GroceryPtr& resp);
    void ConsumeIcon(int32_t iconId);
    void OnFunction();

  private:
    bool loading_ = false;
};

class GroceriesShopView : public QXSceneViewer<com::tolvo::messages::QX8_GroceriesShopResponse> {
  public:
    static constexpr int32_t SceneId = 97114;
    enum Element : int32_t {
        kName = 1,
        kTimeDesc = 2,
        kCountdown = 3,
        kPicture = 4,
        kDesc = 5,
        kCurrencyIcon = 6,
        kCurrencyNum = 7,
        kPointsDesc = 8,
        kCurrencyDesc = 9,
        kEntryTemplate = 50,
        kGrid = 51,
    };
    static constexpr int32_t kDaysText = 7003, kSecondsText = 7006, kDay = 86400;
    static constexpr int8_t kBuyRequest = 1, kByQuantity = 2, kSingle = 1;

    std::vector<engine::Ref<GroceriesShopItem>> items;
    int32_t residueTime = 0;
    int32_t totalCount = 0;

    void RefreshShop();
    void TickTime();
    bool Counting() const;
    void OnBuy(GroceriesShopItem& entry);
    // How many buys of n at the unit price the held currency covers (0 for a price of 0).
    int64_t Afford(int64_t n, int32_t unitPrice) const;

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void setUpPanel(ShopInputPanel& panel, int32_t entryId, int32_t unitPrice, int32_t stock);
};

void RegisterGroceriesShop();

}  // namespace qx::features::shop
