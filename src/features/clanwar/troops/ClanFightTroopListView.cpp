/*
 * Shows a list of war troops in five uses, chosen by style: two for the player's own troops, two
 * for the clan's and one for a point leader. SetStyle sets the buttons and the events to hear, and
 * SetPointId then acts by that style, so the style must come first. Troop events reach build,
 * which orders and cuts the troops into rows, and the rows fill cards. A card reports its
 * selection by an event that the list collects in selects, and confirm sends the collected ids or
 * passes them to a callback.
 */
#include "features/clanwar/troops/ClanFightTroopListView.h"

#include <algorithm>
#include <any>
#include <string>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/WarCost.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/texts/WarTexts.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/ClanFightPointLeader.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;
using S = ClanFightTroopListStyle;
using Ids = std::shared_ptr<std::vector<int32_t>>;

// Layouts differ between uses, so an element that is absent is skipped.
void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

std::string Text(int32_t key) {
    // A key without a text gives an empty string, so a label goes blank rather than failing.
    const std::string* text =
        ConstDict::Instance().GetStringDictValue(ClanFightTroopListView::kTexts, key);
    return text ? *text : std::string();
}

// One troop is named by troopId and a selection by ids; a null ids means that no selection goes
// along.
void Send(int8_t kind, int32_t pointId, int32_t troopId, const Ids& ids) {
    RequestFactory::SendQX8_ClanFightRequest(kind, pointId, troopId, nullptr, ids, 0, 0, 0, 0);
}

// Troop lists come as the controller's vector or as a record's shared list.
std::vector<TroopPtr> TroopsOf(const std::any& value) {
    if (const auto* list = std::any_cast<std::vector<TroopPtr>>(&value)) return *list;
    if (const auto* shared = std::any_cast<std::shared_ptr<std::vector<TroopPtr>>>(&value))
        if (*shared) return **shared;
    return {};
}

QXUITriggerState GuideState(IQXRefData& table, int32_t id) {
    // A button the layout lacks counts as Normal, so it is not taken for one locked by the guide.
    if (!table.Exist(id)) return QXUITriggerState::Normal;
    return shell::tutorial::GuideManager::Instance().GetFunctionState(
        Ext::GetEventTriggerFunctionId(table, id));
}

bool OwnStyle(S s) { return s == S::Self || s == S::SelfSimple; }
// SelfSimple and ClanIn cards cannot be selected: a press there opens the editor or does nothing.
bool SelectingStyle(S s) { return s == S::Self || s == S::ClanOut || s == S::PointLeaderOut; }
}  // namespace

// ---- a card

void ClanFightTroopItem::SetIsSelected(bool value) {
    // The flag is stored for any style, but the mark and the event belong to selecting styles. The
    // event is what puts the card into the list's selects or takes it out, so isSelected must not
    // be set directly.
    isSelected = value;
    if (!SelectingStyle(Style)) return;
    if (auto table = RefData()) SetShown(*table, kSelected, value);
    GameEventManager::Instance().Dispatch(
        value ? E::ClanFight_Selecte_Troop : E::ClanFight_Unselect_Troop,
        std::make_shared<InputEventParam>(std::vector<std::any>{Ref<ClanFightTroopItem>(this)}));
}

