/*
 * Runs the editor in which a player spreads generals over several teams, each kept either as a
 * plain list or as a map from cell to general. Taps and drags end in a change to the current
 * team's container, which it shares by pointer with the editor's cache, so the save button can
 * compare that cache with copies taken at the last save. In cell mode data and screen update each
 * other through callbacks, and a flag on each leg stops the loop. Callbacks must be set before
 * teams are handed in. Most of them may close the editor, so code that goes on afterwards tests a
 * held Ref.
 */
#include "features/army/embattle/MultiEmbattleView.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "features/army/embattle/TeamRules.h"
#include "features/army/formation/EmbattleRules.h"
#include "features/army/formation/SitePick.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/XLogger.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXMaterial.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
using Layout = QXRefLayout;
using CellMap = OrderedMap<int32_t, int32_t>;

// The registered text service wins; ConstDict answers only while no such service is registered.
std::string ConstText(int32_t id) {
    if (auto service = QXServices::Instance().GetService<IConstData>()) return service->Get(id);
    return ConstDict::Instance().Get(id);
}

void ScaleTo(engine::Transform& t, engine::Vector3 from, engine::Vector3 to, float seconds) {
    widgets::PlayTweenFromTo<widgets::TweenScale>(t.gameObject(), from, to, seconds);
}

// Without a widget on the object this does nothing, so a template may leave it out.
void Name(engine::Component& c, const std::string& name) {
    if (auto widget = c.gameObject().GetComponent<widgets::Widget>()) widget->set_elementId(name);
}

// Null for a transform that carries no card slot. The grid's sort relies on that, since it is
// handed bare transforms.
const EmbattleGeneralIcon* SlotOf(const engine::Transform& t) {
    return t.gameObject().GetComponent<EmbattleGeneralIcon>().Get();
}
}  // namespace

// ---- a team

bool MultiEmbattleItem::IsValid() { return onValid ? onValid(*this) : false; }

void MultiEmbattleItem::Selection() {
    if (onSelection) onSelection(*this);
}

// Selecting from code takes the same way as a tap where the row has an event trigger; Selection is
// registered under that name for such triggers. A row without one calls Selection directly.
void MultiEmbattleItem::OnSelection() {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->HandleTriggers(true, false);
    else
        Selection();
}

// buildTeams sets exactly one of the two containers, so the order of the tests does not matter. A
// team with neither counts 0.
int32_t MultiEmbattleItem::GeneralSum() const {
    if (generals) return static_cast<int32_t>(generals->size());
    if (embattle) return teams::PlacedCount(*embattle);
    return 0;
}

// Adds up the cell map only, so a list team yields 0. The sum is 64-bit because the attribute of
// each general already is.
int64_t MultiEmbattleItem::FightOp() const {
    int64_t sum = 0;
    if (!embattle) return sum;
    for (const auto& [cell, general] : *embattle)
        if (general != 0) sum += GeneralMgr::Instance().GetAttributeI64(general, FightAttribute);
    return sum;
}

// A negative answer means there is no cell to give, which onClickRightGeneral reports as an error.
// A list team has no cells and so gets -1.
int32_t MultiEmbattleItem::GetEmptyEmbattleIndex(int32_t soldierType) const {
    return embattle ? teams::EmptyCellFor(*embattle, maxSum, soldierType) : -1;
}

// Writes one cell and tells the others. With onlyRefreshData false the change starts in the data:
// onSetEmbattle redraws the cell on screen, the cell reports back through UpdateEmbattleData, and
// that calls here with true, which ends the round. Passing false there would recurse without end.
// Neither the cell number nor maxSum is checked here, so callers must choose a valid cell first.
bool MultiEmbattleItem::SetEmbattle(int32_t cell, int32_t generalId, bool onlyRefreshData) {
    if (!embattle) return false;
    (*embattle)[cell] = generalId;
    // onSetEmbattle reaches the opener's code through the second leg, and that may destroy this
    // team. The Ref is tested before the members are used again.
    engine::Ref<MultiEmbattleItem> self(this);
    if (!onlyRefreshData && onSetEmbattle) onSetEmbattle(cell, generalId);
    if (self && onUpdateDict) onUpdateDict(*this, *embattle);
    return true;
}

// A toggle for list teams. With maxSum 5 and five generals listed, a tap on one of them removes
// him and returns true, while a sixth general is refused with false.
bool MultiEmbattleItem::Set(int32_t generalId) {
    return Contains(generalId) ? RemoveGeneral(generalId) : AddGeneral(generalId);
}

// Makes the list on first use and refuses once maxSum is reached. Duplicates are not looked for:
// Set asks Contains first, and any other caller has to do the same.
bool MultiEmbattleItem::AddGeneral(int32_t generalId) {
    if (!generals) generals = std::make_shared<std::vector<int32_t>>();
    if (static_cast<int32_t>(generals->size()) >= maxSum) return false;
    generals->push_back(generalId);
    if (onUpdate) onUpdate(*this, *generals);
    return true;
}

// Takes out the first match and keeps the order of the rest. A general who is not listed changes
// nothing, and onUpdate stays silent.
bool MultiEmbattleItem::RemoveGeneral(int32_t generalId) {
    if (!generals) return false;
    auto it = std::find(generals->begin(), generals->end(), generalId);
    if (it == generals->end()) return false;
    generals->erase(it);
    if (onUpdate) onUpdate(*this, *generals);
    return true;
}

// With a cell map the list is not consulted. Ask only for real generals: free cells are stored as
// 0, so Contains(0) is true for a team with a stored free cell.
bool MultiEmbattleItem::Contains(int32_t generalId) const {
    if (embattle) {
        for (const auto& [cell, general] : *embattle)
            if (general == generalId) return true;
        return false;
    }
    return generals && std::find(generals->begin(), generals->end(), generalId) != generals->end();
}

// Redraws both the count, such as "3/5", and the selection mark. Callers that only want a fresh
// count must therefore pass the present selection along, as the update hooks in buildTeams do.
void MultiEmbattleItem::Show(bool selected) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kCount, std::to_string(GeneralSum()) + "/" + std::to_string(maxSum));
    Ext::SetVisiable(*table, kSelected, selected);
}

// ---- the general on a cell

