/*
 * Declares three scene viewers bound to the same answer type, together with the row behaviours
 * they list. Rows report a choice through a select callback that carries the row itself. The stage
 * screen keeps the shown stage, its selected tab and the chosen strategies as its own state, while
 * the strategy list screen points back at it through Parent and has a select callback shaped like
 * its OnSelectStrategy. Each screen has its own SceneId and takes key codes through OnFunction.
 */
#pragma once
// The general one-vs-one duels: the duel list (an own general against a target, refreshes for
// gold), one duel's stages with both generals and three strategy slots, and a strategy list per
// type whose strategies cost an item. Request 169 and its one answer, which every open screen of
// the three reads for the parts set.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Callback.h"
#include "protocol/ChildFightAgainst.h"
#include "protocol/FightAgainst.h"
#include "protocol/GeneralOneVsOneResponse.h"
#include "protocol/Strategy.h"
#include "ui/framework/QXSceneViewerMulti.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::campaign {

using DuelPtr = std::shared_ptr<com::tolvo::messages::FightAgainst>;
using StagePtr = std::shared_ptr<com::tolvo::messages::ChildFightAgainst>;
using StrategyPtr = std::shared_ptr<com::tolvo::messages::Strategy>;

class GeneralOneVsChildView;

class GeneralOneVsItem : public QXRefThriftBehaviour<com::tolvo::messages::FightAgainst> {
  public:
    bool isValid = false;
    void OnFunction();

  protected:
    void _OnInit() override;
};

class GeneralOneVsView
    : public QXSceneViewerAutoBind<com::tolvo::messages::GeneralOneVsOneResponse> {
  public:
    static constexpr int32_t SceneId = 97505;
    static constexpr int32_t kList = 1, kPrice = 2, kTimes = 3, kTemplate = 100, kStep = 5;
    static constexpr int32_t kFrom = 6, kTimesFormat = 21201, kGold = 9;
    std::vector<engine::Ref<GeneralOneVsItem>> items;
    void OnFunction(int32_t keyCode);

  protected:
    void _OnStart() override;
    void _OnInit() override;
};

class GeneralOneVsChildListItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ChildFightAgainst> {
  public:
    // Takes the same two arguments as GeneralOneVsChildView::OnSelectTab, the row and a flag, so
    // the two signatures have to stay in step if one is bound to the other.
    qx::Callback<void(engine::Ref<GeneralOneVsChildListItem>, bool)> select;
    void OnFunction();
    void OnSelect() {}

  protected:
    void _OnInit() override;
};

class GeneralOneVsStrategyItem : public QXRefThriftBehaviour<com::tolvo::messages::Strategy> {
  public:
    qx::Callback<void(engine::Ref<GeneralOneVsStrategyItem>)> select;
    void OnFunction();
    void OnCancelSelection();

  protected:
    void _OnInit() override;
};

class GeneralOneVsChildView
    : public QXSceneViewerAutoBind<com::tolvo::messages::GeneralOneVsOneResponse> {
  public:
    static constexpr int32_t SceneId = 69051, kTabs = 1, kPanel = 2, kDrops = 3, kTemplate = 100;
    // kListScreen repeats the SceneId of GeneralOneVsStrategyListView, 69052, which is declared
    // further down; a change to one id has to be made to the other.
    static constexpr int32_t kSoldierSprites = 100021, kListScreen = 69052;
    std::vector<engine::Ref<GeneralOneVsChildListItem>> items;
    // A map holds one strategy per key, so assigning a second one under the same key replaces the
    // first. The key is an int8_t, while the methods below take the type as int32_t.
    std::map<int8_t, StrategyPtr> strategys;
    StagePtr currentData;
    engine::Ref<GeneralOneVsChildListItem> current;

    void OnFunction(int32_t keyCode);
    void OnSelectTab(const engine::Ref<GeneralOneVsChildListItem>& tab, bool flag);
    void UpdateData(const StagePtr& stage);
    void OnSelectStrategy(const StrategyPtr& strategy, int32_t type);
    void OnBuyStartegy(int32_t type);
    std::shared_ptr<std::vector<int32_t>> GetStrategyList() const;

  protected:
    void _OnInit() override;

  private:
    engine::Ref<ResourceTemplateContrl> resourceTemplateContrl;
    bool _isLoading = false;
};

class GeneralOneVsStrategyListView
    : public QXSceneViewerAutoBind<com::tolvo::messages::GeneralOneVsOneResponse> {
  public:
    static constexpr int32_t SceneId = 69052, kCost = 1, kConfirm = 2, kList = 10, kTemplate = 100;
    // Carries the parameters of GeneralOneVsChildView::OnSelectStrategy, so the list can hand over
    // a choice without knowing who receives it.
    std::function<void(const StrategyPtr&, int32_t)> select;
    engine::Ref<GeneralOneVsChildView> Parent;
    std::vector<engine::Ref<GeneralOneVsStrategyItem>> items;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> cost;
    engine::Ref<GeneralOneVsStrategyItem> currentItem;
    int32_t strategyType = 0;
    void StrategyType(int32_t type);
    void OnSelectStrategy(const engine::Ref<GeneralOneVsStrategyItem>& row);
    void OnFunction(int32_t keyCode);

  protected:
    void _OnInit() override;
};

void RegisterOneVsOne();

}  // namespace qx::features::campaign
