/*
 * Runs the screen where generals are put into the cells of each clan war troop. The formations
 * live in ClanFightCtrl; tabs, cells and cards only show them. Choosing a tab draws that troop's
 * formation into the cells. A click, a drag or a removal changes a cell, which reports to
 * OnUpdateCell; that writes the change to the controller, recomputes the troop's power and redraws
 * both sides from the stored state. One-key fill skips the cells and replaces the controller's
 * whole set of formations, then saves it.
 */
#include "features/clanwar/troops/ClanFightBattleArray.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/battle/ClanFightSoliders.h"
#include "framework/QXRefDataBaseExtension.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "state/generals/GeneralMgr.h"
#include "state/tables/ClanFightEmbattleCells.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
using Layout = QXRefLayout;
using engine::Ref;
using E = GameEventConst;

void ScaleTo(engine::Transform& t, engine::Vector3 from, engine::Vector3 to, float seconds) {
    widgets::PlayTweenFromTo<widgets::TweenScale>(t.gameObject(), from, to, seconds);
}

// Gives the object's widget an element id so it can be found by name; an object without a widget
// is left unnamed.
void Name(engine::Component& c, const std::string& name) {
    if (auto widget = c.gameObject().GetComponent<widgets::Widget>()) widget->set_elementId(name);
}

std::string Short(int64_t value) { return Utils::GetValString(value, 99999); }

// Orders like a three-way compare, negative when a comes first. A missing general goes after a
// present one and two missing ones are equal, so GeneralMgr::Sort is only given real generals.
int32_t Sorted(const GeneralPtr& a, const GeneralPtr& b) {
    if (!a || !b) return a ? -1 : (b ? 1 : 0);
    return GeneralMgr::Sort(*a, *b);
}

// Stable, so generals that compare equal keep the order they came in and the cards do not change
// places between refreshes.
void SortGenerals(std::vector<GeneralPtr>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const GeneralPtr& a, const GeneralPtr& b) { return Sorted(a, b) < 0; });
}
}  // namespace

// ---- a troop's tab

bool ClanFightEmbattleMenuItem::IsCanEdit() const {
    // A tab without a record counts as editable. This goes by the state in the tab's own record,
    // while the screen's IsCanEdit asks the controller by troop id.
    const auto& r = QXThriftData();
    return !r || r->get_State() == ClanFightCtrl::EditableState;
}

int32_t ClanFightEmbattleMenuItem::TroopId() const {
    const auto& r = QXThriftData();
    return r ? r->get_TroopsId() : 0;
}

void ClanFightEmbattleMenuItem::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    GameEventManager::Instance().Register(
        E::ClanFight_Update_Troop,
        GameEventHandler::Bind<&ClanFightEmbattleMenuItem::OnUpdateEmbattle>(this, Token()));
    registered_ = true;
}

// Unregistering builds the handler from the same method, object and token as _OnStart did. The
// flag skips it when _OnStart never ran, and HasInstance keeps teardown from reaching for a
// manager that is already gone.
void ClanFightEmbattleMenuItem::_OnDestroy() {
    if (registered_ && GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(
            E::ClanFight_Update_Troop,
            GameEventHandler::Bind<&ClanFightEmbattleMenuItem::OnUpdateEmbattle>(this, Token()));
    QXRefThriftBehaviour::_OnDestroy();
}

void ClanFightEmbattleMenuItem::_OnInit() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    Ext::SetText(*table, kName, r->get_TroopsName().value_or(""));
    const int8_t state = r->get_State();
    // The status label is for troops that can no longer be edited; state 0 shows none either,
    // although IsCanEdit does not treat it as editable.
    const bool status = state != ClanFightCtrl::EditableState && state != 0;
    Ext::SetVisiable(*table, kStatus, status);
    if (status) {
        const std::string* text = ConstDict::Instance().GetStringDictValue(StateTexts, state);
        Ext::SetText(*table, kStatusText, text ? *text : std::string());
    }
    // The total starts as the record's own figure and holds until an edit makes UpdateTeamOp
    // compute it from the cells.
    totalOp = r->get_TatolFighting();
}

// Selecting from code fires the tab's trigger so that it acts as a tap would; without a trigger it
// calls OnFunction directly with key 1, the one key that reaches selectMenu.
void ClanFightEmbattleMenuItem::OnSelection() {
    auto table = RefData();
    auto trigger = table ? table->GetEngineElement<QXUIEventTrigger>(kTrigger, false)
                         : Ref<QXUIEventTrigger>();
    if (trigger)
        trigger->HandleTriggers(true, false);
    else
        OnFunction(1);
}