void MultiEmbattleGeneralItem::UpdateGeneral(int32_t generalId) {
    // The id is stored before any card exists, because bindCard reads it when the card arrives.
    mGeneralId = generalId;
    SetColliderEnabled(generalId != 0);
    // An emptied site keeps its card and only switches it off, so the next general can reuse it
    // without another load.
    if (generalId == 0) {
        if (item) item->gameObject().SetActive(false);
        return;
    }
    if (item) {
        bindCard();
        return;
    }
    // One request is enough. If 101 is set and then 205 before the card arrives, the second call
    // only changes mGeneralId, and the card is bound to 205 when it comes.
    if (cardRequested_ || !RefData()) return;
    cardRequested_ = true;
    Base::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kMount, CardTemplateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(engine::Ref<QXGeneralCard>, int32_t)>(
            [self = engine::Ref<MultiEmbattleGeneralItem>(this)](engine::Ref<QXGeneralCard> card,
                                                                 int32_t) {
                // The card comes by callback, by which time this site may be gone.
                if (!self || !card) return;
                // The card gets no click handler of its own; a tap on a placed general is answered
                // by OnFunction of this item.
                card->SetClickEvent(nullptr);
                auto& t = card->transform();
                // The parent is set first, since the position, rotation and scale that follow are
                // relative to it.
                t.SetParent(&self->transform(), false);
                t.set_localPosition(engine::Vector3());
                t.set_localRotation(engine::Quaternion::identity());
                t.set_localScale(engine::Vector3::one());
                self->item = card;
                self->bindCard();
            }));
}

void MultiEmbattleGeneralItem::bindCard() {
    if (!item) return;
    // The general may have left while the card was on its way.
    item->gameObject().SetActive(mGeneralId != 0);
    if (mGeneralId == 0) return;
    item->SetMode(QXGeneralCard::EmbattleMode);
    // The player's own record is preferred; without one the card is given the bare id.
    if (auto record = GeneralMgr::Instance().GetGeneralResponse(mGeneralId))
        item->SetGeneral(record, false);
    else
        item->SetGeneralId(mGeneralId, false);
}

// Looks at the direct parent only, so the item must hang right under its cell. With no cell found,
// a tap does nothing and a swap with another general is given up.
engine::Ref<MultiEmbattleCellItem> MultiEmbattleGeneralItem::Cell() {
    auto parent = transform().parent();
    if (!parent) return {};
    return parent->gameObject().GetComponent<MultiEmbattleCellItem>();
}

void MultiEmbattleGeneralItem::OnFunction() {
    if (auto cell = Cell()) cell->RevertToGeneralList(mGeneralId);
}

// Dropping onto a cell. The dragged object itself does not change cells: the general's id moves,
// and both cells redraw from it. A drop on the item's own cell changes nothing.
void MultiEmbattleGeneralItem::Swap(MultiEmbattleCellItem& cell) {
    auto own = Cell();
    if (own && own.Get() == &cell) return;
    if (auto there = cell.General(); there && there->GeneralId() != 0) {
        // A full cell trades its general instead of losing him.
        Swap(*there);
        return;
    }
    // The id is copied before the cells change. The target is filled first and the old cell
    // emptied after, so for a moment the team holds him twice and its update hooks see that state.
    const int32_t moving = mGeneralId;
    cell.UpdateGeneral(moving, true);
    if (own) own->UpdateGeneral(0, true);
}

// Trades the ids of two cells. Both are read before the first write: with 101 here and 205 there,
// the first update already puts 205 into this item, and reading mGeneralId after it would hand 205
// back instead of 101.
void MultiEmbattleGeneralItem::Swap(MultiEmbattleGeneralItem& other) {
    if (&other == this) return;
    auto own = Cell();
    auto theirs = other.Cell();
    if (!own || !theirs) return;
    const int32_t mine = mGeneralId, their = other.GeneralId();
    own->UpdateGeneral(their, true);
    theirs->UpdateGeneral(mine, true);
}

// Picking up grows the item from 1 to 1.2 in 0.15 seconds, letting go shrinks it in 0.1. The start
// scale is set outright, so a tween cut short does not leave the next one starting from an odd
// size.
void MultiEmbattleGeneralItem::DoDragTween(bool forward) {
    const engine::Vector3 big(1.2f, 1.2f, 1), one(1, 1, 1);
    if (forward) {
        transform().set_localScale(one);
        ScaleTo(transform(), one, big, 0.15f);
    } else {
        transform().set_localScale(big);
        ScaleTo(transform(), big, one, 0.1f);
    }
}

void MultiEmbattleGeneralItem::SetColliderEnabled(bool enabled) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kCollider, enabled);
}

bool MultiEmbattleGeneralItem::ColliderEnabled() {
    auto table = RefData();
    return table && Ext::GetBoxColliderEnable(*table, kCollider);
}

// ---- a cell

void MultiEmbattleCellItem::SetLock(bool isLock) {
    // Decides which of two colliders takes the touch. Unlocked and empty: the cell's, for drops
    // and picks. Unlocked with a general: the general's, for dragging and taps. Locked: neither.
    auto general = General();
    const bool holds = general && general->GeneralId() != 0;
    SetEnable(!isLock && !holds);
    if (general) general->SetColliderEnabled(!isLock && holds);
}

void MultiEmbattleCellItem::SetEnable(bool enable) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kCollider, enable);
}

// Puts a general on the cell, or empties it with 0. Pass callback true when the change starts on
// screen and has to reach the team's data, false when the cell is only drawn from data that
// already holds it.
void MultiEmbattleCellItem::UpdateGeneral(int32_t generalId, bool callback) {
    SetEnable(generalId == 0);
    if (auto general = General()) general->UpdateGeneral(generalId);
    if (callback && onSetEmbattle) onSetEmbattle(Index, generalId);
}

// The lit look is the sprite whose id follows SiteSpriteId, so the two must stay neighbours.
void MultiEmbattleCellItem::SetLit(bool lit) {
    lit_ = lit;
    if (auto table = RefData()) Ext::SetSpriteName(*table, kSite, SiteSpriteId + (lit ? 1 : 0));
}

// The list's card is unmarked first, through the hook, and only then is the cell emptied and the
// data told. The hook ends in the opener's code, hence the test of self in between.
void MultiEmbattleCellItem::RevertToGeneralList(int32_t generalId) {
    engine::Ref<MultiEmbattleCellItem> self(this);
    if (onRevertToGeneralList) onRevertToGeneralList(generalId);
    if (self) UpdateGeneral(0, true);
}

engine::Ref<MultiEmbattleGeneralItem> MultiEmbattleCellItem::General() {
    auto table = RefData();
    return table ? table->GetEngineElement<MultiEmbattleGeneralItem>(kGeneralItem, false)
                 : engine::Ref<MultiEmbattleGeneralItem>();
}

