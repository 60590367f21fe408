#pragma once
// The forge: the shop of shop type 36 with its level and experience, a shelf bought one entry at a
// time, the shelf's renewal countdown, a refresh, and an automatic refresh that repeats until an
// entry of the chosen quality comes up, the refresh price runs short, or the player stops it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop {

using ForgeEntryPtr = std::shared_ptr<com::tolvo::messages::QX8_ShopInfoResponse>;
using ForgePricePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

namespace forge {
// Every cost is 0 (an empty list too); an entry without a cost list is not free.
bool IsFree(const com::tolvo::messages::QX8_ShopInfoResponse& entry);
// Unbought (state 0) and of a quality in `wanted`.
bool IsWantedUnbought(const com::tolvo::messages::QX8_ShopInfoResponse& entry,
                      const std::vector<int32_t>& wanted);
// The goods' quality, 0 without goods or quality.
int32_t TraitOf(const com::tolvo::messages::QX8_ShopInfoResponse& entry);
}  // namespace forge

class SmithyItem : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kGoods = 1,
        kBack = 2,
        kBackTint = 3,
        kBuy = 4,
        kOffSale = 5,
        kPrice = 6,
        kRequirement = 7,
        kName = 8,
        kFrame = 9,
    };
    static constexpr int32_t kFrameSprites = 100108, kNameColours = 100014, kLevelText = 7017;
    static constexpr int32_t kArtifactScreen = 6812001, kArtifactTitle = 6232;
    static constexpr int8_t kBuyRequest = 1, kShopType = 36;

    ForgeEntryPtr Resp;
    engine::Ref<ItemData6> data6;
    engine::Ref<ItemData6> consumeData6;

    void Init(const ForgeEntryPtr& record);
    void OnFunction(int32_t code);
    void SetBuyState(QXUITriggerState state);
    // Disabled when bought, else normal.
    void ResumeButtonState();
};

class SmithyView : public QXSceneViewer<com::tolvo::messages::QX8_ShopResponse> {
  public:
    static constexpr int32_t SceneId = 1600021202;
    enum Element : int32_t {
        kLevel = 1,
        kExpBar = 2,
        kExpText = 3,
        kCountdown = 4,
        kPriceHost = 5,
        kShelf = 10,
        kEntryTemplate = 11,
        kDelay = 46,
        kRefresh = 47,
        kQualities = 48,
        kStop = 49,
        kPrevious = 50,
        kNext = 51,
        kAuto = 52,
    };
    static constexpr int32_t kNameColours = 100014, kQualityNames = 100109, kQualityLabel = 7109;
    static constexpr int32_t kFreeAsk = 6266, kWantedAsk = 6257, kFoundHint = 6284;
    static constexpr int32_t kWantedList = 10415, kAllCurrencies = 999;
    static constexpr int8_t kFetch = 0, kRefreshRequest = 2, kShopType = 36;
    static constexpr const char* kTraitKey = "TraitValue";

    int32_t time = 0;
    std::vector<engine::Ref<SmithyItem>> shopItems;
    std::shared_ptr<std::vector<ForgePricePtr>> consumeList;
    bool isInit = false;
    engine::Ref<ItemData6> data6;
    int32_t curTrait = -1;
    int32_t curIndex = 0;
    ForgePricePtr consume;
    bool isAuto = false;

    void OnFunction(int32_t code);
    void OnAutoRefresh();
    void OnStopAutoRefresh(bool isNoRefresh);
    // The stop control: stops and gives the entries their buy controls back.
    void OnStopControl();
    void OnChangeTrait(int32_t dir);
    void TickTime();
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    const std::vector<int32_t>& Qualities() const { return qualities_; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    // Asks with the warnings of a free or a wanted entry first, then runs `go`.
    void WithWarnings(std::function<void()> go);
    void CheckRequest();
    bool HoldsPrice();
    void AfterAutoAnswer();
    void NextAutoStep();
    void SetRunning(bool running);
    void CheckButtonEdge();
    void WriteQualityLabel();
    void SaveValue();
    void ResumeButtonState();
    void AddCurrencies();

    std::vector<int32_t> qualities_;
    float delay_ = 1.f;
    rx::DisposablePtr tick_;
    rx::DisposablePtr wait_;
};

void RegisterSmithyView();

}  // namespace qx::features::shop
