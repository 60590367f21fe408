/*
 * Declares two views that share one record type and response number but keep separate state: the
 * page holds lists of item views, countdown values and the award, while the ranking panel holds
 * its own list and one separate item. The link runs one way, from the page to the panel through a
 * reference, and the panel declares no member pointing back. Trigger codes enter each class
 * through its own OnFunction, and the page's requests carry a kind from a small set of numbers.
 */
#pragma once
// The supremacy page of a multi-city region (its ranking to challenge, the player's alliance,
// the fight log, the count-downs and the award) and the full ranking panel it loads over itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "features/city/pages/DungeonCityListItems.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_WorldDungeonPVPAwardResponse.h"
#include "protocol/QX8_WorldDungeonPVPResponse.h"

namespace qx::features::city {

class DungeonCitySupremacyRankingView
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_WorldDungeonPVPResponse> {
  public:
    using Record = com::tolvo::messages::QX8_WorldDungeonPVPResponse;
    static constexpr int16_t ResponseType = 340;
    // The template of the separate own entry is taken from the item class, so a change of the
    // item's TemplateId reaches this panel without a second edit.
    static constexpr int32_t TemplateId = 97417,
                             kOwnTemplate = DungeonCitySupremacyAllRankingItem::TemplateId;
    static constexpr int32_t kTitle = 1, kEmpty = 5, kScroll = 19, kList = 20, kFirstView = 100,
                             kViews = 6, kOwn = 500, kPrev = 51, kNext = 52, kShow = 1000,
                             kHide = 1001;
    static constexpr int32_t kPrevCode = 102, kNextCode = 103;
    static constexpr int32_t kTitleText = 6051, kEmptyText = 6052;

    engine::Ref<DungeonCitySupremacyAllRankingItem> mineRanking;
    std::vector<RankingPtr> playerRankingList;

    void Hide();
    void OnFunction(int32_t code);
    void RequsetJion(DungeonCitySupremacyAllRankingItem& item);
    engine::Ref<DungeonCitySupremacyAllRankingItem> View(int32_t index) const;

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void InitList(const std::vector<RankingPtr>& list);
    void Fill(DungeonCitySupremacyAllRankingItem& view, const RankingPtr& entry);
    bool CheckAlly(const RankingPtr& entry) const;
    bool loadingOwn_ = false;
};

class DungeonCitySupremacyView
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_WorldDungeonPVPResponse> {
  public:
    using Record = com::tolvo::messages::QX8_WorldDungeonPVPResponse;
    using Award = std::shared_ptr<com::tolvo::messages::QX8_WorldDungeonPVPAwardResponse>;
    static constexpr int16_t ResponseType = 340;
    static constexpr int32_t TemplateId = 97416;
    static constexpr int32_t kRanking = 1, kAllies = 2, kLogs = 3, kChallenges = 20, kCleared = 21,
                             kRules = 22, kTitle = 23, kRewardTime = 24, kCdTime = 25, kClaim = 50,
                             kPrev = 51, kNext = 52, kPanelMount = 999;
    static constexpr int32_t kRankingCode = 100, kCountCode = 101, kPrevCode = 102, kNextCode = 103,
                             kAwardCode = 104, kFormationCode = 105;
    // Typed int8_t to match the first parameter of Ask, so these constants go in without a
    // conversion.
    static constexpr int8_t kReqPage = 0, kReqFight = 1, kReqAward = 2, kReqCount = 3, kReqJoin = 4,
                            kReqRanking = 5, kReqThank = 6;
    static constexpr int32_t kRegionNames = 20401, kTitleText = 6005, kRewardText = 6053,
                             kFindAllyGoto = 9001;

    std::vector<engine::Ref<DungeonCitySupremacyRankingItem>> srItems;
    std::vector<engine::Ref<DungeonCityMineSupremacyItem>> msItems;
    std::vector<engine::Ref<DungeonCityPlayerSupremacyItem>> psItems;
    std::vector<engine::Ref<DungeonCitySupremacyLogItem>> slItems;
    engine::Ref<DungeonCitySupremacyRankingView> dcsrv;

    int32_t CurrentShowDungeonId() const { return currentShowDungeonId; }
    int32_t RewardsTime() const { return rewardsTime; }
    int32_t CdTime() const { return cdTime; }
    bool CanRequest() const { return canRequest; }

    void ComponentLoadFinish(int32_t extraData);
    void OnFunction(int32_t code);
    void TimeTick();
    bool SelfIsPartake() const;
    void ChallengeCallBack(DungeonCitySupremacyRankingItem& entry);
    void FindAllyCallBack();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    // Has the shape of an event handler, taking an InputPtr and returning an OutPtr, so the
    // signature must stay as it is to be bound as one.
    OutPtr AllyChanged(const InputPtr& input);
    void FullRefresh(const Record& r);
    void HasAward(const Record& r);
    // The defaults let a request that concerns no user or target be written as Ask(kReqPage).
    // Being const, it cannot change the page's plain fields, so any bookkeeping belongs in the
    // caller.
    void Ask(int8_t kind, int32_t user = 0, int32_t target = 0, bool thank = false) const;

    std::vector<int32_t> emptyList;
    int32_t currentShowDungeonId = -1;
    bool canRequest = false;
    int32_t _awardUserId = 0;
    // Starts at -1, as cdTime does, so RewardsTime() tells a value not yet assigned from a
    // countdown that stands at 0.
    int32_t rewardsTime = -1;
    int32_t cdTime = -1;
    bool isGetAward = false;
    Award awardResponse;
    std::string prohibit_;
    bool loadingPanel_ = false;
    // Only the lifetime of this int matters, not its value: a weak_ptr made from it expires when
    // the view and the last shared copy are gone.
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterSupremacy();

}  // namespace qx::features::city