// A missing table or collider reads as disabled.
bool MultiEmbattleCellItem::ColliderEnabled() {
    auto table = RefData();
    auto collider = table ? table->GetEngineElement<widgets::BoxCollider>(kCollider, false)
                          : engine::Ref<widgets::BoxCollider>();
    return collider && collider->enabled();
}

// ---- dragging

engine::Ref<MultiEmbattleGeneralItem> MultiEmbattleDragDropItem::Self() {
    // The result is kept, and a lookup that found nothing is tried again on the next call.
    if (!self_) self_ = gameObject().GetComponent<MultiEmbattleGeneralItem>();
    return self_;
}

void MultiEmbattleDragDropItem::OnDragDropStart() {
    widgets::DragDropItem::OnDragDropStart();
    if (auto self = Self()) self->DoDragTween(true);
}

// The surface under the finger decides: a cell takes or trades the general, another general trades
// with this one, and anything else leaves the data as it was. The base class handles the release
// first.
void MultiEmbattleDragDropItem::OnDragDropRelease(engine::Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropRelease(surface);
    auto self = Self();
    if (!self || !surface) return;
    if (auto cell = surface->GetComponent<MultiEmbattleCellItem>()) {
        self->Swap(*cell);
        self->DoDragTween(false);
    } else if (auto other = surface->GetComponent<MultiEmbattleGeneralItem>()) {
        // Both items shrink after a trade, since each now shows a different general.
        self->Swap(*other);
        self->DoDragTween(false);
        other->DoDragTween(false);
    }
}

// Runs the item home whatever the drop did: back to its parent's origin and to scale 1. The tween
// starts from the present scale, so it fits both a miss at full size and a drop whose shrinking
// has already begun.
void MultiEmbattleDragDropItem::OnDragDropEnd(engine::Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropEnd(surface);
    transform().set_localPosition(engine::Vector3());
    ScaleTo(transform(), transform().localScale(), engine::Vector3::one(), 0.1f);
}

// ---- the editor

void MultiEmbattleView::VisitFields(engine::FieldVisitor& v) {
    // The strings are the names a visitor sees and do not depend on the members' C++ names.
    QXSceneViewerNoneResponse::VisitFields(v);
    v.Field("MaxEmbattleSum", MaxEmbattleSum);
    v.Field("MaxTroopSum", MaxTroopSum);
    v.Field("IsSaveAllEmbattles", IsSaveAllEmbattles);
    v.Field("IsHideOthers", IsHideOthers);
    v.Field("GeneralIconTemplateId", GeneralIconTemplateId);
    v.Field("IsEnableDragGeneral", IsEnableDragGeneral);
}

void MultiEmbattleView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    setUp();
}

// Called on awake and again by both Init methods, whichever comes first. The flag is set only once
// the table is there, so a call that came too early can be repeated.
void MultiEmbattleView::setUp() {
    if (setUp_) return;
    auto table = RefData();
    if (!table) return;
    setUp_ = true;
    Ext::SetText(*table, TitleSlot(*table), ConstText(TitleText));
    showHookButtons();
    engine::Ref<MultiEmbattleView> self(this);
    Layout::SetCustomSort(*table, kGrid,
                          [self](const engine::Transform& a, const engine::Transform& b) {
                              const auto *sa = SlotOf(a), *sb = SlotOf(b);
                              if (!sa || !sb || !sa->General() || !sb->General())
                                  return sa != nullptr && sb == nullptr;
                              // Comparison is three-way and only a negative result means "before",
                              // so two equal generals are never each placed ahead of the other.
                              // The opener compares cards, the default compares records.
                              if (self && self->callbacks.onSortGeneral)
                                  return self->callbacks.onSortGeneral(sa->Card(), sb->Card()) < 0;
                              return GeneralMgr::Sort(*sa->General(), *sb->General()) < 0;
                          });
    if (!cellMode()) return;
    for (int32_t i = 0; i < kCellCount; ++i) {
        // A missing cell is logged and skipped, and the others still work. Later code gets null
        // from CellAt for it and has to test.
        auto cell = table->GetEngineElement<MultiEmbattleCellItem>(kFirstCell + i, false);
        if (!cell) {
            XLogger::LogErrorFormat("MultiEmbattleView: no cell at element {0}", kFirstCell + i);
            continue;
        }
        // Index is the number the cell reports back with each change, so it must match the key in
        // the team's map: element kFirstCell + 3 is cell 3.
        cell->Index = i;
        cell->onSetEmbattle = [self](int32_t c, int32_t g) {
            if (self) self->UpdateEmbattleData(c, g);
        };
        cell->onRevertToGeneralList = [self](int32_t g) {
            if (self) self->RevertToGeneralList(g);
        };
        Name(*cell, "cell-" + std::to_string(i));
        if (auto general = cell->General()) Name(*general, "site-" + std::to_string(i));
        // An empty cell's touch is there for drops; a tap on it picks it for the next general.
        cell->gameObject().GetOrAddComponent<widgets::EventListener>()->onClickFn = [self, i] {
            if (self) self->OnClickCell(i);
        };
    }
}

// Replaces the whole set of hooks. Call it before InitLists or InitCells, which already use the
// hooks for new teams and the first selection. The two buttons follow at once, because each is
// live only while its hook is set.
void MultiEmbattleView::SetCallbacks(MultiEmbattleCallbacks cb) {
    callbacks = std::move(cb);
    showHookButtons();
}

void MultiEmbattleView::showHookButtons() {
    showButton(kOneKeyButton, bool(callbacks.onOneKey));
    showButton(kDismissButton, bool(callbacks.onOneDismiss));
}

// Switches touch and look together, so a button that looks gray cannot be pressed. A template
// without the button is skipped.
void MultiEmbattleView::showButton(int32_t id, bool enabled) {
    auto table = RefData();
    if (!table || !table->Exist(id)) return;
    Ext::SetBoxColliderEnable(*table, id, enabled);
    Ext::SetBatchSpriteGray(*table, id, !enabled);
    if (auto button = table->GetEngineElementSceneObject(id))
        for (const auto& label : button->GetComponentsInChildren<widgets::Label>(true)) {
            if (enabled)
                QXWidgetLooks::SetLabelNomal(label);
            else
                QXWidgetLooks::SetLabelGray(label);
        }
}

