/*
 * Declares the screen as classes nested in one another, with the rules for locks, actions and
 * buttons kept apart as plain functions that need only records. The view holds the cards, a card
 * points to its panel while that is open, and the panel holds its enemies; each of these three
 * inner classes has a Parent to call back through, which its owner sets. The small constants are
 * mostly keys into the table of their own class, so the same number means different things in
 * different classes. Sweeps left, dungeon id and the enemy asked for are handed down from the view
 * through the card to the panel.
 */
#pragma once
// The famous-general ladder: one card a famous general on a scrolling list, opened by level and
// by the one before; under the chosen card a panel of its enemies to beat one after another (up
// to three stars each, a three-star one swept instead), award boxes on cards and enemies. The
// server keeps the ladder; the screen shows each answer and sends request 165.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ChildFamousGeneral.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FamousGeneralResponse.h"
#include "protocol/QX8_AwardBoxRensponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::campaign {

using FamousPtr = std::shared_ptr<com::tolvo::messages::FamousGeneral>;
using EnemyPtr = std::shared_ptr<com::tolvo::messages::ChildFamousGeneral>;
using BoxPtr = std::shared_ptr<com::tolvo::messages::QX8_AwardBoxRensponse>;

// The lock text of a card: 0 when it is open, else the format key (20802 the level, 20808
// waiting for the previous famous general, 20809 its award ready to claim).
int32_t FamousLockFormat(int32_t playerLevel, const com::tolvo::messages::FamousGeneral& card,
                         const FamousPtr& previous);
// What an enemy's action does with `times` sweeps left.
enum class FamousAction { None, Formation, Fight, Sweep };
FamousAction FamousEnemyAction(const com::tolvo::messages::ChildFamousGeneral& enemy,
                               int32_t times);
// The action button of the panel for an enemy: the state (text and sprite maps) and whether it
// is enabled.
struct FamousButton {
    // FamousEnemyButton gives 1 for an enemy not yet beaten, 2 for one beaten with fewer than
    // three stars and 3 for one with all three.
    int32_t state = 1;
    bool enabled = true;
    bool operator==(const FamousButton&) const = default;
};
FamousButton FamousEnemyButton(const com::tolvo::messages::ChildFamousGeneral& enemy);

class FamousGeneralView;
class FamousGeneralItem;
class FamousGeneralDetailView;

// An award box that belongs to a card. It has no Parent and carries the id it needs for the claim
// instead.
class FamousGeneralAwardBoxItem
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_AwardBoxRensponse> {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kState = 3, kReady = 1000;
    static constexpr int32_t kStateTexts = 20806;
    int32_t generalId = 0;
    // The card's general; it must be set before a click, because the claim sends it.
    int32_t parentGeneralId = 0;
    void OnFunction();

  protected:
    void _OnInit() override;
};

// One enemy in the panel's strip. It reports a choice to the panel but handles its own award box.
class FamousGeneralIEnemytem
    : public QXRefThriftBehaviour<com::tolvo::messages::ChildFamousGeneral> {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kBoxReady = 3, kMarker = 4, kBeaten = 5;
    // kStar is the first of three keys in a row, so 11 and 12 are taken as well.
    static constexpr int32_t kReadyAnim = 6, kBoxGroup = 7, kBoxOther = 8, kStar = 10;
    static constexpr int32_t kStarSprites = 100020;
    // When it is empty, a click on the enemy is ignored.
    engine::Ref<FamousGeneralDetailView> Parent;
    bool IsCanFight() const { return isCanFight; }
    void OnFunction(int32_t keyCode);

  protected:
    void _OnInit() override;

  private:
    // True for every state but 0, and worked out again with each record.
    bool isCanFight = false;
};

// The panel under a card. It is found inside the card, switched on and off instead of being
// created, and reads the same record as the card.
class FamousGeneralDetailView : public QXRefThriftBehaviour<com::tolvo::messages::FamousGeneral> {
  public:
    static constexpr int32_t kTitle = 1, kPointer = 2, kSoldiers = 3, kClan = 4, kFood = 5;
    static constexpr int32_t kAction = 6, kAwards = 7, kEnemies = 8, kEnemyTemplate = 101;
    static constexpr int32_t kOpenAnim = 20, kCloseAnim = 21, kMoved = 98, kMovedHome = 99;
    static constexpr int32_t kTitleFormat = 20805, kFoodLimit = 99999;
    static constexpr int32_t kFamousFight = 4, kSweepScreen = 68014, kCellDepth = 9;
    // Request kinds, not table keys. Claims are sent as kind 2 from the boxes, and the view has 0
    // and 4.
    static constexpr int8_t kFightKind = 1, kSweepKind = 3;
    engine::Ref<FamousGeneralItem> Parent;
    // A copy of the view's count, refreshed by the view when a reply carries a new one.
    int32_t times = 0;
    int32_t dungeonId = 0;
    // The enemy to choose when the panel fills; 0 leaves the choice to the panel.
    int32_t gotoFunctionId = 0;

