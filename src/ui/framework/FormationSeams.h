#pragma once
// The army feature's formation screens as other features open them without including it: the
// pre-fight formation panel and the multi-team formation editor. The army feature registers both
// openers in QXServices; while one is missing, a feature cannot open that screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Object.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
class EmbattleConditionItemList;
class UpdateGeneralPropertyListResponse;
}  // namespace com::tolvo::messages

namespace qx {

class QXGeneralCard;

// One site of the formation grid as other screens place generals on it: the army's cell (its
// piece "embattle-cell" in content/pieces) serves it.
class QXEmbattleCell : public QXRefBehaviour {
  public:
    virtual void SetGeneral(const std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>& g,
                            bool callback) = 0;
    virtual void RemoveGeneral(bool callback) = 0;
};

// ---- the pre-fight formation panel --------------------------------------------------------

// What an opener sets on the panel; all of it is in place before the panel lays out its cells.
struct FormationPanelSetup {
    // The generals' panel; the children's fights (ChildFight, ChildrenChessGameFight) use theirs.
    static constexpr int32_t GeneralsScreenId = 68005;
    static constexpr int32_t ChildrenScreenId = 60914;

    int32_t screenId = GeneralsScreenId;
    // Required: the formation edited, an EmbattleType value.
    int32_t embattleType = 0;

    // Who may take part: at most one of the four forms (none: everyone).
    std::shared_ptr<com::tolvo::messages::EmbattleConditionItemList> conditions;
    // The conditions as JSON text; "" and "0" set nothing, a text that does not read is logged.
    std::string conditionText;
    // A constant text holding that JSON; 0 for none.
    int32_t conditionTextId = 0;
    // Generals that may not take part, with the warning shown for them.
    std::vector<int32_t> forbiddenGeneralIds;
    std::string forbiddenWarning;

    // Which site map of the formation record: 1-3 the second to fourth, else the first.
    std::optional<int32_t> embattlePageIndex;
    // The kind of general listed: 0 generals, 1 children.
    std::optional<int32_t> generalType;
    // Per-fight attribute values of the generals.
    std::shared_ptr<com::tolvo::messages::UpdateGeneralPropertyListResponse> generalProperties;
    std::optional<bool> onceKeyCheck;
    // For defence formations: the fight button's other text.
    bool cancelDefenseButtonName = false;
    // When set, whether the formation may be edited.
    std::optional<bool> canEmbattle;
    // Generals the opener holds on their sites.
    std::vector<int32_t> siteLockGenerals;