// Copies the contents, not the pointers. Teams edit the very containers the cache points to, so a
// kept pointer would change with each edit and Unsaved would find no difference. A null team is
// kept as nullopt, apart from an empty one.
void MultiEmbattleView::keepSaved() {
    savedKept_ = true;
    savedLists_.clear();
    savedCells_.clear();
    for (const auto& [id, list] : cache)
        savedLists_.insert_or_assign(id, list ? std::optional(*list) : std::nullopt);
    for (const auto& [id, cells] : cacheDict)
        savedCells_.insert_or_assign(id, cells ? std::optional(*cells) : std::nullopt);
}

// Equal sizes plus every present id found among the saved ones mean the same set of teams. With 1
// and 2 saved and 1 and 3 now, the sizes agree, but 3 is not found and the result is true.
bool MultiEmbattleView::Unsaved() const {
    if (cellMode()) {
        if (cacheDict.size() != savedCells_.size()) return true;
        for (const auto& [id, cells] : cacheDict) {
            auto saved = savedCells_.find(id);
            if (saved == savedCells_.end()) return true;
            const CellMap* before = saved->second ? &*saved->second : nullptr;
            if (!teams::SameCells(cells.get(), before)) return true;
        }
        return false;
    }
    if (cache.size() != savedLists_.size()) return true;
    for (const auto& [id, list] : cache) {
        auto saved = savedLists_.find(id);
        if (saved == savedLists_.end()) return true;
        const std::vector<int32_t>* before = saved->second ? &*saved->second : nullptr;
        if (!teams::SameList(list.get(), before)) return true;
    }
    return false;
}

void MultiEmbattleView::showSave() { showButton(kSaveButton, Unsaved()); }

// Also run at the end of bindGenerals, so slots made after SetLock get the same state as the older
// ones.
void MultiEmbattleView::showCardsLocked() {
    for (auto& slot : generals) {
        if (!slot) continue;
        if (auto widget = slot->gameObject().GetComponent<widgets::Widget>())
            widget->set_alpha(mLock ? kLockedCardAlpha : 1.0f);
        if (auto box = slot->gameObject().GetComponent<widgets::BoxCollider>())
            box->set_enabled(!mLock);
    }
}

int32_t MultiEmbattleView::TitleSlot(IQXRefData& table) {
    // Where the callers write a caption into 6, 5 carries a value of theirs.
    return table.Exist(kCaption) ? kCaption : kTitle;
}

void MultiEmbattleView::SetTitle(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, TitleSlot(*table), text);
}

// Cards are locked in both modes; cells exist only in cell mode. Unlocking lets each cell choose
// its collider again by whether it holds a general.
void MultiEmbattleView::SetLock(bool locked) {
    mLock = locked;
    showCardsLocked();
    if (!cellMode()) return;
    for (int32_t i = 0; i < kCellCount; ++i)
        if (auto cell = CellAt(i)) cell->SetLock(locked);
}

// Gathered once and then kept for the editor's life, so a general whose state changes later still
// counts as he did. The flag, not an empty map, marks the work as done, so a player with no
// fitting general is not searched again on each call.
const OrderedMap<int32_t, GeneralRecord>& MultiEmbattleView::ValidGenerals() {
    if (!validBuilt_) {
        validBuilt_ = true;
        for (const auto& item : GeneralMgr::Instance().GetGeneralItems(ApplyGeneralType)) {
            auto record = item ? item->Data() : nullptr;
            if (record && record->get_State() == 0)
                validGenerals.insert_or_assign(record->get_General_id(), record);
        }
    }
    return validGenerals;
}

// Each call makes a new map with every cell present and set to 0. The explicit zeros matter:
// OnClickCell ignores a cell that has no entry, so a map lacking them could not be picked in.
TeamCells MultiEmbattleView::DefaultEmbattleDict() {
    auto cells = std::make_shared<CellMap>();
    for (int32_t i = 0; i < kCellCount; ++i) cells->insert_or_assign(i, 0);
    return cells;
}

void MultiEmbattleView::DefaultInitGeneral(const GeneralCardRef& card,
                                           const GeneralRecord& general) {
    if (!card) return;
    card->SetMode(QXGeneralCard::EmbattleMode);
    card->SetGeneral(general, false);
}

// Shows list teams. The cache takes the given pointers, so edits go into the caller's lists, while
// givenLists_ keeps copies for OnSave to compare with. Rows and cards must be ready before Select,
// which marks the cards, and bindGenerals clears those marks.
void MultiEmbattleView::InitLists(const OrderedMap<int32_t, TeamGenerals>& teams,
                                  int32_t selectedId) {
    setUp();
    cache = teams;
    givenLists_.clear();
    for (const auto& [id, list] : teams)
        if (list) givenLists_.insert_or_assign(id, *list);
    // An Init after the first (a fill, a dismiss-all, the server's answer) compares with what
    // was saved, not with itself.
    if (!savedKept_) keepSaved();
    // Select ends in the opener's onSelectedEmbattle, after which the editor may be gone.
    engine::Ref<MultiEmbattleView> self(this);
    buildTeams();
    bindGenerals();
    Select(selectedId);
    if (self) showSave();
}

// The same steps for cell teams. The maps are shared with the caller as well: a general placed
// here appears in the map that was passed in.
void MultiEmbattleView::InitCells(const OrderedMap<int32_t, TeamCells>& teams, int32_t selectedId) {
    setUp();
    cacheDict = teams;
    givenCells_.clear();
    for (const auto& [id, cells] : teams)
        if (cells) givenCells_.insert_or_assign(id, *cells);
    if (!savedKept_) keepSaved();
    engine::Ref<MultiEmbattleView> self(this);
    buildTeams();
    bindGenerals();
    Select(selectedId);
    if (self) showSave();
}

