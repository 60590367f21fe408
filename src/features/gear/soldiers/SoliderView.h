#pragma once
// The soldier page of the character screen: one button per soldier type with its training level;
// a type's training panel (levels, the level's training items, training once or quickly, the
// strongest generals of the type) and the attribute panel of the types' totals.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXRefThriftBehaviour.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_PlayerSoldiersTrainAllResponse;
class QX8_PlayerSoldiersTrainAttResponse;
class QX8_PlayerSoldiersTrainResponse;
class QX8_PlayerSoldiersTrainTypeResponse;
}  // namespace com::tolvo::messages

namespace qx {
class AttributeLabelItem;
class QXGeneralCard;
}  // namespace qx

namespace qx::features::gear {

using SoldierTypePtr = std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainTypeResponse>;
using TrainItemPtr = std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainResponse>;
using TrainItems = std::vector<TrainItemPtr>;

// The soldier training request (159) as the page and its panels send it.
void SendSoldierTrain(int8_t kind, int32_t soldierType, int32_t level);

// A training item: 1 trained mark, 2 lock, 3 title, 4 and 5 the description's parts, 6 hidden.
class SoldierItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTrained = 1, kLock = 2, kTitle = 3, kDesc = 4, kDesc2 = 5;
    static constexpr int32_t kHidden = 6;
    TrainItemPtr response;

    void Init(const TrainItemPtr& item);
    void UpdateData();
    void UndoLock(bool undo);
    void SetTitle(const std::string& name);
};

// A level button: 1 its trigger, 2 its label, 100 the reached mark.
class SoliderLevelItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTrigger = 1, kLabel = 2, kReached = 100, kLevelText = 7013;
    int32_t Level = 0;
    Callback<void(SoliderLevelItem&)> callback;

    void Init(int32_t level);
    void UpdateState(int32_t currentLevel, int32_t maxLevel);
    void OnFunction();
};

class ConcreteSoliderPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6802901;
    static constexpr int32_t kItems = 10, kPointer = 14, kGenerals = 15, kTitle = 100;
    static constexpr int32_t kLevels = 110, kLevelTemplate = 111, kMark = 112, kLevelScroll = 113;
    static constexpr int32_t kCostArea = 114, kLowerLevel = 115, kCostMount = 200;
    static constexpr int32_t kQuick = 300, kTrain = 301, kParking = 9999;
    static constexpr int32_t kTitleText = 6022, kIconTemplate = 100020000, kTopCount = 3;
    // A bound on the level strip a server answer can ask for.
    static constexpr int32_t kMaxLevels = 100;
    static constexpr float kGiveUpSeconds = 5.f, kIconScale = 0.8f, kStripSpring = 6.f;
    static constexpr const char* kReset = "LocalResetButtonState";
    static constexpr int8_t kLevelItems = 1, kTrainOne = 2, kQuickTrain = 4;

    Callback<void(const SoldierTypePtr&)> ShowAttCallback;
    bool isQuiking = false;
    std::vector<engine::Ref<SoliderLevelItem>> lvMapping;
    SoldierTypePtr button;
    std::vector<engine::Ref<QXGeneralCard>> topItem;
    int32_t soldierId = 0;
    std::optional<int32_t> CurrentSoliderLv;
    engine::Ref<SoliderLevelItem> currentLv;
    CostBar contrl;

    void Init(const SoldierTypePtr& type);
    void Init(const TrainItems& items);
    void UpdateData(const TrainItemPtr& item);
    TrainItems GetNotActive();
    void ItemClick(SoliderLevelItem& item);
    void SortSoldier(int32_t soldierType);
    void QuikingState(bool on);
    void LocalResetButtonState();
    void PointDir(int32_t i);
    void OnFunction(int32_t code);
    // Plays the closing (1001), then parks the level mark and hides the panel.
    void Hide();
    // The training item at element 1 to 10; none where the template has none.
    engine::Ref<SoldierItem> ItemAt(int32_t element);

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    void showNext();
    bool closing_ = false;
};

// The attribute totals of one soldier type: toggles 1 to 5 pick it, 6 its name, the attribute
// lines under 100 and the description lines under 102 (copies of 101).
class SoliderAttributePanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6802902;
    static constexpr int32_t kName = 6, kLines = 100, kLine = 101, kDescLines = 102;
    static constexpr int32_t kNames = 22751, kFormat = 7048;
    static constexpr int8_t kTotals = 3;

    std::vector<engine::Ref<AttributeLabelItem>> labelItems, alldescLabelItems;
    std::vector<std::string> alldescStrList;

    void Open(int32_t soldierType);
    void OnFootmanToggle() { toggled(1); }
    void OnGunmanToggle() { toggled(2); }
    void OnCavalryToggle() { toggled(3); }
    void OnArcherToggle() { toggled(4); }
    void OnCrossbowManToggle() { toggled(5); }
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainAttResponse>& a);
    void ClearPanel();
    // Plays the closing (1001), then hides the panel.
    void Hide();

  protected:
    void _OnEable() override;

  private:
    void toggled(int32_t soldierType);
    void stayOpen(IQXRefData& table);
    bool closing_ = false;
};

// A soldier type's button on the page: element 1 its level.
class SoliderIndexItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kLevel = 1;
    SoldierTypePtr Response;
    Callback<void(SoliderIndexItem&)> callback;

    void Init(const SoldierTypePtr& type);
    void OnFunction();
};

class SoliderView1
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_PlayerSoldiersTrainAllResponse> {
  public:
    static constexpr int16_t kResponse = 320;
    static constexpr int32_t kHidden1 = 100, kHidden2 = 101, kPanelMount = 999, kAttMount = 1000;
    static constexpr int8_t kTypes = 0, kItems = 1, kTrained = 2, kTotals = 3, kQuick = 4;
    static constexpr float kStepSeconds = 0.35f;
    static constexpr const char* kStep = "QuikSoliderStep";

    engine::Ref<ConcreteSoliderPanel> csp;
    engine::Ref<SoliderAttributePanel> soliderAttribute;
    bool isQuik = false;
    engine::Ref<SoliderIndexItem> currentClick;
    // The play-back in progress and its next entry.
    TrainItems quikList;
    size_t quikNext = 0;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void ItemClick(SoliderIndexItem& item);
    void ShowAttCallback(const SoldierTypePtr& type);
    void QuikSolider(TrainItems list);
    // The type button at element `soldiersId`; none where the template has none.
    engine::Ref<SoliderIndexItem> TypeAt(int32_t soldiersId);

  protected:
    void _OnAwake() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void quikStep();
    void endQuik();
    void initTypes(bool setCallbacks);
    bool panelLoading_ = false, attLoading_ = false;
};

void RegisterSoliderView();

}  // namespace qx::features::gear
