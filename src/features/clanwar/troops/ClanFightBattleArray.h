/*
 * Declares a screen and the component types it works through: a tab per troop, a cell, the general
 * item in a cell, and a drag adapter for that item. Reports travel upward through std::function
 * members: a cell passes an index and a general id, a tab passes itself, and the screen has
 * methods with matching parameters to receive them. The screen holds the tab list, the card list
 * and the current tab, so the smaller types keep no list of their own.
 */
#pragma once
// The formation screen (68074): the own troops as tabs, the four cells of the selected troop,
// its figures, and the free generals on the right. Edits land in the controller's formations
// (ClanFightCtrl::Embattles), which the controller saves.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/DragDrop.h"

namespace qx::features::clanwar {

class ClanFightBattleArray;
class ClanFightEmbattleCellItem;
using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

// One troop's tab.
class ClanFightEmbattleMenuItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightTroopsResponse> {
  public:
    static constexpr int32_t kName = 1, kTrigger = 12, kStatus = 13, kStatusText = 14;
    static constexpr int32_t StateTexts = 22813;
    // The general's fighting capacity.
    static constexpr int32_t FightAttribute = 31;
    using OnSelectionMenu = std::function<void(ClanFightEmbattleMenuItem&)>;
    using OnUpdateEmbattleData = std::function<void(ClanFightEmbattleMenuItem&)>;

    // Both callbacks start empty, and calling an empty std::function throws
    // std::bad_function_call, so they must be set or tested before use. The receiver gets the live
    // tab by reference and must not keep it past the tab's life.
    OnSelectionMenu selectMenu;
    OnUpdateEmbattleData onUpdateEmbattleData;

    bool IsCanEdit() const;
    int64_t TotalOp() const { return totalOp; }
    int32_t TroopId() const;
    void OnSelection();
    void UpdateTeamOp();
    OutPtr OnUpdateEmbattle(const InputPtr& input);
    void OnFunction(int32_t key);

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    int64_t totalOp = 0;
    bool registered_ = false;
};

// The general standing in a cell.
class ClanFightEmbattleGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kMount = 1, kCollider = 10;
    static constexpr int32_t CardTemplateId = 100020000;

    engine::Ref<QXGeneralCard> item;

    engine::Ref<ClanFightEmbattleCellItem> Cell();
    int32_t GeneralId() const { return mGeneralId; }
    void UpdateGeneral(int32_t generalId);
    // Both overloads take references, so a caller holding a Ref has to check it first. The cell
    // form can name a target by place alone, even one whose Contains() is false; the other needs a
    // general item to exchange with.
    void Swap(ClanFightEmbattleCellItem& cell);
    void Swap(ClanFightEmbattleGeneralItem& other);
    void DoDragTween(bool forward);
    void SetEnable(bool enable);
    bool Enabled();
    void OnFunction();

  private:
    bool editable();
    void bindCard();
    int32_t mGeneralId = 0;
    bool cardRequested_ = false;
};

// One of the four cells.
class ClanFightEmbattleCellItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kEmpty = 4, kCollider = 10, kGeneral = 20, kIndex = 100;
    // The general's name.
    static constexpr int32_t NameAttribute = 22;
    using OnUpdateCell = std::function<void(int32_t index, int32_t generalId)>;

    OnUpdateCell onUpdateCell;
    // Plain back pointer that owns nothing and starts null, so it needs a test before use and must
    // not outlast the screen.
    ClanFightBattleArray* Parent = nullptr;

    int32_t Index();
    int32_t GeneralId();
    // Occupied is decided by id alone: 0 is empty and any other value, even a negative one, counts
    // as a general.
    bool Contains() { return GeneralId() != 0; }
    engine::Ref<ClanFightEmbattleGeneralItem> General();
    void UpdateGeneral(int32_t generalId, bool callback);
    void SetEnable(bool enable);
    bool Enabled();
};

class ClanFightEmbattleDragDropItem : public widgets::DragDropItem {
  public:
    engine::Ref<ClanFightEmbattleGeneralItem> Self();

  protected:
    void OnDragDropStart() override;
    void OnDragDropRelease(engine::Ref<engine::GameObject> surface) override;
    void OnDragDropEnd(engine::Ref<engine::GameObject> surface) override;

  private:
    engine::Ref<ClanFightEmbattleGeneralItem> self_;
};