// Makes one row per cached team, reusing rows from the last call. With three rows and two teams,
// the first two are filled anew and the third is switched off and dropped.
void MultiEmbattleView::buildTeams() {
    auto table = RefData();
    if (!table) return;
    engine::Ref<MultiEmbattleView> self(this);
    std::vector<int32_t> ids;
    if (cellMode())
        for (const auto& [id, cells] : cacheDict) ids.push_back(id);
    else
        for (const auto& [id, list] : cache) ids.push_back(id);
    size_t used = 0;
    for (int32_t id : ids) {
        if (used == embattles.size()) {
            auto item = Ext::Instantiate<MultiEmbattleItem>(*table, kTeams, kTeamTemplate);
            if (!item) break;
            embattles.push_back(item);
        }
        auto item = embattles[used++];
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->maxSum = MaxEmbattleSum;
        item->onSelection = [self](MultiEmbattleItem& it) {
            if (self) self->onClickEmbattle(it);
        };
        // Runs after each change of a list: the count is redrawn, the save button is weighed
        // again, and the opener hears last.
        item->onUpdate = [self](MultiEmbattleItem& it, const std::vector<int32_t>& list) {
            if (!self) return;
            it.Show(self->current.Get() == &it);
            self->showSave();
            if (self->callbacks.onUpdateEmbattle) self->callbacks.onUpdateEmbattle(it, list);
        };
        item->onSetEmbattle = [self](int32_t cell, int32_t general) {
            if (self) self->SetEmbattle(cell, general);
        };
        item->onUpdateDict = [self](MultiEmbattleItem& it, const CellMap& cells) {
            if (!self) return;
            it.Show(self->current.Get() == &it);
            self->showSave();
            if (self->callbacks.onUpdateDictEmbattle)
                self->callbacks.onUpdateDictEmbattle(it, cells);
        };
        // Without an onValidSaveEmbattle hook every team counts as not valid, and OnSave then
        // hands over an empty result.
        item->onValid = [self](MultiEmbattleItem& it) {
            return self && self->callbacks.onValidSaveEmbattle &&
                   self->callbacks.onValidSaveEmbattle(it);
        };
        item->id = id;
        // The team gets the cache's own pointer, so its edits show up in the cache. The other
        // container is cleared because GeneralSum and Contains tell the kind of team by which one
        // is set.
        if (cellMode()) {
            item->embattle = cacheDict.at(id);
            item->generals = nullptr;
        } else {
            item->generals = cache.at(id);
            item->embattle = nullptr;
        }
        Name(*item, "team-" + std::to_string(id));
        // The team's id as its label; an opener may name it otherwise when it is made.
        if (auto t = item->RefData())
            Ext::SetText(*t, MultiEmbattleItem::kName, std::to_string(id));
        // The row is reset before the opener sees it, so what onInitEmbattle changes on it stays.
        item->Show(false);
        if (callbacks.onInitEmbattle) callbacks.onInitEmbattle(*item);
        if (!self) return;
    }
    for (size_t i = used; i < embattles.size(); ++i)
        if (embattles[i]) embattles[i]->gameObject().SetActive(false);
    embattles.resize(used);
    // A row that was dropped must not remain the current team.
    if (current && std::find(embattles.begin(), embattles.end(), current) == embattles.end())
        current = {};
    Layout::Reposition(*table, kTeams, false);
    if (cellMode()) {
        const auto buttons = teams::AddButtonsFor(static_cast<int32_t>(used), MaxTroopSum);
        Ext::SetVisiable(*table, kAddLower, buttons.lower);
        Ext::SetVisiable(*table, kAddUpper, buttons.upper);
    }
}

void MultiEmbattleView::bindGenerals() {
    auto table = RefData();
    if (!table) return;
    // The slots in use are switched on again below, so the record of places hidden along with
    // their cards starts afresh.
    hiddenWithCard_.clear();
    engine::Ref<MultiEmbattleView> self(this);
    size_t used = 0;
    for (const auto& [id, record] : ValidGenerals()) {
        if (!record) continue;
        if (used == generals.size()) {
            auto slot = Ext::Instantiate<EmbattleGeneralIcon>(*table, kGrid, kCardTemplate);
            if (!slot) break;
            generals.push_back(slot);
        }
        auto slot = generals[used++];
        if (!slot) continue;
        slot->gameObject().SetActive(true);
        // The template id and both hooks are set before SetGeneral, so whatever that call starts
        // finds them in place.
        slot->cardTemplateId = GeneralIconTemplateId;
        slot->SetSelect(false);
        slot->onBindCard = [self, held = slot](const GeneralCardRef& card, const GeneralRecord& g) {
            if (self && self->callbacks.onInitGeneral)
                self->callbacks.onInitGeneral(card, g);
            else
                DefaultInitGeneral(card, g);
            // A card that arrives after a team was chosen is told its state as those there
            // were: one its opener hides is not listed beside the cell its general stands on.
            if (self && held && self->current)
                self->tellSelected(*held, self->selectedNow(held->GeneralId()));
        };
        slot->onClick = [self](EmbattleGeneralIcon& it) {
            if (self) self->onClickRightGeneral(it);
        };
        slot->SetGeneral(record, false);
        slot->SetWidgetName("general-" + std::to_string(id));
    }
    for (size_t i = used; i < generals.size(); ++i)
        if (generals[i]) generals[i]->gameObject().SetActive(false);
    showCardsLocked();
    relayoutGrid();
}

void MultiEmbattleView::relayoutGrid() {
    if (auto table = RefData()) Layout::Reposition(*table, kGrid);
}

// Falls back to the first team when the id is unknown: with teams 1 and 2, Select(5) chooses 1. It
// returns right after OnSelection, because the hooks behind that call may rebuild the very list
// being walked.
void MultiEmbattleView::Select(int32_t teamId) {
    for (auto& item : embattles)
        if (item && item->id == teamId) {
            item->OnSelection();
            return;
        }
    if (!embattles.empty() && embattles.front()) embattles.front()->OnSelection();
}