void ClanFightTroopItem::_OnInit() {
    auto table = RefData();
    if (!table) return;
    auto& ctrl = ClanFightCtrl::Instance();
    const auto& r = QXThriftData();
    auto guide = table->GetEngineElement<QXGuideNotify>(kGuide, false);
    // A card without a record is the slot for adding a troop, which DisplayList puts last in the
    // own styles. As cards are reused, any selection left from the troop shown before is dropped
    // first.
    if (!r) {
        SetIsSelected(false);
        SetShown(*table, kTroop, false);
        SetShown(*table, kAdd, true);
        const bool canAdd = ctrl.IsCanAddEmbattle();
        Ext::SetSpriteGray(*table, kAdd, !canAdd);
        // The guide points at the slot only while a troop can be added; 0 takes it off again.
        if (guide) guide->SetGuid(canAdd ? kAddGuide : 0);
        return;
    }
    SetShown(*table, kTroop, true);
    SetShown(*table, kAdd, false);
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, r->get_Icon());
    const bool self = r->get_User_id() == QXUserInfo::GameUserId();
    if (OwnStyle(Style)) {
        // After some single updates the name already on the card must stay, see IsNotUpdateName in
        // the row's UpdateData.
        if (!IsNotUpdateName)
            Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_TroopsName().value_or("")));
        Ext::SetColor(*table, kName, ColorDict::GetColor(kClanColours, 1));
    } else {
        Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_PlayerName().value_or("")));
        // Colour 1 marks the player's own troops and colour 3 those of others.
        Ext::SetColor(*table, kName, ColorDict::GetColor(kClanColours, self ? 1 : 3));
    }
    Ext::SetText(*table, kFighting, Utils::GetValString(r->get_Fighting(), 99999));
    const int8_t state = r->get_State();
    const int32_t point = r->get_Point_id();
    // A troop on a point whose state cannot be picked is marked as being elsewhere.
    SetShown(*table, kElsewhere, point != 0 && !IsPickable(state));
    SetShown(*table, kDead, state == DeadState);
    // A redrawn card starts unselected, and the event tells the list so.
    SetIsSelected(false);
    // SetIsSelected leaves the mark alone in styles without selection, so it is hidden here for
    // those as well.
    SetShown(*table, kSelected, false);
    if (Style == S::SelfSimple) {
        // The server's status and point name keep their markup.
        Ext::SetText(*table, kStatus, r->get_Status().value_or(""));
        if (point != 0) {
            SetShown(*table, kPointIcon, true);
            SetPointIcon(*table, kPointIcon, r->get_PointIcon());
            Ext::SetText(*table, kPointName, r->get_PointName().value_or(""));
            Ext::SetColor(*table, kPointName,
                          ColorDict::GetColor(kClanColours, ctrl.GetClanTypeByPointId(point)));
            SetShown(*table, kAction, true);
            // Text 21 goes with the revive that key 2 sends for a dead troop, and text 20 with the
            // recall it sends for a living one.
            Ext::SetButtonText(*table, kAction, Text(state == DeadState ? 21 : 20));
        } else if (state == DeadState) {
            SetShown(*table, kAction, true);
            Ext::SetButtonText(*table, kAction, Text(21));
        } else {
            // A living troop on no point has nothing to be revived or recalled from, so its button
            // goes.
            SetShown(*table, kPointIcon, false);
            SetShown(*table, kAction, false);
        }
    }
    if (guide) guide->SetGuid(0);
    // The number is drawn from two troops up: a count of 1, or a record without the field, shows
    // none.
    const bool many = r->__isset.troopsNum && r->get_TroopsNum() >= 2;
    SetShown(*table, kCount, many);
    SetShown(*table, kStatus, many);
    if (many) Ext::SetText(*table, kCount, std::to_string(r->get_TroopsNum()));
    // The category is optional in the record, so a reused card has to hide the sprite when it is
    // missing.
    SetShown(*table, kCategory, r->__isset.category_id);
    if (r->__isset.category_id)
        Ext::SetSpriteName(
            *table, kCategory,
            ConstDict::Instance().GetI32DictValue(kCategorySprites, r->get_Category_id(), 0));
}

// Key 1 is a press on the card itself, key 2 its action button and key 3 the way to the troop's
// point on the map.
void ClanFightTroopItem::_OnFunction(int key) {
    QXRefThriftBehaviour::_OnFunction(key);
    auto& ctrl = ClanFightCtrl::Instance();
    const auto& r = QXThriftData();
    if (key == 1) {
        if (!r) {
            // On the empty slot, the controller tells the player why no troop can be added, or the
            // editor opens with troop 0 for a new one.
            if (ctrl.IsCanAddEmbattleOrShowReason()) ctrl.OnEditSelfTeamList(0);
            return;
        }
        const int8_t state = r->get_State();
        switch (Style) {
            case S::ClanOut:
            case S::PointLeaderOut:
                if (IsPickable(state)) SetIsSelected(!isSelected);
                break;
            case S::Self:
                // In this style a dead troop cannot be selected; the press revives that one troop,
                // named by its id without a list.
                if (state == DeadState)
                    Send(ClanFightTroopListView::Revive, 0, r->get_TroopsId(), nullptr);
                else if (IsPickable(state))
                    SetIsSelected(!isSelected);
                break;
            case S::SelfSimple:
                ctrl.OnEditSelfTeamList(r->get_TroopsId());
                break;
            case S::ClanIn:
                break;
        }
        return;
    }
    if (key == 2 && r) {
        Send(r->get_State() == DeadState ? ClanFightTroopListView::Revive
                                         : ClanFightTroopListView::ClanOutRecall,
             0, r->get_TroopsId(), nullptr);
        return;
    }
    if (key == 3 && r && r->get_Point_id() != 0) {
        // The point and the command are copied out before OnBack, since closing the list may take
        // this card and its record with it. The lines after it use these copies and no members.
        const int32_t point = r->get_Point_id();
        const std::string cmd = r->get_CmdGoTo().value_or("");
        if (Parent) Parent->OnBack();
        auto& stack = SceneMgr::Instance();
        // Without the map scene there is nowhere to lead, and the list is closed all the same.
        if (!stack.Contain(ClanFightTroopListView::MapSceneId)) return;
        auto* map =
            dynamic_cast<ClanFightMapView*>(stack.Get(ClanFightTroopListView::MapSceneId).Get());
        // The server's goto command is the second way, used when the map cannot move to the point
        // and the troop carries a command.
        if (map && !map->MoveToPoint(point) && !cmd.empty())
            GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
    }
}