    // onFinish may be null. It runs when the animation has ended, not when the call returns.
    void SetVisiable(bool visible, const std::function<void()>& onFinish);
    void UpdateGeneral(const engine::Ref<FamousGeneralIEnemytem>& enemy);
    void setButtonState(int32_t state, bool enabled);
    void OnFunction();
    const engine::Ref<FamousGeneralIEnemytem>& Current() const { return current; }
    const std::vector<engine::Ref<FamousGeneralIEnemytem>>& Items() const { return items; }

  protected:
    void _OnInit() override;

  private:
    void PlacePointer(const engine::Ref<FamousGeneralIEnemytem>& enemy);

    std::vector<engine::Ref<FamousGeneralIEnemytem>> items;
    engine::Ref<FamousGeneralIEnemytem> current;
    // Empty until the first enemy with drops has been shown; the loaded grid is then used again.
    engine::Ref<ResourceTemplateContrl> awards_;
    bool loading_ = false;
};

class FamousGeneralItem : public QXRefThriftBehaviour<com::tolvo::messages::FamousGeneral> {
  public:
    static constexpr int32_t kName = 1, kPortrait = 2, kButton = 3, kLock = 4, kDesc = 5;
    static constexpr int32_t kStars = 6, kBoxes = 7, kDone = 8, kHideButton = 10;
    static constexpr int32_t kShowButton = 11, kBoxTemplate = 100, kDetail = 101;
    // kPlayerLevel is the number of a player attribute, while kMaxStars is what counts as a full
    // card.
    static constexpr int32_t kPlayerLevel = 3, kMaxStars = 15, kImagePriority = 50;
    static constexpr int32_t kButtonSprites = 20803, kButtonTexts = 20804;
    engine::Ref<FamousGeneralView> Parent;
    // The place in the ladder from 0, used both to find the card before and to work out the
    // scroll.
    int32_t Index = 0;
    // Set while the panel is open and cleared only when the closing animation has ended, so it
    // still counts as open until then.
    engine::Ref<FamousGeneralDetailView> detailView;

    bool IsOpen() const { return isOpen; }
    int32_t Stars() const { return stars; }
    void OnFunction(int32_t keyCode);
    void OpenInfo(int32_t times, int32_t dungeonId, int32_t gotoFunctionId);
    void SetButtonVisiable(bool visible);
    void setButtonState(int32_t state);
    void AwardBoxListDrawingHisAward();

  protected:
    void _OnInit() override;

  private:
    bool AllDone() const;
    std::vector<engine::Ref<FamousGeneralAwardBoxItem>> awards;
    // Counted only while the card is open; a locked card keeps the last value.
    int32_t stars = 0;
    bool isOpen = false;
    // False while the panel is open; kept apart from the widget so that a repaint respects it.
    bool _buttonVisiable = true;
};

class FamousGeneralView : public QXSceneViewer<com::tolvo::messages::FamousGeneralResponse> {
  public:
    static constexpr int32_t SceneId = 68003;
    static constexpr int32_t kGrid = 1, kTimes = 2, kPanel = 3, kCardTemplate = 100, kStep = 200;
    // OneceLoadCount is the number of cards built per stage at the first load. kExtraButton is a
    // click code and does not clash with the table key 100 above.
    static constexpr int32_t kTimesFormat = 20801, kExtraButton = 100, OneceLoadCount = 6;
    static constexpr int8_t kWholeLadder = 0, kExtraKind = 4;

    void OnBack() override;
    void OnFunction(int32_t code);
    void MoveTo(const engine::Ref<FamousGeneralItem>& item, bool openDetailView);
    void OpenDetailView(const engine::Ref<FamousGeneralItem>& item);
    void HideDetailView(const engine::Ref<FamousGeneralItem>& item);
    engine::Ref<FamousGeneralItem> GetPreposeItem(int32_t index) const;
    void OpenMoveEndProcess();
    void CloseMoveEndProcess();
    void updateProgress();
    void Reposition();

    const std::vector<engine::Ref<FamousGeneralItem>>& Items() const { return items; }
    const engine::Ref<FamousGeneralItem>& Current() const { return current; }
    int32_t Times() const { return times; }
    int32_t MaxTimes() const { return maxTimes; }
    bool IsInit() const { return _isInit; }
    // The offset the last MoveTo scrolled to.
    float LastOffset() const { return lastOffset_; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    void HandleGotoFunction(int32_t functionId) override;

  private:
    // The list is shared with the waiting callback and shrinks with each layer.
    void LoadStaged(const std::shared_ptr<std::vector<FamousPtr>>& list, int32_t layer);
    engine::Ref<FamousGeneralItem> FindCard(int32_t generalId) const;

    int32_t maxTimes = 0;
    std::vector<engine::Ref<FamousGeneralItem>> items;
    // The last card whose panel was opened. It is not cleared on closing, so its detailView has to
    // be tested too.
    engine::Ref<FamousGeneralItem> current;
    // For both ids 0 means that nothing was asked for.
    int32_t gotoExtraId = 0;
    int32_t gotoFunctionId = 0;
    int32_t times = 0;
    int32_t dungeonId = 0;
    bool _isInit = false;
    float lastOffset_ = 0;
    // The wait for the next stage, kept so that a full update can cancel it.
    rx::DisposablePtr staged_;
};

void RegisterFamousGeneral();

}  // namespace qx::features::campaign