// Makes a team current and redraws everything that depends on it: row marks, the generals on
// offer, card marks and the cells.
void MultiEmbattleView::onClickEmbattle(MultiEmbattleItem& item) {
    engine::Ref<MultiEmbattleView> self(this);
    // A picked cell belongs to the team it was picked in, so it is dropped before another team
    // takes over. A tap on the current team keeps it.
    if (current.Get() != &item) pickCell(-1);
    current = engine::Ref<MultiEmbattleItem>(&item);
    for (auto& team : embattles)
        if (team) team->Show(team == current);
    // Collects the generals of the other teams. With IsHideOthers their slots leave the list: if
    // team 2 holds 205, his slot is off while team 1 is current. Only slots whose state differs
    // are touched.
    std::set<int32_t> others;
    for (auto& team : embattles) {
        if (!team || team == current) continue;
        if (team->embattle) {
            for (const auto& [cell, general] : *team->embattle)
                if (general != 0) others.insert(general);
        } else if (team->generals) {
            others.insert(team->generals->begin(), team->generals->end());
        }
    }
    auto table = RefData();
    if (IsHideOthers && table) {
        for (auto& slot : generals)
            if (slot && slot->gameObject().activeSelf() != !others.count(slot->GeneralId()))
                slot->gameObject().SetActive(!others.count(slot->GeneralId()));
        relayoutGrid();
        Layout::RepositionUIPanel(*table, kGridPanel, false);
    }
    for (auto& slot : generals) {
        if (!slot || !slot->General()) continue;
        const int32_t id = slot->GeneralId();
        // The slot's own mark means "in this team", while the opener is also told "selected" for
        // generals of other teams when IsHideOthers is set. selectedNow must give the same answer
        // for cards that arrive later.
        const bool selected = current->Contains(id) || (IsHideOthers && others.count(id));
        slot->SetSelect(current->Contains(id));
        tellSelected(*slot, selected);
        // tellSelected runs the opener's hook, which may close the editor or leave no current
        // team.
        if (!self || !current) return;
    }
    if (cellMode()) {
        for (int32_t i = 0; i < kCellCount; ++i) {
            auto cell = CellAt(i);
            if (!cell) continue;
            // A cell without an entry in the map is drawn empty. The callback stays off, since
            // this value comes from the team's data and writing it back would only fire the update
            // hooks.
            int32_t general = 0;
            if (current->embattle) current->embattle->TryGetValue(i, general);
            cell->UpdateGeneral(general, false);
        }
    }
    if (callbacks.onSelectedEmbattle) callbacks.onSelectedEmbattle(*current);
}

// A tap on a card in the list. In cell mode it can only add; taking a general off is done at his
// cell. In list mode the same tap adds or removes him.
void MultiEmbattleView::onClickRightGeneral(EmbattleGeneralIcon& card) {
    if (mLock || !current) return;
    const int32_t id = card.GeneralId();
    engine::Ref<EmbattleGeneralIcon> held(&card);
    if (cellMode()) {
        // A general already on a cell of this team stays where he is.
        if (current->Contains(id)) {
            if (callbacks.onErrorAddGeneral) callbacks.onErrorAddGeneral(current->id, id);
            return;
        }
        // The picked cell replaces the suggested one only when a cell was suggested at all. With 4
        // suggested and an empty cell 7 picked, he goes to 7; with -1 he is refused even though 7
        // is free, so a pick cannot get round the team's limit.
        int32_t cell = current->GetEmptyEmbattleIndex(card.SoldierType());
        int32_t picked = 0;
        if (cell >= 0 && pickedCell_ >= 0 && current->embattle &&
            current->embattle->TryGetValue(pickedCell_, picked) && picked == 0)
            cell = pickedCell_;
        if (cell >= 0) {
            // The pick ends before the general is placed. UpdateEmbattleData, reached from
            // SetEmbattle, then finds no pick to redraw; the target is already held in cell.
            pickCell(-1);
            current->SetEmbattle(cell, id, false);
            if (held) held->SetSelect(true);
            if (held) tellSelected(*held, true);
            return;
        }
    } else if (current->Set(id)) {
        // Set may have added or removed him, so the new state is asked for instead of assumed. The
        // hooks may also have cleared current.
        const bool in = current && current->Contains(id);
        if (held) held->SetSelect(in);
        if (held) tellSelected(*held, in);
        return;
    }
    // Reached in both modes when the team took nobody.
    if (callbacks.onErrorAddGeneral && current) callbacks.onErrorAddGeneral(current->id, id);
}

// Works out for a single general what onClickEmbattle works out for the whole list; the two must
// stay in step.
bool MultiEmbattleView::selectedNow(int32_t generalId) const {
    if (!current) return false;
    if (current->Contains(generalId)) return true;
    if (!IsHideOthers) return false;
    for (const auto& team : embattles)
        if (team && team != current && team->Contains(generalId)) return true;
    return false;
}

// Tells the opener about a card's state and then follows what the opener did with it. If the card
// was hidden, its slot goes too, so the grid shows no gap.
void MultiEmbattleView::tellSelected(EmbattleGeneralIcon& slot, bool selected) {
    if (!callbacks.onSelectGeneral) return;
    engine::Ref<EmbattleGeneralIcon> held(&slot);
    const GeneralCardRef card = slot.Card();
    callbacks.onSelectGeneral(card, selected);
    // An opener that hides a card takes its place in the list away with it.
    if (!held || !card) return;
    // Read after the hook, since the hook is what may have changed it.
    const bool cardShown = card->gameObject().activeSelf();
    auto& place = held->gameObject();
    if (!cardShown && place.activeSelf()) {
        place.SetActive(false);
        hiddenWithCard_.insert(held->GeneralId());
    } else if (cardShown && hiddenWithCard_.erase(held->GeneralId())) {
        // Only a place that was hidden along with its card comes back here. A slot switched off
        // because its general stands in another team is not in hiddenWithCard_ and stays off.
        place.SetActive(true);
    } else {
        // Nothing changed, so the grid is not laid out again.
        return;
    }
    relayoutGrid();
}

// The leg from data to screen. The cell is updated with its callback on, which leads to
// UpdateEmbattleData.
void MultiEmbattleView::SetEmbattle(int32_t cell, int32_t generalId) {
    if (auto item = CellAt(cell)) item->UpdateGeneral(generalId, true);
}

// The leg from screen to data, used by drags, returns to the list and SetEmbattle alike. It passes
// true so that the team does not redraw the cell that has just reported.
void MultiEmbattleView::UpdateEmbattleData(int32_t cell, int32_t generalId) {
    if (current) current->SetEmbattle(cell, generalId, true);
    // A general dragged onto the picked cell ends the pick; one taken off may make room.
    if (pickedCell_ >= 0) pickCell(cell == pickedCell_ && generalId != 0 ? -1 : pickedCell_);
}

// Only a cell that is stored and empty can be picked; a tap elsewhere leaves the present pick
// alone.
void MultiEmbattleView::OnClickCell(int32_t cell) {
    if (mLock || !current || !current->embattle || !cellMode()) return;
    int32_t general = 0;
    if (!current->embattle->TryGetValue(cell, general) || general != 0) return;
    pickCell(PickAfterTap(pickedCell_, cell));
}

// Stores the pick, -1 for none, and redraws the sites and the hint. Whether the team is full is
// counted anew each time, so calling it with the same cell refreshes the hint after a general has
// left.
void MultiEmbattleView::pickCell(int32_t cell) {
    pickedCell_ = cell;
    const bool full =
        current && current->embattle && teams::PlacedCount(*current->embattle) >= current->maxSum;
    ShowSitePick(RefData().Get(), cell, kCellCount, full, kPickHint, kFullHint,
                 [this](int32_t i, bool lit) {
                     if (auto item = CellAt(i)) item->SetLit(lit);
                 });
}