    // The player confirmed the fight, after the formation was saved: send the fight request.
    // None: the panel only saves the formation.
    std::function<void()> onSend;
    // Each time the panel closes: whether the fight was sent, whether the formation changed.
    std::function<void(bool isSend, bool isChange)> onBack;
};

class IFormationPanelOpener : public IService {
  public:
    // Opens the panel at setup.screenId with the setup applied in its setup step.
    virtual void Open(FormationPanelSetup setup) = 0;
    // The total fighting power the last panel showed; openers read it once it closed.
    virtual int64_t LastFightPower() const = 0;
};

// ---- the multi-team formation editor ------------------------------------------------------

// One team of the editor as its callbacks see it (the editor's team item). The lists and maps
// are the opener's own: every edit lands in them at once.
class IMultiEmbattleTeam {
  public:
    virtual ~IMultiEmbattleTeam() = default;
    virtual int32_t TeamId() const = 0;
    // List mode: the team's general ids; null in cell mode.
    virtual std::shared_ptr<std::vector<int32_t>> Generals() const = 0;
    // Cell mode: cell (0-5) -> general id, 0 for empty; null in list mode.
    virtual std::shared_ptr<OrderedMap<int32_t, int32_t>> Cells() const = 0;
    virtual int32_t GeneralSum() const = 0;
    virtual int64_t FightOp() const = 0;
    virtual bool Contains(int32_t generalId) const = 0;
    // Presses the team's item as a tap would.
    virtual void OnSelection() = 0;
};

using TeamGenerals = std::shared_ptr<std::vector<int32_t>>;
using TeamCells = std::shared_ptr<OrderedMap<int32_t, int32_t>>;
using GeneralCardRef = engine::Ref<QXGeneralCard>;
using GeneralRecord = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

// What the editor asks of its opener; each is optional but onValidSaveEmbattle.
struct MultiEmbattleCallbacks {
    // Orders the general list, replacing the general store's order.
    std::function<int(const GeneralCardRef&, const GeneralCardRef&)> onSortGeneral;
    // Save, list mode: team id -> a copy of its general ids.
    std::function<void(const OrderedMap<int32_t, std::vector<int32_t>>&)> onSave;
    // Save, cell mode: team id -> the team's own map.
    std::function<void(const OrderedMap<int32_t, TeamCells>&)> onSaveEmbattles;
    // Save filters, replacing the default equality of two teams.
    std::function<bool(const std::vector<int32_t>&, const std::vector<int32_t>&)> onEqualsEmbattles;
    std::function<bool(const OrderedMap<int32_t, int32_t>&, const OrderedMap<int32_t, int32_t>&)>
        onEqualsDictEmbattles;
    // After each team item was bound, in team order.
    std::function<void(IMultiEmbattleTeam&)> onInitEmbattle;
    // List mode: a general was added to or removed from the team.
    std::function<void(IMultiEmbattleTeam&, const std::vector<int32_t>&)> onUpdateEmbattle;
    // A team was selected and the screen refreshed.
    std::function<void(IMultiEmbattleTeam&)> onSelectedEmbattle;
    // Cell mode: a cell of the team changed.
    std::function<void(IMultiEmbattleTeam&, const OrderedMap<int32_t, int32_t>&)>
        onUpdateDictEmbattle;
    // Save: whether the team goes back. Required.
    std::function<bool(IMultiEmbattleTeam&)> onValidSaveEmbattle;
    // Binds a general card, replacing the default set-up.
    std::function<void(const GeneralCardRef&, const GeneralRecord&)> onInitGeneral;
    // A general card's selected state changed.
    std::function<void(const GeneralCardRef&, bool selected)> onSelectGeneral;
    // A tapped general cannot be added to the team.
    std::function<void(int32_t teamId, int32_t generalId)> onErrorAddGeneral;
    // The one-key fill button, with the usable generals; the opener fills and inits again.
    std::function<void(const OrderedMap<int32_t, GeneralRecord>&)> onOneKey;
    // The dismiss-all button; the opener empties its teams and inits again.
    std::function<void()> onOneDismiss;
    // Cell mode: a team was added.
    std::function<void(int32_t teamId, const TeamCells&)> onAddTroop;
};

// The editor screen as its opener drives it once it stands.
class IMultiEmbattleEditor {
  public:
    // List mode (screen 68051) and cell mode (68052, 68099, 68118).
    static constexpr int32_t ListScreenId = 68051;

    virtual ~IMultiEmbattleEditor() = default;
    virtual void SetCallbacks(MultiEmbattleCallbacks callbacks) = 0;
    // Init in list mode and in cell mode: builds the team items and selects `selectedId`.
    virtual void InitLists(const OrderedMap<int32_t, TeamGenerals>& teams, int32_t selectedId) = 0;
    virtual void InitCells(const OrderedMap<int32_t, TeamCells>& teams, int32_t selectedId) = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual bool IsLock() const = 0;
    virtual void SetLock(bool locked) = 0;
    // Read only when the usable generals are first built: 0 generals, 1 children.
    virtual void SetApplyGeneralType(int32_t type) = 0;
    // The most teams the edit may hold.
    virtual void SetMaxTroopSum(int32_t count) = 0;
    virtual const OrderedMap<int32_t, GeneralRecord>& ValidGenerals() = 0;
};

class IMultiEmbattleEditorOpener : public IService {
  public:
    // Opens the editor screen; `onReady` gets it once it stands (nothing when it did not open),
    // where the opener sets its callbacks and inits it.
    virtual void Open(int32_t screenId, std::function<void(IMultiEmbattleEditor&)> onReady) = 0;
};

}  // namespace qx
