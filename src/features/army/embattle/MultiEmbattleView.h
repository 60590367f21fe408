#pragma once
// The multi-team formation editor (screens 68051 list mode, 68052, 68099 and 68118 cell mode):
// the opener's teams as team items, the usable generals as cards, and in cell mode the six cells
// of the selected team. It decides nothing about the teams: every edit lands in the opener's
// collections and the save hands them back through the opener's callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/OrderedMap.h"
#include "features/army/embattle/EmbattleGeneralIcon.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/DragDrop.h"

namespace qx::features::army {

class MultiEmbattleCellItem;

// One team of the list of teams.
class MultiEmbattleItem : public QXRefBehaviour, public IMultiEmbattleTeam {
  public:
    static constexpr int32_t kName = 1, kCount = 2, kSelected = 3;
    // Attribute read for the team's power.
    static constexpr int32_t FightAttribute = 31;

    int32_t id = 0;
    TeamGenerals generals;
    TeamCells embattle;
    int32_t maxSum = 5;

    std::function<void(MultiEmbattleItem&)> onSelection;
    std::function<void(MultiEmbattleItem&, const std::vector<int32_t>&)> onUpdate;
    std::function<void(MultiEmbattleItem&, const OrderedMap<int32_t, int32_t>&)> onUpdateDict;
    std::function<bool(MultiEmbattleItem&)> onValid;
    std::function<void(int32_t cell, int32_t generalId)> onSetEmbattle;

    bool IsValid();
    void Selection();
    void OnSelection() override;
    int32_t GeneralSum() const override;
    int64_t FightOp() const override;
    int32_t GetEmptyEmbattleIndex(int32_t soldierType) const;
    bool SetEmbattle(int32_t cell, int32_t generalId, bool onlyRefreshData);
    bool Set(int32_t generalId);
    bool AddGeneral(int32_t generalId);
    bool RemoveGeneral(int32_t generalId);
    bool Contains(int32_t generalId) const override;

    int32_t TeamId() const override { return id; }
    TeamGenerals Generals() const override { return generals; }
    TeamCells Cells() const override { return embattle; }

    // The name, the count and the selection mark.
    void Show(bool selected);
};

// The general standing on a cell.
class MultiEmbattleGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kMount = 1, kCollider = 10;
    static constexpr int32_t CardTemplateId = 100020000;

    GeneralCardRef item;

    int32_t GeneralId() const { return mGeneralId; }
    void UpdateGeneral(int32_t generalId);
    engine::Ref<MultiEmbattleCellItem> Cell();
    void OnFunction();
    void Swap(MultiEmbattleCellItem& cell);
    void Swap(MultiEmbattleGeneralItem& other);
    void DoDragTween(bool forward);
    void SetColliderEnabled(bool enabled);
    bool ColliderEnabled();

  private:
    void bindCard();
    int32_t mGeneralId = 0;
    bool cardRequested_ = false;
};

// One of the six cells of the selected team.
class MultiEmbattleCellItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSite = 3, kCollider = 10, kGeneralItem = 20;
    static constexpr int32_t SiteSpriteId = 6110190;

    int32_t Index = 0;
    std::function<void(int32_t cell, int32_t generalId)> onSetEmbattle;
    std::function<void(int32_t generalId)> onRevertToGeneralList;

    void SetLock(bool isLock);
    void SetEnable(bool enable);
    void UpdateGeneral(int32_t generalId, bool callback);
    void RevertToGeneralList(int32_t generalId);
    // A lit site is the one picked for the next general.
    void SetLit(bool lit);
    bool Lit() const { return lit_; }
    engine::Ref<MultiEmbattleGeneralItem> General();
    bool ColliderEnabled();

  private:
    bool lit_ = false;
};

class MultiEmbattleDragDropItem : public widgets::DragDropItem {
  public:
    engine::Ref<MultiEmbattleGeneralItem> Self();

  protected:
    void OnDragDropStart() override;
    void OnDragDropRelease(engine::Ref<engine::GameObject> surface) override;
    void OnDragDropEnd(engine::Ref<engine::GameObject> surface) override;

  private:
    engine::Ref<MultiEmbattleGeneralItem> self_;
};

class MultiEmbattleView : public QXSceneViewerNoneResponse, public IMultiEmbattleEditor {
  public:
    static constexpr int32_t kTeams = 1, kGrid = 2, kGridPanel = 3, kTitle = 5, kCaption = 6,
                             kCardTemplate = 10, kAddUpper = 20, kAddLower = 9999,
                             kTeamTemplate = 100, kFirstCell = 200, kCellCount = 6;
    // The one-key, dismiss-all and save buttons' triggers.
    static constexpr int32_t kOneKeyButton = 30, kDismissButton = 31, kSaveButton = 32;
    // The lines under the cells while one is picked: tap a general, or the team is full.
    static constexpr int32_t kPickHint = 40, kFullHint = 41;
    // How a locked editor's general cards look: dimmed.
    static constexpr float kLockedCardAlpha = 0.45f;
    static constexpr int32_t TitleText = 6308;
    enum Key : int32_t { Save = 1, OneKey = 2, Dismiss = 3, AddTroop = 10 };

