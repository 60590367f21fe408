#pragma once
// The dialog that buys a missing item: it asks the server for the price, lets the player choose
// how many to buy, shows the resulting count against the need and the total price against what
// the player owns, and sends the purchase.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_BuyResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

// One price or owned-amount row of the dialog.
class BuyViewCostItem : public QXRefBehaviour {
  public:
    using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    enum Element : int { IconSprite = 1, AmountLabel = 2, NameLabel = 3, FindButton = 4 };

    ResourcePtr Response;

    // useFind shows the obtain-guide button (owned-amount rows).
    void Init(ResourcePtr resource, bool useFind);
    // n in red when the player owns less, else in the light colour.
    void SetNumber(int32_t n);
    // The total price of count purchases.
    void NumberChange(int32_t count);
    // The obtain-guide button.
    void OnFunction();

    // What the player owns of the resource: the bag count of an item, else the currency's
    // player attribute.
    static int32_t Owned(const com::tolvo::messages::QX8_ResourceResponse& resource);
};

class BuyItemView : public QXSceneViewer<com::tolvo::messages::QX8_BuyResponse>,
                    public IBuyItemScreen {
  public:
    using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    static constexpr int32_t BuySceneId = 68045;
    static constexpr int16_t BuyRequestType = 54;
    static constexpr int8_t PriceQuery = 6;
    static constexpr int8_t Purchase = 7;
    // The buy answer that closes the dialog.
    static constexpr int8_t ClosingRespType = 7;
    enum Element : int {
        TitleLabel = 1,
        CellElement = 2,
        CountLabel = 3,
        PriceList = 4,
        OwnedList = 5,
        RowTemplate = 10,
    };
    enum Code : int32_t { Less = 100, More = 101, Missing = 102, Buy = 104 };
    // The hidden parts of the dialog's cell, and its labels coloured here.
    static const std::vector<int32_t> CellHiddenParts;
    static constexpr int CellOwnedLabel = 6;
    static constexpr int CellNeededLabel = 7;

    ResourcePtr buyItem;
    int32_t defaultCount = 1;
    int32_t itemOldCount = 0;
    std::vector<engine::Ref<BuyViewCostItem>> priceItems;
    std::vector<engine::Ref<BuyViewCostItem>> minItems;

    void InitData(engine::Ref<ItemData6> cell, ResourcePtr data) override;
    void OnFunction(int32_t code);
    // The count the dialog's cell shows, red while it is below the need.
    void SetItemNumber(int64_t num);
    // Subscribes the row to purchase-count changes, once.
    void SubscribeNumberChange(const engine::Ref<BuyViewCostItem>& row);
    size_t NumberChangeSubscribers() const { return numberChange_.size(); }

  protected:
    void _OnInit() override;

  private:
    engine::Ref<ItemData6> Cell();
    void Announce();
    static void SendBuy(int8_t kind, int32_t number, const ResourcePtr& resource);

    std::vector<engine::Ref<BuyViewCostItem>> numberChange_;
};

}  // namespace qx
