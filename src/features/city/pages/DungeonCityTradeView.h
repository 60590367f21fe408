#pragma once
// The caravan trade page of one multi-city region: the own caravan, the allies' caravans and the
// empty places, collect all, step region, the region's chat. Every trade answer (339) becomes
// its record; after each change it asks the trade state of the region the city map shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "ui/toolkit/AwardGrid.h"

namespace qx::features::city {

// One place of the trade page: the own caravan (its region, goods, time and state), an ally's
// caravan (its owner and the escort button) or a free place (finding an ally); both caravans
// show their awards in a grid loaded once. The own caravan under way counts down once a second.
class DungeonCityTradeItem : public QXRefBehaviour {
  public:
    using Caravan = std::shared_ptr<com::tolvo::messages::QX8_TradeCaravanResponse>;
    static constexpr int32_t kRegionName = 1, kDesc = 2, kReady = 3, kWaiting = 4, kTime = 5,
                             kAwards = 6, kTimeDesc = 7, kAllyButton = 8, kOwner = 9,
                             kPortrait = 10, kAllyDesc = 11, kFree = 12, kPrivilege = 15,
                             kPrivilege2 = 16, kOwnMark = 17, kOtherMark = 18;
    static constexpr int32_t kStartKey = 100, kFindKey = 101, kAllyKey = 102, kProfileKey = 103;
    static constexpr int8_t kReqStart = 2, kReqAlly = 5;
    static constexpr float kAwardScale = 0.8f;
    // The elements that depend on the place's kind, and which of them each kind shows.
    static const std::vector<int32_t> cIds, mineShowIds, otherShowIds, nullShowIds;
    // The award cell parts hidden in this grid.
    static const std::vector<int32_t> awardItemShow;

    std::function<void(DungeonCityTradeItem&)> FindAllyCallBack;
    std::function<void(ItemData6*)> AwardClick;
    Caravan caravanResponse;
    engine::Ref<ResourceTemplateContrl> resourceTemplateContrl;
    engine::Ref<engine::GameObject> source;
    bool isMine = false;

    void Init(const Caravan& caravan);
    void OnFunction(int32_t code);
    void SecondTick();
    void SetSource(engine::Ref<engine::GameObject> obj) { source = std::move(obj); }
    // Every element of `ids` shown exactly when it is in `shown`.
    void ShowContrl(const std::vector<int32_t>& ids, const std::vector<int32_t>& shown);
    void ItemStateShow();
    // Flags over the award cells of the caravan's `indexList`: a copy of `source` per named
    // award (under this slot, hidden), the cells greyed while the caravan is idle (state 0), and
    // 0.2 s later each copy on its cell and shown. Nothing calls it in this client.
    void AttachFlag(const std::vector<engine::Ref<ItemData6>>& cells);
    void ClearAttachObject();
    static constexpr float kFlagDelay = 0.2f;
    using FlagMapping =
        std::vector<std::pair<engine::Ref<ItemData6>, engine::Ref<engine::GameObject>>>;
    const FlagMapping& ItemMapping() const { return itemMapping; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void ShowAwards();
    void ShowTime(int32_t seconds);
    std::vector<engine::Ref<engine::GameObject>> attachObjects;
    FlagMapping itemMapping;
    // Bumped by each attachment, so a late move of an earlier one does nothing.
    int32_t flagRound_ = 0;
    bool loadingGrid_ = false;
};

class DungeonCityTradeView
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_TradeCaravanListResponse> {
  public:
    using Record = com::tolvo::messages::QX8_TradeCaravanListResponse;
    using Caravan = DungeonCityTradeItem::Caravan;
    using Awards =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
    static constexpr int16_t ResponseType = 339;
    static constexpr int32_t TemplateId = 6800900, kEntryTemplate = 6800901;
    static constexpr int32_t kEntries = 1, kDescMount = 2, kTitle = 3, kAwardSource = 10,
                             kCollectAll = 20, kPrev = 51, kNext = 52;
    static constexpr int32_t kCollectKey = 100, kPrevKey = 101, kNextKey = 102, kChatKey = 103;
    static constexpr int8_t kList = 1, kOne = 2, kCollected = 3, kAskMap = 4, kAllyOne = 5;
    static constexpr int32_t kFindAllyGoto = 9001, kChatScreen = 60055;

    int32_t CurrentShowDungeonId() const { return currentShowDungeonId; }
    const Awards& AwardResourceList() const { return awardResourceList; }
    const std::vector<engine::Ref<DungeonCityTradeItem>>& Entries() const { return cityTradeItems; }
    // The collect-all trigger is normal (some caravan can be collected).
    bool CanCollectAll() const { return canCollect_; }

    void ComponentLoadFinish(int32_t extraData);
    void OnFunction(int32_t code);
    OutPtr AllyChanged(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void Bind(std::vector<Caravan> list);
    void SetCollectAll(bool any);
    void UpdateOne(const Caravan& caravan, bool trigger);
    static void AskMapRegion();
    // The tapped award's description under element 2 (the latest tap's, pooled).
    void ShowAwardDescription(ItemData6* cell);
    int32_t descriptionLoads_ = 0;
    std::vector<engine::Ref<DungeonCityTradeItem>> cityTradeItems;
    int32_t currentShowDungeonId = -1;
    Awards awardResourceList;
    bool canCollect_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterTradeView();

}  // namespace qx::features::city
