#pragma once
// The roster: a half-length card for every recruited general, and below them one for every
// visible general not yet recruited. Filters by soldier type and faction; a card opens the
// general's detail screen (with the filtered list for paging), the not-recruited screen, or
// recruits a general whose soul is complete. Follows the general mirror live.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "network/GameEventListen.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::generals {

class QXGeneralListView : public QXSceneViewerNoneResponse,
                          public IUpdateListener<GeneralItemPtr, int32_t>,
                          public IGeneralUpdateListener {
  public:
    // Ours: the roster screen.
    static constexpr int32_t SceneId = 160001;
    static constexpr int32_t kCard = 100030000;
    static constexpr int32_t kTable = 1, kOwnGrid = 2, kNotOwnGrid = 3, kPanel = 4;
    static constexpr int32_t kNotOwnHeader = 5, kNoneShown = 6, kAllButton = 10;
    static constexpr int32_t kAllKey = 100, kClanKeyFirst = 100, kClanKeyLast = 103;
    // The faction row's every-clan tab.
    static constexpr int32_t kAllClansKey = 99;
    static constexpr int32_t kSoldierKeyLast = 105;
    // The toggle groups of the soldier-type row (with All) and of the faction row.
    static constexpr int32_t kSoldierGroup = 1600011, kClanGroup = 1600012;
    static constexpr float kTableDelay = 0.15f;
    static constexpr int32_t kHeirType = 1, kSoulFull = 1000;
    // The floating attribute line of a prestige level-up and its format.
    static constexpr int32_t kFloatTemplate = 88888, kFloatFormat = 7048;
    static constexpr float kLineDelay = 0.23f;
    static constexpr int32_t kAllRelayFrames = 5;
    static constexpr float kFocusStrength = 24;

    using Card = engine::Ref<QXGeneralHalfImageItem>;

    std::map<int32_t, Card> ownGeneralList;
    std::map<int32_t, Card> notOwnGeneralList;
    // The recruited generals the current filter shows, in filter order.
    std::vector<GeneralRecordPtr> cacheList;
    int32_t _currentSelectSoldiersType = 0;
    int32_t _currentSelectClan = -1;
    int32_t ExtraId = 0;
    int32_t loadCount = 0;
    bool _isLoadFinish = false;
    // Floating texts: the template, cards playing lines, finished lines kept for reuse, and
    // every line made from the template.
    engine::Ref<engine::GameObject> source;
    std::vector<engine::Ref<engine::Transform>> halfTfs;
    std::vector<engine::Ref<nTweenGroup>> animations;
    std::vector<engine::Ref<engine::GameObject>> aCacheList;
    std::function<void()> _moveFinish;

    // Filter buttons: 100 all, 101-105 a soldier type; 100-103 a faction.
    void OnFunction(int32_t key);
    void OnClickSelectClan(int32_t key);
    // Drops the faction filter, the soldier-type one still applied.
    void OnClickAllClans(int32_t key);
    void OnClickGeneralItem(QXGeneralCard& card);
    void LoadGeneralList(const std::vector<GeneralRecordPtr>& generals);
    void HandleGotoExtraEvent(int32_t extraId) override;
    // The tutorial brings a card into view.
    void OnFocus(engine::Ref<engine::GameObject> target, std::function<void()> onFinish,
                 float duration) override;
    void MoveTo(const engine::Ref<engine::GameObject>& target, bool isSpring,
                std::function<void()> onFinish, bool restrictWithinBounds, float strength);
    // The attribute gains of a prestige level float up over every recruited card in view.
    void ShowPrestigeGains(const std::vector<std::string>& lines);

    // The cards of a grid in their shown order (the sort the grid lays them out by).
    std::vector<Card> SortedCards(bool own) const;

    void UpdateGeneralAttribute(const AttributeValue& val, const AttributeValue& oldVal,
                                int32_t key, int32_t attributeType,
                                AttributeValueType valueType) override;
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>& all) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnCachePop() override;
    void _OnCachePush() override;

  private:
    void floatLines(const engine::Ref<engine::Transform>& card,
                    const std::vector<std::string>& lines);
    void relayoutAll();
    void makeCard(const GeneralRecordPtr& general, bool own, bool fromLoad);
    void cardLoaded();
    void filter(const std::function<bool(const com::tolvo::messages::QX8_GeneralResponse&)>& shows);
    // Marks the toggle of `group` whose button sends `key`.
    void markFilter(int32_t group, int32_t key);
    void relayout(bool own);
    void relayoutTableLater();
    void showHeader(bool shown);
    // The note that the filters leave no card, shown when they do.
    void showNoneNote(bool none);
    bool isHeir(const Card& card) const;
    bool registered_ = false;
    bool sourceLoading_ = false;
    GameEventListen prestigeEar_;
};

void RegisterGeneralList();

}  // namespace qx::features::generals