// ---- a row

int32_t ClanFightTroopGroup::Size() {
    // 0 means not worked out yet; the first answer is kept for later calls.
    if (mSize > 0) return mSize;
    auto table = RefData();
    auto grid = table ? table->GetEngineElement<widgets::Grid>(kGrid, false) : nullptr;
    // A grid of no line length would make rows of nothing: the default stands.
    mSize = grid && grid->maxPerLine >= 1 ? grid->maxPerLine : kDefaultSize;
    return mSize;
}

void ClanFightTroopGroup::UpdateData(const std::vector<TroopPtr>& list) {
    auto table = RefData();
    if (!table) return;
    // Style and parent are copied for the callback, so that it does not reach into the row while
    // cards are being made.
    const auto style = Style;
    auto* parent = Parent;
    QXRefList::UpdateListRef<ClanFightTroopItem, TroopPtr>(
        *table, kGrid, kCard, items, list,
        [style, parent](const Ref<ClanFightTroopItem>& card, const TroopPtr& troop) {
            if (!card) return;
            // Style and Parent go in before the record, because drawing the record reads the style
            // and a press or selection needs the parent.
            card->Style = style;
            card->Parent = parent;
            // An earlier single update may have left this on; a full list draws the names again.
            card->IsNotUpdateName = false;
            card->SetQXThriftData(troop);
        },
        nullptr, nullptr, true);
}

// Redraws the card that holds the troop and returns true, so the caller can stop searching. False
// means that no visible card of this row has that id.
bool ClanFightTroopGroup::UpdateData(const TroopPtr& troop, int8_t responseType) {
    if (!troop) return false;
    for (auto& card : items) {
        // Hidden cards can still hold records from a longer list, so they must not count as a
        // match.
        if (!card || !card->gameObject().activeSelf() || !card->QXThriftData()) continue;
        if (card->QXThriftData()->get_TroopsId() != troop->get_TroopsId()) continue;
        // An update of kind 21 leaves the drawn name in place; other kinds draw it again.
        card->IsNotUpdateName = responseType == 21;
        card->SetQXThriftData(troop);
        return true;
    }
    return false;
}

// The add slot, hidden cards and troops that cannot be picked are passed over. Cards already
// selected are too, so no second event is sent for them.
void ClanFightTroopGroup::SelectAll() {
    for (auto& card : items)
        if (card && card->gameObject().activeSelf() && card->QXThriftData() &&
            ClanFightTroopItem::IsPickable(card->QXThriftData()->get_State()) &&
            !card->IsSelected())
            card->SetIsSelected(true);
}

void ClanFightTroopGroup::Preload() {
    auto table = RefData();
    if (!table) return;
    std::vector<TroopPtr> placeholders;
    // One placeholder per place in the row makes the cards exist before real troops come; the ids
    // 0 to Size() - 1 merely tell them apart.
    for (int32_t i = 0; i < Size(); ++i) {
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(i);
        placeholders.push_back(t);
    }
    Ref<ClanFightTroopGroup> self(this);
    QXRefList::UpdateListRef<ClanFightTroopItem, TroopPtr>(
        *table, kGrid, kCard, items, placeholders,
        [](const Ref<ClanFightTroopItem>& card, const TroopPtr& troop) {
            if (card) card->SetQXThriftData(troop);
        },
        [self] {
            // The row may be gone by the time its cards are ready, hence the test.
            if (self) self->IsReady = true;
        });
}

// ---- the list