    // Template settings.
    int32_t MaxEmbattleSum = 5;
    int32_t MaxTroopSum = 5;
    bool IsSaveAllEmbattles = true;
    bool IsHideOthers = true;
    int32_t GeneralIconTemplateId = 100020000;
    bool IsEnableDragGeneral = true;

    MultiEmbattleCallbacks callbacks;

    // ---- IMultiEmbattleEditor
    void SetCallbacks(MultiEmbattleCallbacks cb) override;
    void InitLists(const OrderedMap<int32_t, TeamGenerals>& teams, int32_t selectedId) override;
    void InitCells(const OrderedMap<int32_t, TeamCells>& teams, int32_t selectedId) override;
    void SetTitle(const std::string& text) override;
    // The title's element: the caption 6 where the template has one, else 5.
    static int32_t TitleSlot(IQXRefData& table);
    bool IsLock() const override { return mLock; }
    void SetLock(bool locked) override;
    void SetApplyGeneralType(int32_t type) override { ApplyGeneralType = type; }
    void SetMaxTroopSum(int32_t count) override { MaxTroopSum = count; }
    const OrderedMap<int32_t, GeneralRecord>& ValidGenerals() override;

    static TeamCells DefaultEmbattleDict();
    static void DefaultInitGeneral(const GeneralCardRef& card, const GeneralRecord& general);

    void OnFunction(int32_t keyCode);
    void OnSave();
    void OnOneKey();
    void OnDismiss();
    void OnAddTroop();
    void Select(int32_t teamId);
    void onClickEmbattle(MultiEmbattleItem& item);
    void onClickRightGeneral(EmbattleGeneralIcon& card);
    // A tap on an empty cell of the team: it is lit and takes the next general tapped in the
    // list (a full team says so instead); a second tap puts it out again.
    void OnClickCell(int32_t cell);
    int32_t PickedCell() const { return pickedCell_; }

    // Cell-chain ends.
    void SetEmbattle(int32_t cell, int32_t generalId);
    void UpdateEmbattleData(int32_t cell, int32_t generalId);
    void RevertToGeneralList(int32_t generalId);

    engine::Ref<MultiEmbattleItem> Current() const { return current; }
    const std::vector<engine::Ref<MultiEmbattleItem>>& Teams() const { return embattles; }
    engine::Ref<EmbattleGeneralIcon> Card(int32_t generalId);
    engine::Ref<MultiEmbattleCellItem> CellAt(int32_t cell);
    bool AddButtonShown(int32_t element);
    // The teams differ from what was last saved (from the first Init before any save).
    bool Unsaved() const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;

  private:
    void setUp();
    void buildTeams();
    void bindGenerals();
    void relayoutGrid();
    // A button whose hook the opener left unset shows greyed and takes no touches.
    void showHookButtons();
    // Save shows greyed and takes no touches while the teams are as last saved, so a press
    // always hands over a change and the player sees it taken.
    void showSave();
    void keepSaved();
    void showButton(int32_t id, bool enabled);
    // While locked the cards look so and take no touches, as the cells do.
    void showCardsLocked();
    // Tells the opener a card's selected state; a card it hides takes its list place along.
    void tellSelected(EmbattleGeneralIcon& slot, bool selected);
    // The general stands in the chosen team or, with the others hidden, in another.
    bool selectedNow(int32_t generalId) const;
    bool cellMode() const { return IsEnableDragGeneral; }
    void pickCell(int32_t cell);
    int32_t pickedCell_ = -1;

    bool mLock = false;
    bool setUp_ = false;
    int32_t ApplyGeneralType = 0;
    bool validBuilt_ = false;
    OrderedMap<int32_t, GeneralRecord> validGenerals;
    std::vector<engine::Ref<EmbattleGeneralIcon>> generals;
    std::vector<engine::Ref<MultiEmbattleItem>> embattles;
    OrderedMap<int32_t, TeamGenerals> cache;
    OrderedMap<int32_t, TeamCells> cacheDict;
    // The teams as the opener gave them, for the save filter: the team items edit the opener's
    // own collections, so comparing with those would find every team unchanged.
    OrderedMap<int32_t, std::vector<int32_t>> givenLists_;
    OrderedMap<int32_t, OrderedMap<int32_t, int32_t>> givenCells_;
    engine::Ref<MultiEmbattleItem> current;
    std::set<int32_t> hiddenWithCard_;
    // The teams as last saved, or as the first Init gave them; a team without its collection
    // holds none.
    bool savedKept_ = false;
    OrderedMap<int32_t, std::optional<std::vector<int32_t>>> savedLists_;
    OrderedMap<int32_t, std::optional<OrderedMap<int32_t, int32_t>>> savedCells_;
};

class MultiEmbattleEditorOpener final : public IMultiEmbattleEditorOpener {
  public:
    void Open(int32_t screenId, std::function<void(IMultiEmbattleEditor&)> onReady) override;
};

// A dev screen: its start opens the cell-mode editor with the campaign formation's four pages
// as teams; a save stores them (110 kind 1) and the server's answer is shown back in the editor.
class TeamsDrillView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68998, EditorId = 68052;
    static constexpr int32_t SavedText = 21790;

  protected:
    void _OnStart() override;
};

void RegisterMultiEmbattle();

}  // namespace qx::features::army