// A general on a cell may have no card in the list; then there is nothing to unmark, and the cell
// is emptied all the same.
void MultiEmbattleView::RevertToGeneralList(int32_t generalId) {
    if (auto slot = Card(generalId)) {
        slot->SetSelect(false);
        tellSelected(*slot, false);
    }
}

void MultiEmbattleView::OnFunction(int32_t keyCode) {
    switch (keyCode) {
        case Save:
            OnSave();
            break;
        case OneKey:
            OnOneKey();
            break;
        case Dismiss:
            OnDismiss();
            break;
        case AddTroop:
            OnAddTroop();
            break;
        default:
            break;
    }
}

// Collects the teams to send. Teams that are not valid are left out and, unless IsSaveAllEmbattles
// is set, so are those equal to what the last Init gave.
void MultiEmbattleView::OnSave() {
    if (cellMode()) {
        OrderedMap<int32_t, TeamCells> out;
        for (auto& team : embattles) {
            if (!team || !team->IsValid()) continue;
            if (!IsSaveAllEmbattles) {
                auto given = givenCells_.find(team->id);
                // The opener's own comparison is used only when both sides exist, so it never has
                // to deal with a missing team; otherwise the built-in one decides.
                const CellMap* before = given == givenCells_.end() ? nullptr : &given->second;
                const CellMap* now = team->embattle.get();
                const bool same = callbacks.onEqualsDictEmbattles && before && now
                                      ? callbacks.onEqualsDictEmbattles(*now, *before)
                                      : teams::SameCells(now, before);
                if (same) continue;
            }
            // The map is handed over by pointer, so a receiver that wants to keep this state must
            // copy it. In list mode the lists are copied here.
            out.insert_or_assign(team->id, team->embattle);
        }
        // Done before the hook, which may close the editor or call Init again; nothing of the
        // editor is used after it. The whole cache becomes the saved state, not just the teams in
        // out.
        keepSaved();
        showSave();
        if (callbacks.onSaveEmbattles) callbacks.onSaveEmbattles(out);
        return;
    }
    OrderedMap<int32_t, std::vector<int32_t>> out;
    for (auto& team : embattles) {
        if (!team || !team->IsValid()) continue;
        if (!IsSaveAllEmbattles) {
            auto given = givenLists_.find(team->id);
            const std::vector<int32_t>* before =
                given == givenLists_.end() ? nullptr : &given->second;
            const std::vector<int32_t>* now = team->generals.get();
            const bool same = callbacks.onEqualsEmbattles && before && now
                                  ? callbacks.onEqualsEmbattles(*now, *before)
                                  : teams::SameList(now, before);
            if (same) continue;
        }
        // A team without a list is handed over as an empty one.
        out.insert_or_assign(team->id, team->generals ? *team->generals : std::vector<int32_t>{});
    }
    keepSaved();
    showSave();
    if (callbacks.onSave) callbacks.onSave(out);
}

void MultiEmbattleView::OnOneKey() {
    if (callbacks.onOneKey) callbacks.onOneKey(ValidGenerals());
}

void MultiEmbattleView::OnDismiss() {
    if (callbacks.onOneDismiss) callbacks.onOneDismiss();
}

// Adds an empty team in cell mode until MaxTroopSum is reached: with a limit of 4, a call with
// four teams does nothing. The new team alone makes Unsaved true, since the saved set has one
// fewer.
void MultiEmbattleView::OnAddTroop() {
    if (!cellMode()) return;
    if (static_cast<int32_t>(cacheDict.size()) >= MaxTroopSum) return;
    std::vector<int32_t> ids;
    for (const auto& [id, cells] : cacheDict) ids.push_back(id);
    const int32_t id = teams::NextTeamId(ids);
    auto cells = DefaultEmbattleDict();
    // The map is in the cache before the hook runs, and the hook gets the same pointer, so
    // generals it places there appear when buildTeams makes the row.
    cacheDict.insert_or_assign(id, cells);
    engine::Ref<MultiEmbattleView> self(this);
    if (callbacks.onAddTroop) callbacks.onAddTroop(id, cells);
    if (!self) return;
    buildTeams();
    Select(id);
    if (self) showSave();
}

// An active slot is preferred, but a hidden one is still found. RevertToGeneralList needs this:
// the slot of a placed general may be hidden, and only through it can the slot be shown again.
engine::Ref<EmbattleGeneralIcon> MultiEmbattleView::Card(int32_t generalId) {
    for (auto& slot : generals)
        if (slot && slot->gameObject().activeSelf() && slot->GeneralId() == generalId) return slot;
    for (auto& slot : generals)
        if (slot && slot->GeneralId() == generalId) return slot;
    return {};
}

// The number is not checked: anything outside 0 to kCellCount - 1 would ask the table for some
// other element.
engine::Ref<MultiEmbattleCellItem> MultiEmbattleView::CellAt(int32_t cell) {
    auto table = RefData();
    return table ? table->GetEngineElement<MultiEmbattleCellItem>(kFirstCell + cell, false)
                 : engine::Ref<MultiEmbattleCellItem>();
}

bool MultiEmbattleView::AddButtonShown(int32_t element) {
    auto table = RefData();
    return table && Base::GetVisiable(*table, element);
}

// ---- the opener

void MultiEmbattleEditorOpener::Open(int32_t screenId,
                                     std::function<void(IMultiEmbattleEditor&)> onReady) {
    // onReady is called only if the loaded screen really is a MultiEmbattleView; with any other
    // screen the caller hears nothing.
    SceneMgr::Instance().LoadAsync(
        screenId,
        [onReady = std::move(onReady)](SceneMgr::Viewer viewer) {
            auto* editor = dynamic_cast<MultiEmbattleView*>(viewer.Get());
            if (!editor) return;
            if (onReady) onReady(*editor);
        },
        false, false);
}

// ---- the dev drill

namespace {
// Keeps the campaign formation's pages as the editor's teams and shows the server's answer to a
// save back in the editor. Owned by the editor's callbacks, so it lives as long as the editor.
class TeamsDrill final : public IEmbattleUpdateListener {
  public:
    engine::Ref<MultiEmbattleView> editor;
    // True from a save until the next update of the formation, so that changes made elsewhere do
    // not rebuild the editor.
    bool saving = false;