void ClanFightTroopListView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // The frame is left out during the guide's war.
    SetShown(*table, kFrame, !ClanFightCtrl::Instance().IsGuidWar());
    // An empty list with no fill callback sets up the row views before a style or troops are
    // known.
    QXRefList::UpdateWrapListRef<ClanFightTroopGroup, std::vector<TroopPtr>>(
        *this, kList, kRow, WrapSize(), items, {}, nullptr);
}

int32_t ClanFightTroopListView::GroupSize() {
    if (mGroupSize > 0) return mGroupSize;
    auto table = RefData();
    // The row template is asked for its length, so BuildRows cuts rows that match the grid they
    // are drawn in.
    auto row = table ? table->GetEngineElementSceneObject(kRow) : nullptr;
    auto group = row ? row->GetComponent<ClanFightTroopGroup>() : nullptr;
    mGroupSize = group ? group->Size() : ClanFightTroopGroup::kDefaultSize;
    return mGroupSize;
}

int32_t ClanFightTroopListView::WrapSize() {
    if (mWrapSize > 0) return mWrapSize;
    auto table = RefData();
    int32_t views = kDefaultRowViews;
    // The type is tested before the read, so a table without this number keeps the default.
    if (table && table->IsThat<int32_t>(kRowViews)) views = table->GetElement<int32_t>(kRowViews);
    // Fewer than one row view would show nothing at all: the default stands.
    mWrapSize = views >= 1 ? views : kDefaultRowViews;
    return mWrapSize;
}

void ClanFightTroopListView::setText(int32_t id, int32_t key) {
    if (auto table = RefData()) Ext::SetText(*table, id, Text(key));
}

void ClanFightTroopListView::setButton(int32_t id, QXUITriggerState state, int32_t key) {
    if (auto table = RefData()) Ext::SetEventTrigger(*table, id, state, Text(key));
}

void ClanFightTroopListView::SetStyle(ClanFightTroopListStyle value) {
    auto table = RefData();
    if (!table) return;
    // The handlers depend on mStyle, so the old ones must go while the old style still stands.
    // After the assignment the set for the new style would be looked up and the old handlers would
    // stay.
    registerEvents(false);
    mStyle = value;
    styled_ = true;
    switch (value) {
        // This style and ClanOut send no request here; theirs goes out in SetPointId.
        case S::Self:
            SetShown(*table, kSecond, true);
            SetShown(*table, kExtra7, false);
            setText(kTitle, 10);
            setButton(kSecond, QXUITriggerState::Normal, 22);
            setButton(kFirst, QXUITriggerState::Normal, 0);
            break;
        case S::SelfSimple: {
            // A button the guide keeps hidden stays hidden, both as an object and in its trigger
            // state.
            const bool secondShown = GuideState(*table, kSecond) != QXUITriggerState::Hide;
            const bool firstShown = GuideState(*table, kFirst) != QXUITriggerState::Hide;
            SetShown(*table, kSecond, secondShown);
            SetShown(*table, kExtra7, false);
            setText(kTitle, 11);
            setButton(kSecond, secondShown ? QXUITriggerState::Normal : QXUITriggerState::Hide, 22);
            setButton(kFirst, firstShown ? QXUITriggerState::Normal : QXUITriggerState::Hide, 4);
            Send(AskOwn, 0, 0, nullptr);
            break;
        }
        case S::ClanIn:
            SetShown(*table, kSecond, true);
            SetShown(*table, kExtra7, false);
            setText(kTitle, 11);
            setButton(kFirst, QXUITriggerState::Normal, 1);
            setButton(kSecond, QXUITriggerState::Normal, 3);
            // Awards belong to the clan's list of the base point and are drawn in this style
            // alone.
            UpdateAwards();
            Send(AskClan, 0, 0, nullptr);
            break;
        case S::ClanOut:
            SetShown(*table, kSecond, false);
            SetShown(*table, kExtra7, false);
            setText(kTitle, 11);
            setButton(kFirst, QXUITriggerState::Normal, 2);
            break;
        case S::PointLeaderOut:
            SetShown(*table, kSecond, false);
            SetShown(*table, kExtra7, false);
            SetShown(*table, kExtra8, false);
            setButton(kFirst, QXUITriggerState::Normal, 2);
            break;
    }
    registerEvents(true);
}

