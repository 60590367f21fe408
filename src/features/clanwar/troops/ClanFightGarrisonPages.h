/*
 * Declares two list pages with the same shape: a view bound to the war point, containers for a
 * page or group, and cells bound to one player or troop. A view keeps the point id, the split data
 * and its container views; the containers keep their cells and reuse them for later lists. The
 * split functions stand apart from the views and need no scene.
 */
#pragma once
// The garrison pages inside the officials' point screen (68103): the players stationed on the
// point, in pages of cells, and the troops guarding it, in groups of cells. Both ask for their
// lists with garrison requests (227) and draw what the garrison events (6807030, 6807031) bring.
#include <cstdint>
#include <memory>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ClanFightGarrisonPlayerInfo.h"
#include "state/player/PlayerMgr.h"

namespace qx::features::clanwar {

using GarrisonPlayerPtr = std::shared_ptr<com::tolvo::messages::QX8_ClanFightGarrisonPlayerInfo>;

// Garrison requests (227) of the pages.
namespace garrison {
// These values go to the server as the request's kind, so they must not be renumbered on this side
// alone.
constexpr int8_t Point = 0, Station = 1, Leave = 2, Dismiss = 3, Troops = 10, Withdraw = 12,
                 PickTroops = 14;
constexpr const char* kHelpTitle = "帮助";
}  // namespace garrison

// The index travels with the players because a reused page view must know whether it now shows the
// first page.
struct GarrisonPage {
    int32_t index = 0;
    std::vector<GarrisonPlayerPtr> players;
};
// Full pages of `size`, then one with the rest; one empty page for nobody. A size below 1 puts
// everyone on one page.
std::vector<GarrisonPage> SplitPages(const std::vector<GarrisonPlayerPtr>& players, int32_t size);
// Groups of `size` in order; a size below 1 takes 5.
std::vector<std::vector<TroopPtr>> SplitGroups(const std::vector<TroopPtr>& troops, int32_t size);

// One stationed player. PointId must be set by the page, because the player's record is not asked
// for the point when a dismissal is sent.
class ClanFightGarrisonPlayerItem
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ClanFightGarrisonPlayerInfo> {
  public:
    static constexpr int32_t kImage = 1, kIcon = 2, kName = 3, kFighting = 4, kOnDuty = 5,
                             kDismiss = 6;
    static constexpr int32_t kNoRight = 6228, kImagePriority = 50;
    int32_t PointId = 0;
    void OnFunction(int32_t code);

  protected:
    void _OnInit() override;
};

// Holds one page's cells. The number ids 1 up to the page size belong to the cell mounts, which is
// why its named ids start at 100.
class ClanFightGarrisonPlayerPage : public QXRefBehaviour {
  public:
    static constexpr int32_t kFirstPageMark = 100, kCell = 101, kPageSize = 200;
    void UpdateData(int32_t index, int32_t pointId, const std::vector<GarrisonPlayerPtr>& players);
    const std::vector<engine::Ref<ClanFightGarrisonPlayerItem>>& Items() const { return items; }

  private:
    // Filled on first use; an entry may be empty where the copy had no item component.
    std::vector<engine::Ref<ClanFightGarrisonPlayerItem>> items;
};

// Besides the point record, this view listens to two player attributes for the station count and
// its maximum.
class ClanFightGarrisonPlayerView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointResponse>,
      public IPlayerUpdateListener {
  public:
    static constexpr int32_t kStationCount = 1, kStation = 2, kCount = 3, kPages = 11, kPage = 101,
                             kPageSize = 200;
    static constexpr int32_t kCountText = 1005, kTotalText = 22805, kHelpText = 22806,
                             kMovingHint = 6283;
    // StationNum and StationMax are player attribute ids, used both to listen and to tell the
    // updates apart.
    static constexpr int32_t StationNum = 173, StationMax = 174, kPageViews = 3,
                             kDefaultPageSize = 3;
    static constexpr int32_t ScreenId = 68103;

    int32_t PointIdShown() const { return pointId; }
    const std::vector<GarrisonPage>& Pages() const { return datas; }
    const std::vector<engine::Ref<ClanFightGarrisonPlayerPage>>& Views() const { return items; }
    void ComponentLoadFinish(int32_t point);
    OutPtr OnList(const InputPtr& input);
    void OnFunction(int32_t code);
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t attributeType,
                               AttributeValueType valueType) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void showCount();
    // Lists for any other point are dropped, so this must be set before an answer is expected.
    int32_t pointId = 0;
    int32_t stationNum = 0, stationMax = 0;
    std::vector<engine::Ref<ClanFightGarrisonPlayerPage>> items;
    std::vector<GarrisonPage> datas;
    GameEventHandler listHandler;
};

// One guarding troop. The selection lives in the cell and is not sent anywhere by it.
class ClanFightGarrisonTroopsItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightTroopsResponse> {
  public:
    static constexpr int32_t kName = 1, kFrame = 2, kFighting = 3, kIcon = 4, kCount = 5,
                             kHired = 6, kSelected = 7;
    static constexpr int32_t kHiredFrame = 51200240, kOwnFrame = 51200230;
    static constexpr int8_t HiredType = 2;
    bool IsSelected() const { return mSelected; }
    void SetIsSelected(bool value);
    void OnFunction(int32_t code);

  protected:
    void _OnInit() override;

  private:
    // Belongs to the cell, not to the record: it outlives a change of troop until SetIsSelected is
    // called.
    bool mSelected = false;
};

class ClanFightGarrisonTroopGroup : public QXRefBehaviour {
  public:
    static constexpr int32_t kGrid = 1, kCell = 100, kDefaultSize = 5;
    // Turned on by Preload's completion callback, once the placeholder cells are made.
    bool IsReady = false;
    int32_t Size();
    void UpdateData(const std::vector<TroopPtr>& list);
    void Preload();
    const std::vector<engine::Ref<ClanFightGarrisonTroopsItem>>& Items() const { return items; }

  private:
    std::vector<engine::Ref<ClanFightGarrisonTroopsItem>> items;
    // 0 means not worked out yet; see Size().
    int32_t mSize = 0;
};

// Here the page size comes from the group template's grid and not from an element in the table, as
// it does for players.
class ClanFightGarrisonTroopsView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointResponse> {
  public:
    static constexpr int32_t kSummary = 1, kGroups = 11, kGroup = 101, kWrapSize = 5;
    static constexpr int32_t kSummaryText = 22807, kHelpText = 22808, kDefaultWrap = 4;

    int32_t PointIdShown() const { return pointId; }
    const std::vector<std::vector<TroopPtr>>& Groups() const { return datas; }
    const std::vector<engine::Ref<ClanFightGarrisonTroopGroup>>& Views() const { return items; }
    int32_t GroupSize();
    int32_t WrapSize();
    void ComponentLoadFinish(int32_t point);
    OutPtr OnList(const InputPtr& input);
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    int32_t pointId = 0;
    // Both start at 0 and are worked out once, on first use, so later layout changes do not reach
    // them.
    int32_t mGroupSize = 0, mWrapSize = 0;
    std::vector<engine::Ref<ClanFightGarrisonTroopGroup>> items;
    std::vector<std::vector<TroopPtr>> datas;
    GameEventHandler listHandler;
};

// Registers the component classes, their press handlers and the load message of the two views.
void RegisterGarrisonPages();

}  // namespace qx::features::clanwar
