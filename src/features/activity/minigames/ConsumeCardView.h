#pragma once
// The consume-card activity: what the player spends counts up a degree, and award entries are
// reached at fixed degrees. The server sends the entries as tracks; the screen makes one card per
// degree holding that degree's entry of every track. Entries are claimed one by one or a card at
// a time; a purchase button buys the special item. The server owns degrees, states and awards.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/ActiveInfo.h"
#include "protocol/ActiveList.h"
#include "protocol/QX8_ActivityActiveResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::activity {

using ActiveInfoPtr = std::shared_ptr<com::tolvo::messages::ActiveInfo>;

// One degree: its entry of every track, in track order.
struct AwardItemInfo {
    int32_t Degree = 0;
    std::vector<ActiveInfoPtr> ActiveInfos;
};

// The degree groups of the tracks: degrees in the order first met, each with its entries.
std::vector<AwardItemInfo> GroupByDegree(
    const std::vector<std::shared_ptr<com::tolvo::messages::ActiveList>>& tracks);

// A mark under an entry's award: 1 claimable, 2 claimed; 20 is scaled.
class ConsumeCardMark : public QXRefBehaviour {
  public:
    static constexpr int32_t kClaimable = 1, kClaimed = 2, kScaled = 20;
};

class ConsumeCardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kDegree = 1, kCells = 2, kCellTemplate = 15, kSpacing = 4,
                             kMarkScale = 5, kMarkTemplate = 6, kHighlight = 7, kCellScale = 8,
                             kReached = 10, kMarks = 20, kClaimAll = 50;
    // The part of an award cell the cards leave out.
    static constexpr int32_t kHiddenPart = 9;
    static constexpr int32_t kClaimAllKey = 102;

    std::optional<AwardItemInfo> Info;
    std::map<int32_t, std::vector<engine::Ref<ConsumeCardMark>>> warpDict;
    std::map<int32_t, std::vector<engine::Ref<ItemData6>>> cells;
    int32_t _uItemId = 0;

    void Init(const AwardItemInfo& info, int32_t number);
    void DegreeLabelColorSet(int64_t total);
    void NeedPlayCardTween(bool on);
    bool Highlighted();
    void ShowButton();
    void RefreshData(bool isRefresh);
    void UpdateData(const ActiveInfoPtr& entry);
    // The ids a card key claims: 102 every entry not claimed, k the entry at k mod 100.
    std::vector<int32_t> ClaimIds(int32_t key) const;
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;
};

class ConsumeCardView : public QXSceneViewer<com::tolvo::messages::QX8_ActivityActiveResponse> {
  public:
    static constexpr int32_t SceneId = 97221;
    static constexpr int32_t kCards = 1, kCard = 2, kLines = 3, kLine = 4, kBuy = 5, kClip = 7,
                             kTitles = 100, kConsumed = 200, kCurrency = 201, kPriceDesc = 202,
                             kMessage = 300, kSpecialName = 351, kSpecialIcon = 353;
    static constexpr int32_t kBought = 6273, kBuyText = 6274;
    static constexpr int8_t kClaimKind = 1;
    static constexpr int32_t kPerFrame = 5;

    std::vector<engine::Ref<ConsumeCardItem>> consumeCardItems;
    std::vector<engine::Ref<widgets::Label>> descLabels;
    std::optional<int32_t> goodsId, price, shopId;
    int32_t uItemId = 1;
    int64_t degree = -1;
    std::optional<int8_t> specialState;
    // Groups still to be made, five a frame.
    size_t Pending() const { return pending_.size(); }
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;
    void HandleGotoMsg(const std::string& msg) override;

  private:
    void InstanceAwards();
    void InstanceComplete();
    std::vector<AwardItemInfo> pending_;
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::ActiveList>>> tracks_;
    rx::DisposablePtr making_;
};

void RegisterConsumeCardView();

}  // namespace qx::features::activity