void ClanFightTroopListView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewerNoneResponse::HandleGotoMsg(msg);
    // The message names the list's point (the map bar's clan troops out of the station).
    if (auto point = ParsePointId(msg))
        gotoPoint_ = *point;
    else
        XLogger::LogWarning("the troop list was given no point id: " + msg, "clanwar");
}

void ClanFightTroopListView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    // A goto opens the list with its use as the extra id (the map bar's own-troops overview).
    if (extraId >= static_cast<int32_t>(S::Self) &&
        extraId <= static_cast<int32_t>(S::PointLeaderOut))
        SetStyle(static_cast<S>(extraId));
    // Runs after SetStyle, and 0 means that the message named no point.
    if (gotoPoint_ != 0) SetPointId(gotoPoint_);
}

// What happens to the point depends on mStyle: the leader's list takes its name as title, the own
// list asks for the player's troops, and ClanOut asks for the clan's troops on it. The other two
// just keep it.
void ClanFightTroopListView::SetPointId(int32_t value) {
    pointId = value;
    if (mStyle == S::PointLeaderOut) {
        // A point the controller does not know leaves the title blank.
        auto point = ClanFightCtrl::Instance().GetPoint(value);
        if (auto table = RefData())
            Ext::SetText(*table, kTitle, point ? point->get_PointName().value_or("") : "");
    } else if (mStyle == S::Self) {
        Send(AskOwn, 0, 0, nullptr);
    } else if (mStyle == S::ClanOut) {
        // The clan's troops out of that point.
        Send(AskClan, value, 0, nullptr);
    }
}

void ClanFightTroopListView::registerEvents(bool on) {
    // Repeated calls with the same value do nothing, so handlers are not added twice and a destroy
    // before any style is harmless.
    if (on == registered_) return;
    if (!on && !GameEventManager::HasInstance()) return;
    registered_ = on;
    auto& events = GameEventManager::Instance();
    const auto token = Token();
    std::vector<std::pair<int32_t, GameEventHandler>> handlers;
    const auto init = GameEventHandler::Bind<&ClanFightTroopListView::OnInit>(this, token);
    // The list events differ by style, so a list does not rebuild from an answer meant for another
    // use. Own styles also take updates of single troops, and the leader's list checks the point
    // in OnInitList.
    if (OwnStyle(mStyle)) {
        handlers.emplace_back(E::ClanFight_InitTroop, init);
        handlers.emplace_back(
            E::ClanFight_Update_Troop,
            GameEventHandler::Bind<&ClanFightTroopListView::OnUpdateTroop>(this, token));
    } else if (mStyle == S::ClanIn || mStyle == S::ClanOut) {
        handlers.emplace_back(E::ClanFight_Update_TroopList, init);
    } else if (mStyle == S::PointLeaderOut) {
        handlers.emplace_back(
            E::ClanFight_Garrison_Update_Troops,
            GameEventHandler::Bind<&ClanFightTroopListView::OnInitList>(this, token));
    }
    // Selection events are heard in each style; OnSelecteTroop sorts out cards of other lists.
    handlers.emplace_back(
        E::ClanFight_Selecte_Troop,
        GameEventHandler::Bind<&ClanFightTroopListView::OnSelecteTroop>(this, token));
    handlers.emplace_back(
        E::ClanFight_Unselect_Troop,
        GameEventHandler::Bind<&ClanFightTroopListView::OnUnselecteTroop>(this, token));
    for (auto& [id, handler] : handlers) {
        if (on)
            events.Register(id, handler);
        else
            events.UnRegister(id, handler);
    }
}

void ClanFightTroopListView::_OnDestroy() {
    // Events and the cost display are taken down before the base class tears down the scene they
    // depend on.
    registerEvents(false);
    cost(false);
    QXSceneViewerNoneResponse::_OnDestroy();
}

void ClanFightTroopListView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewerNoneResponse::OnLoadedBackgroundComp(background);
    // The cost is shown in the background component, so it has to wait until that is loaded.
    cost(true);
}

void ClanFightTroopListView::cost(bool add) { ShowWarCost(BackgroundComp(), add, costAdded_); }

bool ClanFightTroopListView::IsEmptyEmbattle(
    const std::shared_ptr<OrderedMap<int32_t, int32_t>>& site) {
    // One empty cell is enough: a line-up counts as filled only with exactly 4 cells and a general
    // in each. Generals 11, 12, 0 and 14 count as empty.
    if (!site || site->size() != 4) return true;
    for (const auto& [cell, general] : *site)
        if (general == 0) return true;
    return false;
}