void ClanFightEmbattleMenuItem::OnFunction(int32_t key) {
    if (key == 1 && selectMenu) selectMenu(*this);
}

// Works from the controller's formation, not from the record, so the edit has to be stored before
// this is called. Empty cells, held as 0, are left out; a troop with no formation passes an empty
// list and its starting power alone.
void ClanFightEmbattleMenuItem::UpdateTeamOp() {
    const auto& r = QXThriftData();
    if (!r) return;
    std::vector<std::pair<int32_t, int64_t>> occupied;
    if (auto sites = ClanFightCtrl::Instance().GetEmbattle(r->get_TroopsId()))
        for (const auto& [cell, general] : *sites)
            if (general != 0)
                occupied.emplace_back(
                    cell, GeneralMgr::Instance().GetAttributeI64(general, FightAttribute));
    totalOp = ClanFightEmbattleCells::TroopPower(r->get_StartFighting(), occupied);
}

OutPtr ClanFightEmbattleMenuItem::OnUpdateEmbattle(const InputPtr& input) {
    auto troop = input ? input->GetParam<TroopPtr>(0) : nullptr;
    // The event carries one troop but reaches each registered tab, so the others drop out here by
    // id.
    if (!troop || troop->get_TroopsId() != TroopId()) return nullptr;
    // The record is replaced before the callback runs, because the screen reads the new figures
    // back from the tab.
    SetQXThriftData(troop);
    if (onUpdateEmbattleData) onUpdateEmbattleData(*this);
    return nullptr;
}

// ---- the general in a cell

Ref<ClanFightEmbattleCellItem> ClanFightEmbattleGeneralItem::Cell() {
    // The cell is found through the transform, so this object has to be a direct child of its
    // cell; anywhere else the result is empty and callers do nothing.
    auto parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<ClanFightEmbattleCellItem>()
                  : Ref<ClanFightEmbattleCellItem>();
}

// Stricter than the screen's check: with no cell, or a cell whose Parent is not set yet, the
// general cannot be moved.
bool ClanFightEmbattleGeneralItem::editable() {
    auto cell = Cell();
    return cell && cell->Parent && cell->Parent->IsCanEdit();
}

// The id is stored first and the card is made only when a general first needs one. Loading may
// finish later, and bindCard then reads the current id: if 7 and then 9 are set while the card is
// loading, it shows 9.
void ClanFightEmbattleGeneralItem::UpdateGeneral(int32_t generalId) {
    mGeneralId = generalId;
    if (generalId == 0) {
        // The card is hidden and kept, so the next general in this cell reuses it without another
        // load.
        if (item) item->gameObject().SetActive(false);
        return;
    }
    if (item) {
        bindCard();
        return;
    }
    // One request per object, however many ids come in while it is pending. Without reference data
    // it returns before the flag is set, so a later call can still make the request.
    if (cardRequested_ || !RefData()) return;
    cardRequested_ = true;
    Base::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kMount, CardTemplateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(Ref<QXGeneralCard>, int32_t)>(
            [self = Ref<ClanFightEmbattleGeneralItem>(this)](const Ref<QXGeneralCard>& card,
                                                             int32_t) {
                // The card may arrive after this object is gone, so the captured reference is
                // tested before use.
                if (!self || !card) return;
                card->SetMode(QXGeneralCard::EmbattleMode);
                card->AddHiddenParts({11, 2, 4, 8, 7, 5, 12, 9});
                card->SetClickEvent(nullptr);
                auto& t = card->transform();
                // The parent is set before position, rotation and scale, since those three are
                // relative to it.
                t.SetParent(&self->transform(), false);
                t.set_localPosition(engine::Vector3());
                t.set_localRotation(engine::Quaternion::identity());
                t.set_localScale(engine::Vector3::one());
                card->gameObject().set_layer(self->gameObject().layer());
                self->item = card;
                self->bindCard();
            }));
}

void ClanFightEmbattleGeneralItem::bindCard() {
    if (!item) return;
    // The general may have left while the card was on its way.
    item->gameObject().SetActive(mGeneralId != 0);
    if (mGeneralId != 0)
        item->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(mGeneralId), false);
}

// Moves the general to another cell. The old cell is emptied first, so at no point does the
// formation hold the general twice. With general 7 going from cell 0 to cell 3, cell 0 gets 0 and
// then cell 3 gets 7.
void ClanFightEmbattleGeneralItem::Swap(ClanFightEmbattleCellItem& cell) {
    auto own = Cell();
    if (!own || !editable() || own.Get() == &cell) return;
    // The id is copied because the update of the own cell below overwrites mGeneralId.
    const int32_t id = mGeneralId;
    Ref<ClanFightEmbattleCellItem> target(&cell);
    // This runs the screen's callback, which redraws the cells, so the target is held by reference
    // and tested again afterwards.
    own->UpdateGeneral(0, true);
    if (target) target->UpdateGeneral(id, true);
}

