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

namespace qx::features::city {

// One place of the trade page: its owner, the caravan's state, count-down and awards.
class DungeonCityTradeItem : public QXRefBehaviour {
  public:
    using Caravan = std::shared_ptr<com::tolvo::messages::QX8_TradeCaravanResponse>;
    static constexpr int32_t kOwner = 1, kState = 2, kTime = 3, kFindAlly = 4, kStart = 5;
    static constexpr int32_t kStartKey = 100, kFindKey = 101, kAllyKey = 102;
    static constexpr int8_t kReqStart = 2, kReqAlly = 5;
    static constexpr int32_t kStateTexts = 20340;

    std::function<void()> FindAllyCallBack;
    Caravan caravanResponse;

    void Init(const Caravan& caravan);
    void OnFunction(int32_t code);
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
    static constexpr int32_t kEntries = 1, kTitle = 3, kCollectAll = 20, kPrev = 51, kNext = 52;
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
    std::vector<engine::Ref<DungeonCityTradeItem>> cityTradeItems;
    int32_t currentShowDungeonId = -1;
    Awards awardResourceList;
    bool canCollect_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterTradeView();

}  // namespace qx::features::city
