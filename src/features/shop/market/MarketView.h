/*
 * Declares the market scene together with the tab, group-tab and shelf-entry behaviours it keeps
 * in lists. The two tab kinds report a press by passing themselves to a std::function, while a
 * shelf entry reaches its market through the ParentView reference. The scene is built on two kinds
 * of answer: a whole shop, and a single shop entry. The shop type and the refresh time are private
 * state behind a getter and a setter, so code outside the class changes them through SetShopType
 * and SetRefreshTime.
 */
#pragma once
// The market: shop-type tabs, optional group tabs, and a shelf of entries bought one at a time,
// with the shop's renewal countdown, its refresh control and its currencies in the frame's bar.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopResponse.h"
#include "protocol/QX8_ShopTypeResponse.h"
#include "ui/framework/QXSceneViewerMulti.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop {

using ShopInfoPtr = std::shared_ptr<com::tolvo::messages::QX8_ShopInfoResponse>;
using ShopTypePtr = std::shared_ptr<com::tolvo::messages::QX8_ShopTypeResponse>;
using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
using ResourceList = std::vector<ResourcePtr>;

// Declared ahead because the two classes refer to each other: MarketItemView stores a reference to
// the market, and MarketView stores references to its entries.
class MarketView;

namespace market {
// The discount badge's number: the formula with every "x" replaced by the discount, truncated;
// none when the formula does not read.
std::optional<int32_t> DiscountValue(const std::string& formula, int32_t discount);
// Shop type 1's money total: every cost of type 1 over the entries, added into a copy of the
// first one; null when there is none.
ResourcePtr MoneyTotal(const std::vector<ShopInfoPtr>& entries);
}  // namespace market

class MarketMenuItemView : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ShopTypeResponse> {
  public:
    // The guide base equals MarketView::SceneId times 1000 (60227 * 1000 = 60227000), but it is
    // written out, so changing one does not move the other.
    static constexpr int32_t kName = 2, kGuideBase = 60227000;
    // Has the same shape as MarketView::OnSelectionMenuItem. Calling an empty std::function
    // throws, so test it before the call.
    std::function<void(MarketMenuItemView&)> onSelect;
    void OnFunction();
    void OnSelection();

  protected:
    void _OnInit() override;
};

class ChildToggleItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kLabel = 1, kColourTween = 100;
    int32_t Numeration = 0;
    std::string CardName;
    // Receives the pressed tab itself, so one handler such as MarketView::ChildItemClick can serve
    // the whole row and tell tabs apart by Numeration or CardName.
    std::function<void(ChildToggleItem&)> ClickCallback;
    void Init(int32_t numeration, const std::string& name);
    void OnFunction(int32_t code);
    void OnHandleEvent();
};

class MarketItemView : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ShopInfoResponse> {
  public:
    static constexpr int32_t kGoods = 1, kCosts = 2, kDiscount = 3, kStamp = 4, kMark = 5, kBuy = 6,
                             kHighlight = 7, kCostTemplate = 104;
    // Two separate text ids that look alike: the formula has six digits, the badge text five.
    static constexpr int32_t kDiscountFormula = 213011, kDiscountText = 21301;
    static constexpr int32_t kCancelText = 5003, kBuyText = 5013;
    static constexpr int8_t kBuyRequest = 1;
    engine::Ref<MarketView> ParentView;
    int8_t ShopType = 0;
    // An entry can have several costs but one article for sale, hence a list here and a single
    // reference in item.
    std::vector<engine::Ref<ItemData6>> consumes;
    engine::Ref<ItemData6> item;

    void OnFunction(int32_t keyCode);
    // The record arrives as the thrift base type, so its concrete type has to be established
    // before type-specific fields are read.
    bool OperationItem(const std::shared_ptr<thrift::Record>& record, int32_t opType, int32_t num);
    void ClearSelect();

  protected:
    void _OnInit() override;

  private:
    void Buy();
};

// The first answer type goes with _OnInit and QXThriftData, the second with _OnInit2 and
// QXThriftData2.
class MarketView : public QXSceneViewerDoubleResponse<com::tolvo::messages::QX8_ShopResponse,
                                                      com::tolvo::messages::QX8_ShopInfoResponse> {
  public:
    static constexpr int32_t SceneId = 60227;
    // The values are explicit because the numbering has gaps at 5 and 10. Without the initialisers
    // kRefresh would slide from 6 to 5 and the parts after it would move too.
    enum Element : int32_t {
        kTabs = 1,
        kTabPanel = 2,
        kShelf = 3,
        kShelfPanel = 4,
        kRefresh = 6,
        kFreeLabel = 7,
        kCountdown = 8,
        kRefreshPrice = 9,
        kHideTween = 11,
        kGroupTemplate = 12,
        kGroups = 13,
        kMoneyOnly = 14,
        kMoneyTotal = 15,
        kTabTemplate = 101,
        kEntryTemplate = 102,
    };
    static constexpr int32_t kPaidRefreshText = 21303, kFreeRefreshText = 21302,
                             kFreeCountText = 1005;
    static constexpr int8_t kFetch = 0, kRefreshRequest = 2, kOtherRequest = 127;
    static constexpr int32_t kAllCurrencies = 999;
    // An unsigned 255, while shopType_ is a signed byte. Both are promoted to int in a comparison,
    // so a stored -1 does not equal this constant unless it is cast to uint8_t first.
    static constexpr uint8_t kNoShopType = 255;

    std::string clickData;
    std::vector<engine::Ref<MarketMenuItemView>> menus;
    std::vector<engine::Ref<MarketItemView>> items;
    std::vector<engine::Ref<ChildToggleItem>> childToggleItems;
    int32_t itemId = -1;
    // Starts as a null pointer, which is different from an empty list; check it before walking it.
    std::shared_ptr<ResourceList> consumeList;
    engine::Ref<MarketMenuItemView> currentSelect;

    static void OnOpenMarket(int8_t shopType);
    int32_t RefreshTime() const { return refreshTime_; }
    void SetRefreshTime(int32_t value);
    int8_t ShopType() const { return shopType_; }
    void SetShopType(int8_t value);
    void HandleGotoExtraEvent(int32_t extraId) override;
    void HandleGotoMsg(const std::string& msg) override;
    void OnFunction(int32_t keyCode);
    void OnSecondUpdate();

  protected:
    void _OnStart() override;
    void _OnInit() override;
    void _OnInit2() override;
    void _OnDestroy() override;

  private:
    void BuildTabs(const std::vector<ShopTypePtr>& types);
    void SelectTab(int8_t shopType);
    void OnSelectionMenuItem(MarketMenuItemView& tab);
    void ChildItemClick(ChildToggleItem& tab);
    void ClearChildItems();
    void TopConsumeItem(int operation, const std::shared_ptr<ResourceList>& list);
    // The callback comes by reference; a body that runs it later, after an asynchronous step, has
    // to keep its own copy.
    void ShowShopItem(const std::vector<ShopInfoPtr>& list, const std::function<void()>& callback);
    void SetShelfShown(bool shown);
    void DealyInvoke();
    void ShowRefresh(const com::tolvo::messages::QX8_ShopResponse& answer);
    void Layout(bool groups);

    int32_t refreshTime_ = 0;
    int8_t shopType_ = 0;
    bool ticking_ = false;
};

void RegisterMarketView();

}  // namespace qx::features::shop
