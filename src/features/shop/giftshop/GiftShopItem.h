#pragma once
// One gift on a gift shop screen: title, contents, prices, limit, state marks and countdown. The
// cell never sends a request itself; it calls the request sender its screen gives it. A gift with
// a goods id and a price is paid only through the payment manager.
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/GiftInfo.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::shop {

using GiftPtr = std::shared_ptr<com::tolvo::messages::GiftInfo>;

namespace giftshop {
// What the buy button of a gift in `state` (with its `isNew`) is: enabled, shown but disabled,
// or hidden.
QXUITriggerState BuyState(int8_t state, int8_t isNew);
// Whether the state mark (element 4) and the new-tag badge are on in `state`.
bool MarkShown(int8_t state);
bool BadgeShown(int8_t state);
}  // namespace giftshop

class GiftShopItem : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kNew = 3,
        kMark = 4,
        kBuy = 5,
        kPrice = 6,
        kTitle = 8,
        kLimit = 9,
        kCountdown = 10,
        kSecondPrice = 11,
        kCurrency = 12,
        kCountTemplate = 1001,
        // The second layout.
        kSecondButton = 9,
        kSinglePrice = 50,
        kBatchPrice = 51,
        kUsePrice = 52,
    };
    static constexpr int32_t kBadge = 300203, kConfirmText = 6185;
    static constexpr float kContentScale = 0.8f;
    // Where a count label sits on its content cell.
    static constexpr float kCountX = 28.43f, kCountY = -22.8f;
    // Requests the cell asks its screen to send.
    static constexpr int8_t kBuyRequest = 1, kExpired = 2, kClaim = 3, kClaimFree = 8,
                            kKeyRequest = 21, kKeyPayRequest = 22;

    GiftPtr Response;
    bool isInit = false;
    std::vector<engine::Ref<widgets::Label>> numberItems;
    // The content cells, in the order they arrived.
    std::vector<engine::Ref<ItemData6>> contentItems;
    int32_t showTime = -1;
    // The look last asked of the price currency (element 12).
    bool currencyGrey = false;
    std::function<void(GiftShopItem&)> WaitDeleteCallBack;
    std::function<void(int8_t reqType, int32_t giftId)> ServerRequsetCallBack;
    // No screen sets it: batch buying ends here.
    std::function<void(const GiftPtr&)> OnBatchBuy;

    void Init(const GiftPtr& giftInfo);
    void InitNew(const GiftPtr& giftInfo);
    void UpdateData(const GiftPtr& giftInfo, bool isOverrideValue);
    void FillGiftData(const GiftPtr& giftInfo);
    void TickTime();
    void OnFunction();
    void _OnFunction(int keyEvent) override;
    void BatchBuyProcess();
    // Stops a running countdown (a cell rebound or put away).
    void StopCountdown();
    bool Counting() const;

  protected:
    void _OnAwake() override;

  private:
    using Content = std::tuple<int8_t, int32_t, int32_t, int32_t>;
    void show(const GiftPtr& giftInfo);
    void clearContents();
    void request(int8_t reqType);
    void pay();
    int8_t typeOf(const com::tolvo::messages::GiftInfo& gift) const;

    // The contents the cell shows, to tell a gift of other contents.
    std::vector<Content> built_;
    int32_t generation_ = 0;
};

void RegisterGiftShopItem();

}  // namespace qx::features::shop
