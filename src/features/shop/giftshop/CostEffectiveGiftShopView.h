#pragma once
// The value gift shop: gifts for real money in groups picked from a menu. Every purchase goes
// through the payment manager; the server reports a completed one (kind 10), on which the gift
// leaves its group and its cell flies off.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/shop/giftshop/GiftShopItem.h"
#include "features/shop/giftshop/LeavingSteps.h"
#include "protocol/GiftShopGroup.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::shop {

using GiftGroupPtr = std::shared_ptr<com::tolvo::messages::GiftShopGroup>;

class CostEffectiveGiftShopMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCaption = 2;
    GiftGroupPtr Resp;
    std::function<void(CostEffectiveGiftShopMenuItem&)> OnSelect;

    void Init(const GiftGroupPtr& resp);
    // Presses the entry by program: its toggle goes on without toggle events.
    void OnSelectItem();
    void OnFunction();
};

// The position steps of its fly-off's two stages as the template has them: `v1` .. `t2`.
class CostEffectiveGiftShopItem : public QXRefBehaviour, public LeavingSteps {
  public:
    static constexpr int32_t kTitle = 1, kContents = 2, kBuy = 3, kPrice = 4, kFlyOff = 200;
    GiftPtr Resp;
    std::vector<engine::Ref<ItemData6>> itemData;

    void Init(const GiftPtr& resp);
    void OnFunction(int32_t code);
    void ResetAnimationData();
    void PlayAnimation(const std::function<void()>& callBack);

  protected:
    void _OnAwake() override;

  private:
    nTweener* step(int32_t stage);
    void capture();
};

class CostEffectiveGiftShopView : public QXSceneViewer<com::tolvo::messages::QX8_GiftShopResponse> {
  public:
    static constexpr int32_t SceneId = 97132;
    enum Element : int32_t {
        kHeading = 1,
        kBanner = 2,
        kMenu = 3,
        kMenuTemplate = 4,
        kGrid = 5,
        kCellTemplate = 6,
        kPanel = 7,
    };
    std::vector<engine::Ref<CostEffectiveGiftShopMenuItem>> costEffectiveGiftShopMenuItems;
    std::vector<engine::Ref<CostEffectiveGiftShopItem>> costEffectiveGiftShopItems;

    void OnSelect(CostEffectiveGiftShopMenuItem& entry);

  protected:
    void _OnInit() override;
};

void RegisterCostEffectiveGiftShop();

}  // namespace qx::features::shop