// Keeps the troops with a full line-up and sorts them. If none is full, the first troop that is
// not null stands in, so a player with troops does not see a bare list. The slot for adding comes
// as a null entry at the end.
std::vector<TroopPtr> ClanFightTroopListView::DisplayList(const std::vector<TroopPtr>& troops,
                                                          bool addSlot) {
    std::vector<TroopPtr> list;
    for (const auto& t : troops)
        if (t && !IsEmptyEmbattle(t->get_General_site())) list.push_back(t);
    TroopPtr first;
    for (const auto& t : troops)
        if (t) {
            first = t;
            break;
        }
    if (list.empty() && first) {
        // The first troop stands in with empty cells: on a copy, so the controller's record
        // keeps what the server sent.
        auto shown = std::make_shared<msg::ClanFightTroopsResponse>(*first);
        auto sites =
            first->get_General_site()
                ? std::make_shared<OrderedMap<int32_t, int32_t>>(*first->get_General_site())
                : std::make_shared<OrderedMap<int32_t, int32_t>>();
        // With no cells at all, cells 0 to 3 are set to 0; a partly filled line-up is copied as it
        // is.
        if (sites->empty())
            for (int32_t cell = 0; cell < 4; ++cell) sites->insert_or_assign(cell, 0);
        shown->set_General_site(sites);
        list.push_back(shown);
    }
    // Troops at home come before those on a point, then the dead before the living, then the
    // stronger first. A living troop at home with 900, a dead one at home with 100 and one away
    // with 5000 come out as dead, living, away. Equal troops keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const TroopPtr& a, const TroopPtr& b) {
        const bool aAway = a->get_Point_id() != 0, bAway = b->get_Point_id() != 0;
        if (aAway != bAway) return !aAway;
        const bool aDead = a->get_State() == ClanFightTroopItem::DeadState;
        const bool bDead = b->get_State() == ClanFightTroopItem::DeadState;
        if (aDead != bDead) return aDead;
        return a->get_TatolFighting() > b->get_TatolFighting();
    });
    // Added after the sort, because the comparison reads both entries and cannot take a null.
    if (addSlot) list.push_back(nullptr);
    return list;
}

OutPtr ClanFightTroopListView::OnInit(const InputPtr& input) {
    // A first value of unknown type becomes an empty list and clears the rows, whereas an event
    // without values changes nothing.
    if (input && !input->param.empty()) build(TroopsOf(input->param[0]));
    return nullptr;
}

OutPtr ClanFightTroopListView::OnInitList(const InputPtr& input) {
    if (!input || input->param.size() < 2) return nullptr;
    // Another point's garrison may be updated while this list is open; its troops must not replace
    // the ones shown.
    if (input->IntegerAt(0).value_or(0) != pointId) return nullptr;
    build(TroopsOf(input->param[1]));
    return nullptr;
}

// Fills both outputs in one pass over the display order. Six troops and the add slot make 7
// entries: with size 5, i = 0 and i = 5 start rows of 5 and 2.
void ClanFightTroopListView::BuildRows(const std::vector<TroopPtr>& troops, bool addSlot,
                                       int32_t groupSize, std::vector<std::vector<TroopPtr>>& rows,
                                       std::vector<int32_t>& deadTroopIds) {
    const auto list = DisplayList(troops, addSlot);
    rows.clear();
    deadTroopIds.clear();
    // A size of at least 1 keeps the division and the modulo below from dividing by zero.
    const size_t size = static_cast<size_t>(std::max(1, groupSize));
    // Rounds up: 7 entries in rows of 5 give (7 + 4) / 5 = 2 rows.
    rows.reserve((list.size() + size - 1) / size);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i % size == 0) rows.emplace_back();
        rows.back().push_back(list[i]);
        // The add slot is null and so has no state to ask for.
        if (list[i] && list[i]->get_State() == ClanFightTroopItem::DeadState)
            deadTroopIds.push_back(list[i]->get_TroopsId());
    }
}

