/*
 * Declares the panel and the two kinds of item it creates, treasure boxes and goods. The items
 * keep the data they were filled from in Response and report clicks through OnClickItem; the
 * panel, which holds them in lists, turns those reports into requests and passes the replies back
 * to the items. Init has to fill an item first: until then its click handling does nothing.
 */
#pragma once
// The hub's collection panel: goods to gather (each with its button and maybe a countdown), a
// bar of collected progress with treasure boxes at its thresholds, and an exchange of the
// collection for a fixed award.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/activity/hub/IActivityData.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ZodiacResponse.h"
#include "protocol/SpecialGoodsResponse.h"
#include "protocol/ZodiacAwardResponse.h"
#include "rx/Disposable.h"

namespace qx {
class ItemData6;
}

namespace qx::features::activity {

class TreasureBoxItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kThreshold = 2, kEffect = 3, kOpened = 4, kReady = 5;
    static constexpr int32_t kThresholdFormat = 7058;
    std::function<void(engine::Ref<TreasureBoxItem>)> OnClickItem;
    // Shared with the reply that built the box; later replies change its state in place.
    std::shared_ptr<com::tolvo::messages::ZodiacAwardResponse> Response;

    void Init(const std::shared_ptr<com::tolvo::messages::ZodiacAwardResponse>& award);
    void UpdateData(const std::shared_ptr<com::tolvo::messages::ZodiacAwardResponse>& award);
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;
};

class OperationalActivityCollectItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCell = 1, kCount = 2, kNoCountdown = 3, kOver = 4, kCountdown = 5,
                             kName = 6;
    static constexpr int32_t kCountFormat = 1005;
    // Passed to OnClickItem as the second argument and sent on as the request kind, so they must
    // stay apart from the panel's own kinds 0, 1 and 3.
    static constexpr int8_t kButton = 2, kCountdownOver = 4;
    std::function<void(engine::Ref<OperationalActivityCollectItem>, int8_t)> OnClickItem;
    std::shared_ptr<com::tolvo::messages::SpecialGoodsResponse> Response;
    std::vector<engine::Ref<ItemData6>> itemData;
    // Seconds left; one is taken off per tick until 0 is reached.
    int32_t residueTime = 0;

    void Init(const std::shared_ptr<com::tolvo::messages::SpecialGoodsResponse>& goods);
    void TickTime();
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;
    void _OnDestroy() override;

  private:
    // Handle of the one-second timer; Init disposes the old one before it can start another.
    rx::DisposablePtr tick_;
};

class OperationalActivityPanelFive
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ZodiacResponse>,
      public IActivityData {
  public:
    static constexpr int32_t TemplateId = 97214;
    static constexpr int16_t kResponse = 371;
    static constexpr int32_t kName = 1, kThumb = 2, kBar = 3, kGoods = 4, kAwardName = 5,
                             kAwardIcon = 6, kExchange = 7, kOwned = 8, kGoodsItem = 10, kBox = 11,
                             kExchangeAnim = 20, kBoxes = 100;
    static constexpr int32_t kOwnedFormat = 21009;
    static constexpr int8_t kLoad = 0, kExchangeKind = 1, kOpenBox = 3;

    int32_t questId = 0;
    std::vector<engine::Ref<TreasureBoxItem>> boxItems;
    std::vector<engine::Ref<OperationalActivityCollectItem>> collectItems;
    // Filled by a full load and used twice: for the preview and for the dialog of an exchange.
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> reviewAwards;
    // Threshold of the last box, the divisor for the bar's ratio; 0 until a load sets it.
    int32_t maxPro = 0;

    void OnData(const QuestGroup& entries) override;
    void OnUpdateData(const QuestEntry&) override {}
    // This panel keeps no quest entries, so there is none to return.
    QuestEntry GetLocalData(int32_t) override { return nullptr; }
    engine::Ref<engine::GameObject> GetSceneObject() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;

  private:
    void FullLoad(const com::tolvo::messages::QX8_ZodiacResponse& r);
    // withCallbacks replaces the click callback even on items that already have one.
    void BindGoods(const com::tolvo::messages::QX8_ZodiacResponse& r, bool withCallbacks);
    void UpdateBoxes(const com::tolvo::messages::QX8_ZodiacResponse& r);
    void ShowProgress(const com::tolvo::messages::QX8_ZodiacResponse& r);
};

void RegisterZodiacPanel();

}  // namespace qx::features::activity