class ClanFightBattleArray : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = ClanFightCtrl::FormationScene;
    // Elements.
    static constexpr int32_t kGenerals = 1, kTabs = 2, kTabPanel = 3, kFigure = 5, kLevel = 10,
                             kForces = 11, kStartFighting = 12, kTotalOp = 13, kManyTroops = 20,
                             kAddTroop = 21, kTabTemplate = 201, kFirstCell = 100, kAddOffset = 200;
    // The template number repeats ClanFightEmbattleGeneralItem::CardTemplateId; they are separate
    // constants, so changing one leaves the other behind.
    static constexpr int32_t kCardTemplate = 100020000, kCardState = 1080010, kCardClickArea = 21;
    // Constants: soldier type -> figure model, the full-cells message, the one-key hints.
    static constexpr int32_t FigureModels = 22750, CellsFull = 22711, OneKeyPartly = 22712,
                             OneKeyDone = 22714;
    static constexpr int32_t MaxEmbattleSum = 4;
    static constexpr int8_t kUnEmbattle = 37;
    enum Key : int32_t { Save = 1, OneKey = 2, AddTroop = 3, UnEmbattle = 4, AllTypes = 100 };

    // The initial 0 lies in the client's range (below 1), so it never matches a troop with a
    // positive id. In TroopOrder's order the ids -1, 5, 0, 2 become 2, 5, 0, -1.
    int32_t SelectTroopId = 0;

    // Returns a reference to the member map, not a copy, so a caller looping over it must not
    // cause the map to change meanwhile.
    const OrderedMap<int32_t, GeneralPtr>& ValidGenerals();
    bool IsCanEdit();
    void OnUpdateCell(int32_t index, int32_t generalId);
    void OnSelectMenu(ClanFightEmbattleMenuItem& tab);
    void OnUpdateEmbattleData(ClanFightEmbattleMenuItem& tab);
    OutPtr OnUpdateEmbattles(const InputPtr& input);
    void InitMenus();
    void UpdateLeftEmbattleInfo();
    void UpdateRightGenerals();
    void OnOneKey();
    void OnSave(bool showDialog);
    void onClickRightGeneral(QXGeneralCard& card);
    void OnUnEmbattle();
    static bool isInEmbattle(int32_t generalId, const FormationPtr& formation);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;
    void OnBack() override;

    // The one-key fill of the formations given (troop id -> formation) for the editable troops
    // (sorted) with the candidates (sorted): the troops it filled, the new formations of every
    // troop (locked ones kept, unfilled editable ones emptied).
    struct OneKeyFill {
        // Meant to be read against the number of editable troops: with 3 editable and filled at 2,
        // one was left empty.
        int32_t filled = 0;
        FormationMap formations;
    };
    // Being static, it cannot read the selection or the lists of a screen: what it needs comes in
    // as arguments and the outcome goes back by value, for the caller to store. The vectors do not
    // enforce their sorting, so the caller has to sort both first.
    static OneKeyFill FillFormations(const FormationMap& current,
                                     const std::vector<int32_t>& editable,
                                     const std::vector<int32_t>& candidates);
    // Troop ids above 0 ascending, then the client's (below 1) descending.
    static bool TroopOrder(int32_t a, int32_t b);

    // Current() copies the Ref, which is empty until a tab is set, while Menus() and Generals()
    // expose the live vectors, whose iterators can break when the lists change.
    engine::Ref<ClanFightEmbattleMenuItem> Current() const { return currentMenu; }
    const std::vector<engine::Ref<ClanFightEmbattleMenuItem>>& Menus() const { return menus; }
    const std::vector<engine::Ref<QXGeneralCard>>& Generals() const { return generals; }
    engine::Ref<ClanFightEmbattleCellItem> CellAt(int32_t index);
    int8_t SoliderType() const { return soliderType; }

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();

    OrderedMap<int32_t, GeneralPtr> validGenerals;
    // Kept apart from the map because an empty map alone cannot tell "not built yet" from "built,
    // with no general in it".
    bool validBuilt_ = false;
    bool mInited = false;
    std::vector<engine::Ref<ClanFightEmbattleMenuItem>> menus;
    std::vector<engine::Ref<QXGeneralCard>> generals;
    engine::Ref<ClanFightEmbattleMenuItem> currentMenu;
    int8_t soliderType = 0;
    bool registered_ = false;
};

void RegisterFormation();

}  // namespace qx::features::clanwar