// Exchanges two generals in two writes: with 7 in cell 0 and 9 in cell 3, cell 0 gets 9 and then
// cell 3 gets the saved 7. Between the writes 9 stands in both cells, so the second one must not
// be left out.
void ClanFightEmbattleGeneralItem::Swap(ClanFightEmbattleGeneralItem& other) {
    auto own = Cell();
    auto theirs = other.Cell();
    if (!own || !theirs || &other == this || !editable()) return;
    const int32_t id = mGeneralId;
    own->UpdateGeneral(other.GeneralId(), true);
    if (theirs) theirs->UpdateGeneral(id, true);
}

void ClanFightEmbattleGeneralItem::DoDragTween(bool forward) {
    const engine::Vector3 big(1.2f, 1.2f, 1), one(1, 1, 1);
    // The start scale is set at once, so a tween cut short by an earlier drag does not leave the
    // object at an odd size.
    if (forward) {
        transform().set_localScale(one);
        ScaleTo(transform(), one, big, 0.15f);
    } else {
        transform().set_localScale(big);
        ScaleTo(transform(), big, one, 0.1f);
    }
}

void ClanFightEmbattleGeneralItem::SetEnable(bool enable) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kCollider, enable);
}

bool ClanFightEmbattleGeneralItem::Enabled() {
    auto table = RefData();
    return table && Ext::GetBoxColliderEnable(*table, kCollider);
}

// Takes the general out of its cell. The callback passes the empty cell on to the controller, and
// the refresh that follows rebuilds the list of free generals.
void ClanFightEmbattleGeneralItem::OnFunction() {
    if (!editable()) return;
    if (auto cell = Cell()) cell->UpdateGeneral(0, true);
}

// ---- a cell

int32_t ClanFightEmbattleCellItem::Index() {
    auto table = RefData();
    return table && table->IsThat<int32_t>(kIndex) ? table->GetElement<int32_t>(kIndex) : 0;
}

Ref<ClanFightEmbattleGeneralItem> ClanFightEmbattleCellItem::General() {
    auto table = RefData();
    return table ? table->GetEngineElement<ClanFightEmbattleGeneralItem>(kGeneral, false)
                 : Ref<ClanFightEmbattleGeneralItem>();
}

int32_t ClanFightEmbattleCellItem::GeneralId() {
    auto general = General();
    return general ? general->GeneralId() : 0;
}

// Shows a general, or an empty cell for 0. With callback true the change is reported to the screen
// and stored; with false it is only drawn. Redraws must pass false, because the report itself
// leads to a redraw and the two would call each other without end.
void ClanFightEmbattleCellItem::UpdateGeneral(int32_t generalId, bool callback) {
    Ref<ClanFightEmbattleCellItem> self(this);
    if (auto table = RefData()) {
        // The cell takes drops itself only while it is empty; once occupied, its general is what a
        // drop should hit, which makes it an exchange.
        SetEnable(generalId == 0);
        Ext::SetVisiable(*table, kEmpty, generalId == 0);
        std::string name;
        if (generalId != 0)
            name = GeneralMgr::Instance().GetAttributeString(generalId, NameAttribute).value_or("");
        Ext::SetText(*table, kName, name);
    }
    if (auto general = General()) {
        general->SetEnable(true);
        general->UpdateGeneral(generalId);
    }
    if (callback && onUpdateCell) onUpdateCell(Index(), generalId);
    // The callback runs screen code that could destroy this cell, so nothing of it is touched
    // after that without this test.
    if (!self) return;
    // Locking comes last because the steps above switch the colliders on again regardless of the
    // troop's state.
    if (Parent && !Parent->IsCanEdit()) {
        SetEnable(false);
        if (auto general = General()) general->SetEnable(false);
    }
}

void ClanFightEmbattleCellItem::SetEnable(bool enable) {
    if (auto table = RefData()) Ext::SetBoxColliderEnable(*table, kCollider, enable);
}

bool ClanFightEmbattleCellItem::Enabled() {
    auto table = RefData();
    return table && Ext::GetBoxColliderEnable(*table, kCollider);
}

// ---- dragging

Ref<ClanFightEmbattleGeneralItem> ClanFightEmbattleDragDropItem::Self() {
    // Looked up on first use and kept; while the component is not found, each call tries again.
    if (!self_) self_ = gameObject().GetComponent<ClanFightEmbattleGeneralItem>();
    return self_;
}