void ClanFightTroopListView::build(const std::vector<TroopPtr>& troops) {
    // Cards are about to take other records, so the old selection would send the wrong ids.
    selects.clear();
    // In the own styles the add slot guarantees at least one row, so the empty notice below can
    // appear in the other styles only.
    BuildRows(troops, OwnStyle(mStyle), GroupSize(), rows, deadTroopIds);
    Ref<ClanFightTroopListView> self(this);
    QXRefList::UpdateWrapListRef<ClanFightTroopGroup, std::vector<TroopPtr>>(
        *this, kList, kRow, WrapSize(), items, rows,
        [self](const Ref<ClanFightTroopGroup>& row, const std::vector<TroopPtr>& entries) {
            if (!self || !row) return;
            row->Parent = self.Get();
            row->Style = self->mStyle;
            row->UpdateData(entries);
        });
    // An answer without troops says so rather than leaving the frame blank.
    if (auto table = RefData()) SetShown(*table, kEmpty, rows.empty());
    if (OwnStyle(mStyle)) updateSecondButton();
    if (mStyle == S::SelfSimple) updateDefendToggle();
}

// Hiding by the guide wins over the rest. Otherwise the button, which revives the dead, stays
// visible but disabled while there are none.
void ClanFightTroopListView::updateSecondButton() {
    auto table = RefData();
    if (!table || !table->Exist(kSecond)) return;
    QXUITriggerState state = QXUITriggerState::Normal;
    if (GuideState(*table, kSecond) == QXUITriggerState::Hide)
        state = QXUITriggerState::Hide;
    else if (deadTroopIds.empty())
        state = QXUITriggerState::ShowButDisable;
    Ext::SetButtonState(*table, kSecond, state);
}

void ClanFightTroopListView::updateDefendToggle() {
    auto table = RefData();
    if (!table) return;
    auto& ctrl = ClanFightCtrl::Instance();
    // The toggle is for the defence leader of the No1 point. An unknown point or one without a
    // leader hides it, so nobody else sees it.
    auto point = ctrl.GetPoint(ctrl.GetNo1Point());
    const auto& leader = point ? point->get_DefendLeader() : nullptr;
    SetShown(*table, kDefendToggle, leader && leader->get_UserId() == QXUserInfo::GameUserId());
}

OutPtr ClanFightTroopListView::OnUpdateTroop(const InputPtr& input) {
    if (!input) return nullptr;
    auto troop = input->GetParam<TroopPtr>(0);
    const int8_t kind = static_cast<int8_t>(input->IntegerAt(1).value_or(0));
    if (!troop) return nullptr;
    // One card is redrawn in place, without sorting again or clearing the selection of the others.
    // The search ends at the first row that held the troop.
    for (auto& row : items)
        if (row && row->gameObject().activeSelf() && row->UpdateData(troop, kind)) break;
    return nullptr;
}

OutPtr ClanFightTroopListView::OnSelecteTroop(const InputPtr& input) {
    auto card = input ? input->GetParam<Ref<ClanFightTroopItem>>(0) : Ref<ClanFightTroopItem>();
    // Only this list's own cards: another list may be open over or under it.
    if (!card || card->Parent != this) return nullptr;
    // A card selected twice is kept once, so its id is not sent twice.
    if (std::find(selects.begin(), selects.end(), card) == selects.end()) selects.push_back(card);
    return nullptr;
}

OutPtr ClanFightTroopListView::OnUnselecteTroop(const InputPtr& input) {
    auto card = input ? input->GetParam<Ref<ClanFightTroopItem>>(0) : Ref<ClanFightTroopItem>();
    if (!card) return nullptr;
    // No check of the parent is needed: removing a card that is not in selects changes nothing.
    selects.erase(std::remove(selects.begin(), selects.end(), card), selects.end());
    return nullptr;
}

void ClanFightTroopListView::confirm(int8_t kind) {
    auto ids = std::make_shared<std::vector<int32_t>>();
    // The ids are read from the cards at this moment; a card that is gone or has lost its record
    // is left out.
    for (const auto& card : selects)
        if (card && card->QXThriftData()) ids->push_back(card->QXThriftData()->get_TroopsId());
    // A caller that set the callback gets the picked ids and no request is sent from here. Without
    // one, the request carries the list's point. Either way the list closes afterwards.
    if (OnCallback)
        OnCallback(ids);
    else
        Send(kind, pointId, 0, ids);
    OnBack();
}