    // The manager was given a bare pointer to this object, so it has to be withdrawn before the
    // object goes.
    ~TeamsDrill() override {
        if (registered_) EmbattleMgr::Instance().Unregist(this, EmbattleType::PVE);
    }
    // Safe to call for each save; only the first registers.
    void Listen() {
        if (registered_) return;
        registered_ = true;
        EmbattleMgr::Instance().Regist(this, EmbattleType::PVE, false);
    }
    // Page n becomes team n + 1. With generals on pages 0 and 2 only, the result holds teams 1 and
    // 3. Sites that are not cells of the editor's board are skipped.
    static OrderedMap<int32_t, TeamCells> Teams() {
        OrderedMap<int32_t, TeamCells> out;
        for (int32_t page = 0; page < 4; ++page) {
            auto cells = MultiEmbattleView::DefaultEmbattleDict();
            auto site = EmbattleMgr::Instance().GetSite(EmbattleType::PVE, page);
            if (site)
                for (const auto& [s, g] : *site)
                    if (cells->count(s)) (*cells)[s] = g;
            // The first page always, the others once they hold someone.
            if (page == 0 || teams::PlacedCount(*cells) > 0) out.insert_or_assign(page + 1, cells);
        }
        return out;
    }
    // All four pages go to the manager together, so each starts as a copy of what it holds now and
    // only the saved teams replace theirs. Without that, a team left out of the save would lose
    // its page.
    void Save(const OrderedMap<int32_t, TeamCells>& saved) {
        std::array<EmbattleSite, 4> pages;
        for (int32_t page = 0; page < 4; ++page) {
            auto held = EmbattleMgr::Instance().GetSite(EmbattleType::PVE, page);
            pages[page] = std::make_shared<CellMap>(held ? *held : CellMap{});
        }
        for (const auto& [team, cells] : saved) {
            if (team < 1 || team > 4 || !cells) continue;
            // Free cells are dropped: {0: 101, 1: 0, 2: 205} is sent as {0: 101, 2: 205}.
            auto page = std::make_shared<CellMap>();
            for (const auto& [cell, general] : *cells)
                if (general != 0) page->insert_or_assign(cell, general);
            pages[team - 1] = page;
        }
        // Listening starts and the flag is set before the manager is called, so an update that
        // comes during the calls is not missed.
        Listen();
        saving = true;
        EmbattleMgr::Instance().UpdateEmbattleTemp(EmbattleType::PVE, pages[0], pages[1], pages[2],
                                                   pages[3]);
        EmbattleMgr::Instance().SendRealEmbattleRequest(EmbattleType::PVE);
    }
    void UpdateEmbattle(const EmbattleRecord& record, int32_t type) override {
        if (!saving || type != EmbattleType::PVE || !record || !editor) return;
        // Cleared at once, so one save accepts one answer.
        saving = false;
        // Read before InitCells rebuilds the teams. If that team is no longer among them, Select
        // falls back to the first.
        const int32_t selected = editor->Current() ? editor->Current()->id : 1;
        // Teams are read from the manager again, so the editor shows what it now holds and not
        // what was sent. For teams of 3 and 2 generals the title gets the numbers 2 and 5.
        auto teams = Teams();
        int32_t generals = 0;
        for (const auto& [id, cells] : teams) generals += teams::PlacedCount(*cells);
        editor->InitCells(teams, selected);
        editor->SetTitle(SafeFormat(ConstText(TeamsDrillView::SavedText),
                                    {std::to_string(teams.size()), std::to_string(generals)}));
    }

  private:
    bool registered_ = false;
};
}  // namespace

void TeamsDrillView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto opener = QXServices::Instance().GetService<IMultiEmbattleEditorOpener>();
    if (!opener) return;
    // The editor takes this screen's level: opening it closes this one.
    opener->Open(EditorId, [](IMultiEmbattleEditor& editor) {
        // The drill needs Current and SetTitle, so it works with the concrete view and gives up on
        // any other editor.
        auto* view = dynamic_cast<MultiEmbattleView*>(&editor);
        if (!view) return;
        // The save hook captures this pointer and so keeps the drill alive; once the editor's
        // callbacks go, the drill goes and stops listening.
        auto drill = std::make_shared<TeamsDrill>();
        drill->editor = engine::Ref<MultiEmbattleView>(view);
        MultiEmbattleCallbacks cb;
        // A team without generals is not offered for saving.
        cb.onValidSaveEmbattle = [](IMultiEmbattleTeam& team) { return team.GeneralSum() > 0; };
        cb.onSaveEmbattles = [drill](const OrderedMap<int32_t, TeamCells>& saved) {
            drill->Save(saved);
        };
        cb.onAddTroop = [](int32_t, const TeamCells&) {};
        // Hooks first: InitCells already builds rows and selects a team.
        editor.SetCallbacks(std::move(cb));
        editor.InitCells(TeamsDrill::Teams(), 1);
    });
}

// The strings are the names by which components and trigger functions are looked up, so a renamed
// class or method must keep its string here.
void RegisterMultiEmbattle() {
    RegisterGeneralIcon();
    engine::ComponentTypes::RegisterOnce<MultiEmbattleView>("MultiEmbattleView");
    engine::ComponentTypes::RegisterOnce<MultiEmbattleItem>("MultiEmbattleItem");
    engine::ComponentTypes::RegisterOnce<MultiEmbattleCellItem>("MultiEmbattleCellItem");
    engine::ComponentTypes::RegisterOnce<MultiEmbattleGeneralItem>("MultiEmbattleGeneralItem");
    engine::ComponentTypes::RegisterOnce<MultiEmbattleDragDropItem>("MultiEmbattleDragDropItem");
    engine::ComponentTypes::RegisterOnce<TeamsDrillView>("TeamsDrillView");
    QXTriggerDelegate::Register<MultiEmbattleView>("OnFunction", &MultiEmbattleView::OnFunction);
    // The editor's own close, beside the back key.
    QXTriggerDelegate::Register<MultiEmbattleView>("OnBack", &MultiEmbattleView::OnBack);
    QXTriggerDelegate::Register<MultiEmbattleItem>("Selection", &MultiEmbattleItem::Selection);
    QXTriggerDelegate::Register<MultiEmbattleGeneralItem>("OnFunction",
                                                          &MultiEmbattleGeneralItem::OnFunction);
    // An opener that is already registered stays, so another one can be put in place beforehand.
    if (!QXServices::Instance().GetService<IMultiEmbattleEditorOpener>())
        QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(
            std::make_shared<MultiEmbattleEditorOpener>());
}

}  // namespace qx::features::army