void ClanFightEmbattleDragDropItem::OnDragDropStart() {
    widgets::DragDropItem::OnDragDropStart();
    if (auto self = Self()) self->DoDragTween(true);
}

void ClanFightEmbattleDragDropItem::OnDragDropRelease(Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropRelease(surface);
    auto self = Self();
    if (!self || !surface) return;
    // The kind of object under the drop decides: a cell means a move, another general means an
    // exchange. On any other surface no formation changes, and OnDragDropEnd puts the object back.
    if (auto cell = surface->GetComponent<ClanFightEmbattleCellItem>()) {
        self->Swap(*cell);
        // The swap runs the screen's callbacks, so the reference is tested again before the tween.
        if (self) self->DoDragTween(false);
    } else if (auto other = surface->GetComponent<ClanFightEmbattleGeneralItem>()) {
        self->Swap(*other);
        if (self) self->DoDragTween(false);
        if (other) other->DoDragTween(false);
    }
}

void ClanFightEmbattleDragDropItem::OnDragDropEnd(Ref<engine::GameObject> surface) {
    widgets::DragDropItem::OnDragDropEnd(surface);
    // The dragged object goes back to its own cell even after a successful drop. Only the ids
    // change hands between cells, and the cards are rebound to match.
    transform().set_localPosition(engine::Vector3());
    ScaleTo(transform(), transform().localScale(), engine::Vector3::one(), 0.1f);
}

// ---- the screen

std::vector<std::pair<int32_t, GameEventHandler>> ClanFightBattleArray::Handlers() {
    // Registering and unregistering both go through this list, so an event added here is covered
    // by both. Either event rebuilds the tabs.
    auto handler = GameEventHandler::Bind<&ClanFightBattleArray::OnUpdateEmbattles>(this, Token());
    return {{E::ClanFight_InitTroop, handler}, {E::ClanFight_Add_Troop, handler}};
}

// Filled from GeneralMgr on the first call and reused after that. A flag marks it as built, so a
// player without generals does not cause a new pass each time.
const OrderedMap<int32_t, GeneralPtr>& ClanFightBattleArray::ValidGenerals() {
    if (!validBuilt_) {
        validBuilt_ = true;
        for (const auto& g : GeneralMgr::Instance().GetGenerals())
            if (g) validGenerals.insert_or_assign(g->get_General_id(), g);
    }
    return validGenerals;
}

bool ClanFightBattleArray::IsCanEdit() {
    // Before a tab is chosen there is no troop to ask about, and the answer is yes.
    return !currentMenu || ClanFightCtrl::Instance().IsCanEdit(currentMenu->TroopId());
}

Ref<ClanFightEmbattleCellItem> ClanFightBattleArray::CellAt(int32_t index) {
    // Cells sit under consecutive keys from kFirstCell on. A key without a cell gives an empty
    // reference, which callers have to test.
    auto table = RefData();
    return table ? table->GetEngineElement<ClanFightEmbattleCellItem>(kFirstCell + index, false)
                 : Ref<ClanFightEmbattleCellItem>();
}

void ClanFightBattleArray::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto& ctrl = ClanFightCtrl::Instance();
    ctrl.InitEmbattle();
    auto table = RefData();
    if (!table) return;
    // The layout must sort cards by the same rule as SortGenerals, or it would undo the order
    // UpdateRightGenerals hands it. Objects without a card go last.
    Layout::SetCustomSort(*table, kGenerals,
                          [](const engine::Transform& a, const engine::Transform& b) {
                              auto ca = a.gameObject().GetComponent<QXGeneralCard>();
                              auto cb = b.gameObject().GetComponent<QXGeneralCard>();
                              if (!ca || !cb) return ca && !cb;
                              return Sorted(ca->QXThriftData(), cb->QXThriftData()) < 0;
                          });
    Ref<ClanFightBattleArray> self(this);
    for (int32_t i = 0; i < MaxEmbattleSum; ++i) {
        auto cell = CellAt(i);
        if (!cell) continue;
        // The parent is set before the first update, since UpdateGeneral asks it whether the cell
        // is locked.
        cell->Parent = this;
        cell->onUpdateCell = [self](int32_t index, int32_t general) {
            if (self) self->OnUpdateCell(index, general);
        };
        Name(*cell, "cell-" + std::to_string(i));
        if (auto general = cell->General()) Name(*general, "site-" + std::to_string(i));
        // No tab is chosen yet, so OnUpdateCell returns at once and this only clears the cell's
        // display.
        cell->UpdateGeneral(0, true);
    }
    // With no troops known yet the tabs are left for ClanFight_InitTroop, whose handler calls
    // InitMenus.
    if (!ctrl.SelfTeam().empty()) InitMenus();
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    registered_ = true;
    if (auto layout = table->GetEngineElement<widgets::LayoutBase>(kTabs, false))
        layout->onReposition.Add([self] {
            auto t = self ? self->RefData() : Ref<IQXRefData>();
            auto add = t ? t->GetEngineElementTransform(kAddTroop) : Ref<engine::Transform>();
            if (!add) return;
            const float offset =
                t->IsThat<float>(kAddOffset) ? t->GetElement<float>(kAddOffset) : 0;
            const auto p = add->localPosition();
            add->set_localPosition(engine::Vector3(p.x, p.y + offset, 0));
        });
}