void ClanFightTroopListView::_OnFunction(int key) {
    QXSceneViewerNoneResponse::_OnFunction(key);
    // Before a style is set the meaning of the buttons is open, so presses do nothing.
    if (!styled_) return;
    switch (key) {
        case 1:
            if (mStyle == S::Self) {
                confirm(SendTroops);
            } else if (mStyle == S::SelfSimple) {
                Send(OwnQuery, 0, 0, nullptr);
            } else if (mStyle == S::ClanIn) {
                // The clan's list opens the player's own list to pick from. The callback captures
                // nothing, so it works even if this list has closed meanwhile.
                ClanFightCtrl::Instance().OnOpenSelfTeamList(
                    0, [](const Ids& picked) { Send(ClanInAdd, 0, 0, picked); });
            } else {
                // ClanOut and PointLeaderOut share this request, made for the point held in
                // pointId.
                confirm(PickOnPoint);
            }
            break;
        case 2:
            if (OwnStyle(mStyle)) {
                // Revives the dead of the last built list in one request. The ids are copied, so a
                // rebuild cannot change what is being sent.
                if (!deadTroopIds.empty())
                    Send(Revive, 0, 0, std::make_shared<std::vector<int32_t>>(deadTroopIds));
            } else if (mStyle == S::ClanIn) {
                Send(ClanOutRecall, 0, 0, nullptr);
            }
            break;
        case 3:
            // Selecting the lot is offered in two styles; inactive rows are passed over because
            // their cards are not on show.
            if (mStyle == S::Self || mStyle == S::ClanOut)
                for (auto& row : items)
                    if (row && row->gameObject().activeSelf()) row->SelectAll();
            break;
        case 4: {
            const auto& lines = ClanFightCtrl::logList();
            if (lines.empty()) break;
            std::string text;
            // Log lines are escaped one by one, and the line breaks are added after that.
            for (const auto& line : lines) text += widgets::EscapeMarkup(line) + "\n";
            HelpViewer::OpenView(text, false, kHelpTitle);
            break;
        }
        default:
            break;
    }
}

// Draws the base point's awards in one of three ways: no awards hides the grid, a loaded grid is
// filled again, and otherwise the grid is loaded first and filled in the callback.
void ClanFightTroopListView::UpdateAwards() {
    auto table = RefData();
    if (!table) return;
    auto& ctrl = ClanFightCtrl::Instance();
    auto point = ctrl.GetPoint(ctrl.GetSelfBasePoint());
    if (!point) return;
    const auto& awards = point->get_ListAward();
    if (!awards) {
        if (rContrl) rContrl->gameObject().SetActive(false);
        return;
    }
    if (rContrl) {
        rContrl->gameObject().SetActive(true);
        rContrl->Build(awards);
        return;
    }
    auto mount = table->GetEngineElementTransform(kAwardMount);
    // A second call during a load must not start another, which would leave two grids on the
    // mount.
    if (!mount || loadingAwards_) return;
    Ref<ClanFightTroopListView> self(this);
    Utils::LoadAwards(mount, loadingAwards_, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self) return;
        // Cleared before the grid is tested, so that a load that brought nothing can be tried
        // again.
        self->loadingAwards_ = false;
        if (!grid) return;
        self->rContrl = grid;
        grid->itemScale = kAwardScale;
        // The point is read again because its awards may have changed or gone while the grid was
        // loading.
        auto& c = ClanFightCtrl::Instance();
        auto p = c.GetPoint(c.GetSelfBasePoint());
        if (p && p->get_ListAward()) grid->Build(p->get_ListAward());
    });
}

void SetPointIcon(IQXRefData& table, int32_t id, int32_t pointIcon) {
    // An icon number of 0 or less means that the point has no picture of its own, so the common
    // one is used.
    if (pointIcon > 0)
        Ext::SetSpriteName(table, id, pointIcon);
    else
        Ext::SetSpriteName(table, id, "clanwar_point");
}

// The row takes no presses and so has no trigger. The card and the list answer OnFunction, and the
// list answers OnBack as well.
void RegisterTroopList() {
    engine::ComponentTypes::RegisterOnce<ClanFightTroopListView>("ClanFightTroopListView");
    engine::ComponentTypes::RegisterOnce<ClanFightTroopGroup>("ClanFightTroopGroup");
    engine::ComponentTypes::RegisterOnce<ClanFightTroopItem>("ClanFightTroopItem");
    QXTriggerDelegate::Register<ClanFightTroopItem>("OnFunction", &ClanFightTroopItem::OnFunction);
    QXTriggerDelegate::Register<ClanFightTroopListView>("OnFunction",
                                                        &ClanFightTroopListView::OnFunction);
    QXTriggerDelegate::Register<ClanFightTroopListView>("OnBack", &ClanFightTroopListView::OnBack);
}

}  // namespace qx::features::clanwar
