#pragma once
// The gift shop screens bound to the gift shop record: the gift shop (a list of gift cells under
// the player's own currency and resources) and the consecutive-purchase screen (up to seven
// fixed slots under one shop countdown). Both send every request through ServerRequsetCallBack
// with the shop they keep.
#include <cstdint>
#include <memory>
#include <vector>

#include "features/shop/giftshop/GiftShopItem.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::shop {

using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
using GiftList = std::vector<GiftPtr>;

class GiftShopView : public QXSceneViewer<com::tolvo::messages::QX8_GiftShopResponse> {
  public:
    static constexpr int32_t SceneId = 97130;
    enum Element : int32_t {
        kTitle = 1,
        kBanner = 4,
        kCurrencyIcon = 6,
        kCurrencyNum = 7,
        kCurrencyText = 9,
        kResources = 10,
        kPricedMark = 11,
        kList = 51,
        kCellTemplate = 101,
    };
    static constexpr int32_t kCurrencyFormat = 7049, kResourceCell = 100010003;
    static constexpr float kResourceScale = 0.5f;
    // The item-cell parts the own-resources row does not show.
    static const std::vector<int32_t> nodeInvisiable;

    std::shared_ptr<GiftList> initList;
    std::vector<engine::Ref<GiftShopItem>> items;
    std::vector<engine::Ref<GiftShopItem>> waitDeleteList;
    int32_t giftShopId = 0;
    engine::Ref<ResourceTemplateContrl> resourceTemplateContrl;
    bool isLoading = false;

    void UpdateDataResource(const ResourcePtr& myResource, bool isOverrideValue);
    void ShowSelfResources(const std::shared_ptr<std::vector<ResourcePtr>>& myResourceList);
    void InstanceShelfItem(const std::shared_ptr<GiftList>& giftList);
    void UpdateDataItems(const GiftList& giftInfoList);
    void WaitDeleteCallBack(GiftShopItem& cell);
    void ServerRequsetCallBack(int8_t reqType, int32_t giftId);

  protected:
    void _OnInit() override;
};

class ContinuityBuyShopView : public QXSceneViewer<com::tolvo::messages::QX8_GiftShopResponse> {
  public:
    static constexpr int32_t SceneId = 97131;
    enum Element : int32_t {
        kTitle = 1,
        kDesc = 2,
        kCountdown = 3,
        kLastTemplate = 10,
        kCellTemplate = 11,
        kSlotBase = 101,
    };
    static constexpr int32_t kSlots = 7;

    std::vector<engine::Ref<GiftShopItem>> items;
    int32_t giftShopId = 0;
    int32_t remainTime = 0;

    void InstanceShelfItem(const std::shared_ptr<GiftList>& giftList);
    void Clear();
    void TickTime();
    bool Counting() const;
    void ServerRequsetCallBack(int8_t reqType, int32_t giftId);

  protected:
    void _OnAwake() override;
    void _OnInit() override;
};

void RegisterGiftShops();

}  // namespace qx::features::shop