void ClanFightBattleArray::_OnDestroy() {
    if (registered_ && GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    QXSceneViewerNoneResponse::_OnDestroy();
}

// Positive ids come first in rising order, then the rest in falling order: -2, 5, -1, 3 becomes 3,
// 5, -1, -2. Equal ids give false both ways, as std::sort requires.
bool ClanFightBattleArray::TroopOrder(int32_t a, int32_t b) {
    if ((a > 0) != (b > 0)) return a > 0;
    return a > 0 ? a < b : a > b;
}

OutPtr ClanFightBattleArray::OnUpdateEmbattles(const InputPtr&) {
    InitMenus();
    return nullptr;
}

// Rebuilds the tabs from the controller's team and then picks one to show. It runs again for each
// troop event, so the chosen tab may change under the player when a troop is added.
void ClanFightBattleArray::InitMenus() {
    auto table = RefData();
    if (!table) return;
    auto& ctrl = ClanFightCtrl::Instance();
    ctrl.SortSelfTeam([](const TroopPtr& a, const TroopPtr& b) {
        return a && b && TroopOrder(a->get_TroopsId(), b->get_TroopsId());
    });
    // A copy, so the count and the order stay fixed while the tabs are bound, even if the
    // controller's team changes meanwhile.
    const std::vector<TroopPtr> list = ctrl.SelfTeam();
    Ref<ClanFightBattleArray> self(this);
    QXRefList::UpdateListRef<ClanFightEmbattleMenuItem, TroopPtr>(
        *this, kTabs, kTabTemplate, menus, list,
        QXRefList::SetMethod<ClanFightEmbattleMenuItem, TroopPtr>(
            [self](const Ref<ClanFightEmbattleMenuItem>& tab, const TroopPtr& troop) {
                if (!self || !tab) return;
                // Both callbacks are in place before the record is set, and both test the screen,
                // since a tab may outlast it.
                tab->selectMenu = [self](ClanFightEmbattleMenuItem& t) {
                    if (self) self->OnSelectMenu(t);
                };
                tab->onUpdateEmbattleData = [self](ClanFightEmbattleMenuItem& t) {
                    if (self) self->OnUpdateEmbattleData(t);
                };
                tab->SetQXThriftData(troop);
                Name(*tab, "troop-" + std::to_string(troop ? troop->get_TroopsId() : 0));
            }),
        QXRefList::OnFinish([self] {
            // Newly made tabs are added behind the button, so it is moved to the end again once
            // they all exist.
            auto t = self ? self->RefData() : Ref<IQXRefData>();
            if (auto add = t ? t->GetEngineElementTransform(kAddTroop) : Ref<engine::Transform>())
                add->SetAsLastSibling();
        }));
    if (!self) return;
    const size_t n = list.size();
    // Exactly one of the two shows: up to two troops offer the add button, three or more show the
    // other element.
    Ext::SetVisiable(*table, kAddTroop, n < 3);
    Ext::SetVisiable(*table, kManyTroops, n > 2);
    Layout::Reposition(*table, kTabs, false);
    // The newest client troop when there is one, else the first tab; or the troop asked for.
    size_t chosen = 0;
    if (SelectTroopId < 1) {
        // Starts from the first tab and keeps the lowest negative id. Tabs 4, -1, -2 end at index
        // 2; with no negative id the index stays 0.
        int32_t best = !menus.empty() && menus[0] ? menus[0]->TroopId() : 0;
        for (size_t i = 0; i < menus.size() && i < n; ++i) {
            // The menu list can hold tabs that are not in use, so inactive ones are skipped and
            // both sizes bound the loop.
            if (!menus[i] || !menus[i]->gameObject().activeSelf()) continue;
            const int32_t id = menus[i]->TroopId();
            if (id < 0 && id < best) {
                chosen = i;
                best = id;
            }
        }
    } else {
        for (size_t i = 0; i < menus.size() && i < n; ++i)
            if (menus[i] && menus[i]->TroopId() == SelectTroopId) {
                chosen = i;
                break;
            }
        // The request counts once; the next rebuild goes back to the rule above. An id that
        // matched no tab leaves the first one chosen.
        SelectTroopId = 0;
    }
    if (chosen >= menus.size() || chosen >= n || !menus[chosen]) return;
    auto tab = menus[chosen];
    Layout::MovePanelToHotArea(*table, kTabPanel, Ref<engine::Transform>(&tab->transform()), true,
                               nullptr, true, 12, 0.3f);
    // The selection happens at a later end of frame, by which time the tab may be gone, hence the
    // test inside.
    StartRoutineWaitEndOfFrame(
        [tab] {
            if (tab) tab->OnSelection();
        },
        3);
}

void ClanFightBattleArray::OnSelectMenu(ClanFightEmbattleMenuItem& tab) {
    currentMenu = Ref<ClanFightEmbattleMenuItem>(&tab);
    UpdateLeftEmbattleInfo();
    // The first selection draws the left side only. Later ones refresh the list of generals too,
    // as do a cell change and a type filter.
    if (mInited)
        UpdateRightGenerals();
    else
        mInited = true;
}

void ClanFightBattleArray::OnUpdateEmbattleData(ClanFightEmbattleMenuItem& tab) {
    // A tab in the background has taken its new record already and is drawn when it is chosen.
    if (currentMenu.Get() == &tab) UpdateLeftEmbattleInfo();
}

void ClanFightBattleArray::UpdateLeftEmbattleInfo() {
    auto table = RefData();
    if (!table || !currentMenu) return;
    const auto& troop = currentMenu->QXThriftData();
    if (!troop) return;
    Ext::SetText(*table, kLevel, std::to_string(troop->get_Level()));
    Ext::SetText(*table, kForces, Short(troop->get_Forces()));
    Ext::SetText(*table, kStartFighting, Short(troop->get_StartFighting()));
    Ext::SetText(*table, kTotalOp, Short(currentMenu->TotalOp()));
    // A copy, so the empty cells filled in below do not end up in the controller's formation.
    Formation sites;
    if (auto stored = ClanFightCtrl::Instance().GetEmbattle(troop->get_TroopsId())) sites = *stored;
    // Adds 0 for each cell the formation does not mention. Otherwise a formation with only cells 0
    // and 2 would leave the previous troop's generals showing in the rest.
    for (int32_t i = 0; i < MaxEmbattleSum; ++i) sites.try_emplace(i, 0);
    // Drawn without the callback, as these values come from the controller and must not be written
    // back.
    for (const auto& [i, general] : sites)
        if (auto cell = CellAt(i)) cell->UpdateGeneral(general, false);
    int32_t model = 0;
    int32_t first = 0;
    // The figure follows the general in cell 0, by soldier type; an empty cell, an unknown general
    // or an unlisted type gives model 0.
    if (sites.TryGetValue(0, first) && first > 0)
        if (auto g = GeneralMgr::Instance().GetGeneralResponse(first))
            model = ConstDict::Instance().GetI32DictValue(FigureModels, g->get_Soldiers_type(), 0);
    if (auto figure = table->GetEngineElement<ClanFightSoliders>(kFigure, false))
        figure->LoadRole(model);
}

// Handles a change made in a cell. The order matters: the controller stores it, UpdateTeamOp reads
// the stored formation, the left side shows the new total, and the right list then asks which
// generals are busy.
void ClanFightBattleArray::OnUpdateCell(int32_t index, int32_t generalId) {
    if (!currentMenu) return;
    auto& ctrl = ClanFightCtrl::Instance();
    const int32_t troop = currentMenu->TroopId();
    // A locked troop's change is dropped before it reaches the controller.
    if (!ctrl.IsCanEdit(troop)) return;
    ctrl.UpdateEmbattle(troop, index, generalId);
    currentMenu->UpdateTeamOp();
    UpdateLeftEmbattleInfo();
    UpdateRightGenerals();
}

// Lists the owned generals that the controller does not report as busy, narrowed by soldier type.
// The busy ones are asked for anew each time, so a general taken out of a cell can come back into
// the list.
void ClanFightBattleArray::UpdateRightGenerals() {
    const auto busy = ClanFightCtrl::Instance().GetBusyGenerals();
    const std::set<int32_t> taken(busy.begin(), busy.end());
    std::vector<GeneralPtr> list;
    for (const auto& [id, g] : ValidGenerals()) {
        if (!g || taken.count(id)) continue;
        // Filter 0 lets all types through.
        if (soliderType != 0 && g->get_Soldiers_type() != soliderType) continue;
        list.push_back(g);
    }
    SortGenerals(list);
    Ref<ClanFightBattleArray> self(this);
    QXRefList::UpdateListPoolUnitRef<QXGeneralCard, GeneralPtr>(
        *this, kGenerals, kCardTemplate, QXLResType::TemplateUIComponent, generals, list,
        QXRefList::SetMethod<QXGeneralCard, GeneralPtr>(
            [self](const Ref<QXGeneralCard>& card, const GeneralPtr& g) {
                if (!self || !card) return;
                card->gameObject().SetActive(true);
                card->AddHiddenParts({10});
                card->SetGeneral(g, false);
                if (auto t = card->RefData()) Ext::SetVisiable(*t, 9, true);
                // The card comes from a pool and may be clicked after the screen has gone, so the
                // click tests the screen first.
                card->SetClickEvent([self](QXGeneralCard& c) {
                    if (self) self->onClickRightGeneral(c);
                });
                // Walks tap the card's click area where it has one.
                const std::string name = "general-" + std::to_string(g ? g->get_General_id() : 0);
                auto t = card->RefData();
                auto area = t && t->Exist(kCardClickArea)
                                ? t->GetEngineElementSceneObject(kCardClickArea)
                                : Ref<engine::GameObject>();
                auto widget = area ? area->GetComponent<widgets::Widget>() : Ref<widgets::Widget>();
                if (widget)
                    widget->set_elementId(name);
                else
                    Name(*card, name);
            }));
}

void ClanFightBattleArray::onClickRightGeneral(QXGeneralCard& card) {
    if (!IsCanEdit()) return;
    int32_t placed = 0;
    for (int32_t i = 0; i < MaxEmbattleSum; ++i)
        if (auto cell = CellAt(i); cell && cell->Contains()) ++placed;
    if (placed >= MaxEmbattleSum) return;
    const auto& general = card.QXThriftData();
    const int32_t id = general ? general->get_General_id() : card.GeneralId();
    // The general goes into the empty cell with the lowest index, through the same callback path
    // as a drop, so storing and redrawing follow from UpdateGeneral.
    for (int32_t i = 0; i < MaxEmbattleSum; ++i)
        if (auto cell = CellAt(i); cell && !cell->Contains()) {
            cell->UpdateGeneral(id, true);
            return;
        }
    DialogMgr::Instance().OpenMessage(CellsFull, false, 50002002, 60);
}

// Deals the candidates out to the editable troops and returns a new set of formations; it changes
// none of its inputs. Candidates must come best first and without duplicates, and editable in the
// order in which troops should be served.
ClanFightBattleArray::OneKeyFill ClanFightBattleArray::FillFormations(
    const FormationMap& current, const std::vector<int32_t>& editable,
    const std::vector<int32_t>& candidates) {
    OneKeyFill out;
    // Only troops that can be filled completely are served. With generals for two and a half
    // troops and three editable ones, two are filled.
    const size_t count = std::min(editable.size(), candidates.size() / MaxEmbattleSum);
    out.filled = static_cast<int32_t>(count);
    FormationMap fresh;
    for (size_t k = 0; k < count; ++k)
        fresh.insert_or_assign(editable[k], std::make_shared<Formation>());
    // Deals cell by cell, not troop by troop, so strength is spread: with two troops, candidates 0
    // and 1 take cell 0 of each, and 2 and 3 take cell 1. The highest index used is MaxEmbattleSum
    // * count - 1, which stays inside the list because of how count is computed.
    for (int32_t i = 0; i < MaxEmbattleSum; ++i)
        for (size_t k = 0; k < count; ++k)
            fresh.at(editable[k])
                ->insert_or_assign(i, candidates[static_cast<size_t>(i) * count + k]);
    const std::set<int32_t> edit(editable.begin(), editable.end());
    // Locked troops keep theirs; an editable troop left unfilled gets an empty one, so no
    // general it held stays in two troops and every tab still finds a formation.
    for (const auto& [id, sites] : current) {
        if (!edit.count(id)) {
            // The locked troop's formation is shared with the current set, not copied.
            out.formations.insert_or_assign(id, sites);
            continue;
        }
        FormationPtr filled;
        out.formations.insert_or_assign(
            id, fresh.TryGetValue(id, filled) ? filled : std::make_shared<Formation>());
    }
    return out;
}

// Refills all editable troops at once. What they hold now is not kept: only generals in locked
// troops are held back, and the rest go into one pool to be dealt again.
void ClanFightBattleArray::OnOneKey() {
    auto& ctrl = ClanFightCtrl::Instance();
    std::vector<int32_t> editable;
    std::set<int32_t> locked;
    for (const auto& [id, sites] : ctrl.Embattles()) {
        if (ctrl.IsCanEdit(id)) {
            editable.push_back(id);
        } else if (sites) {
            for (const auto& [cell, general] : *sites)
                if (general != 0) locked.insert(general);
        }
    }
    if (editable.empty()) return;
    // Served in tab order, so when generals run short the last tabs are the ones left empty: of
    // troops 4 and -1, troop 4 is filled first.
    std::sort(editable.begin(), editable.end(), TroopOrder);
    std::vector<GeneralPtr> pool;
    for (const auto& [id, g] : ValidGenerals())
        if (g && !locked.count(id)) pool.push_back(g);
    // The same order as the list on the right, which FillFormations takes as best first.
    SortGenerals(pool);
    std::vector<int32_t> candidates;
    candidates.reserve(pool.size());
    for (const auto& g : pool) candidates.push_back(g->get_General_id());
    auto fill = FillFormations(ctrl.Embattles(), editable, candidates);
    ctrl.SetEmbattles(fill.formations);
    OnSave(false);
    // The hint overlay shows it; this screen has no hint rows of its own.
    DialogMgr::Instance().AddHint(ConstDict::Instance().Get(
        fill.filled < static_cast<int32_t>(editable.size()) ? OneKeyPartly : OneKeyDone));
}

// Both the save key and the one-key fill end here. The argument makes no difference, and the reply
// is not acted on.
void ClanFightBattleArray::OnSave(bool) {
    ClanFightCtrl::Instance().SaveEmbattle([](bool) {});
}

void ClanFightBattleArray::OnUnEmbattle() {
    RequestFactory::SendQX8_ClanFightRequest(kUnEmbattle, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
}

// Looks through the cells' generals, not their indexes. Id 0 matches when a cell is explicitly
// held as empty, so ask with a real id.
bool ClanFightBattleArray::isInEmbattle(int32_t generalId, const FormationPtr& formation) {
    if (!formation) return false;
    return std::any_of(formation->begin(), formation->end(),
                       [generalId](const auto& e) { return e.second == generalId; });
}

void ClanFightBattleArray::_OnFunction(int key) {
    QXSceneViewerNoneResponse::_OnFunction(key);
    switch (key) {
        case Save:
            OnSave(true);
            return;
        case OneKey:
            OnOneKey();
            return;
        case AddTroop:
            ClanFightCtrl::Instance().AddEmbattle();
            return;
        case UnEmbattle:
            OnUnEmbattle();
            return;
        default:
            break;
    }
    // Six keys in a row choose the soldier type: AllTypes gives 0, which shows all, and AllTypes +
    // 5 gives type 5. The named keys above have returned by now.
    if (key >= AllTypes && key <= AllTypes + 5) {
        soliderType = static_cast<int8_t>(key - AllTypes);
        UpdateRightGenerals();
    }
}

void ClanFightBattleArray::OnBack() {
    // The controller is shared and outlives the screen, so temporary formations are removed here
    // before the screen closes.
    ClanFightCtrl::Instance().RemoveAllTempEmbattle();
    QXSceneViewerNoneResponse::OnBack();
}

void RegisterFormation() {
    using engine::ComponentTypes;
    // The strings are the names under which components and trigger methods are registered. They
    // are separate from the C++ names, so renaming a class or method must leave them as they are.
    ComponentTypes::RegisterOnce<ClanFightBattleArray>("ClanFightBattleArray");
    ComponentTypes::RegisterOnce<ClanFightEmbattleMenuItem>("ClanFightEmbattleMenuItem");
    ComponentTypes::RegisterOnce<ClanFightEmbattleCellItem>("ClanFightEmbattleCellItem");
    ComponentTypes::RegisterOnce<ClanFightEmbattleGeneralItem>("ClanFightEmbattleGeneralItem");
    ComponentTypes::RegisterOnce<ClanFightEmbattleDragDropItem>("ClanFightEmbattleDragDropItem");
    QXTriggerDelegate::Register<ClanFightBattleArray>("OnFunction",
                                                      &ClanFightBattleArray::OnFunction);
    QXTriggerDelegate::Register<ClanFightBattleArray>("OnBack", &ClanFightBattleArray::OnBack);
    QXTriggerDelegate::Register<ClanFightEmbattleMenuItem>("OnFunction",
                                                           &ClanFightEmbattleMenuItem::OnFunction);
    QXTriggerDelegate::Register<ClanFightEmbattleGeneralItem>(
        "OnFunction", &ClanFightEmbattleGeneralItem::OnFunction);
}

}  // namespace qx::features::clanwar
