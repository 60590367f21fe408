/*
 * Shows the player's own troops as a list of cells and sends the player's choices as clan war
 * requests. The panel asks for the troops once its load message arrives, and the list is drawn
 * when ClanFight_InitTroop brings them to OnInit. That fill also gathers the ids of the fallen
 * troops, which the button for reviving them all depends on. ClanFight_Update_Troop later swaps
 * the record of one cell without rebuilding the list. The panel listens to both events from enable
 * to disable. A cell draws itself from its record, a null record making it the add cell, and
 * handles its own clicks.
 */
#include "features/clanwar/troops/ClanFightTroopsListPanel.h"

#include <any>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;
using Ids = std::shared_ptr<std::vector<int32_t>>;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// One troop goes in troopId with null ids; a group goes in ids with troopId 0. Revive is sent in
// both forms.
void Send(int8_t kind, int32_t troopId, const Ids& ids) {
    RequestFactory::SendQX8_ClanFightRequest(kind, 0, troopId, nullptr, ids, 0, 0, 0, 0);
}

std::string Text(int32_t key) {
    const auto* text =
        ConstDict::Instance().GetStringDictValue(ClanFightTroopPanelItem::kTexts, key);
    return text ? *text : std::string();
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so both payload
// shapes can be tried in turn. A null shared list or a foreign type ends as an empty list.
std::vector<TroopPtr> TroopsOf(const std::any& value) {
    if (const auto* list = std::any_cast<std::vector<TroopPtr>>(&value)) return *list;
    if (const auto* shared = std::any_cast<std::shared_ptr<std::vector<TroopPtr>>>(&value))
        if (*shared) return **shared;
    return {};
}

// The any holds exactly a ClanFightTroopPanelItem*. A listener must cast to that very type, since
// any_cast does not convert to a base class.
void Raise(int32_t event, ClanFightTroopPanelItem* cell) {
    GameEventManager::Instance().Dispatch(
        event, std::make_shared<InputEventParam>(std::vector<std::any>{cell}));
}
}  // namespace

// ---- a cell

void ClanFightTroopPanelItem::SetIsSelected(bool value) {
    // The flag is stored before the event goes out, so a listener that reads the cell sees the new
    // state. The event is raised even when the value did not change.
    isSelected = value;
    if (auto t = RefData()) SetShown(*t, kSelected, value);
    Raise(value ? E::ClanFight_Selecte_Troop : E::ClanFight_Unselect_Troop, this);
}

void ClanFightTroopPanelItem::_OnInit() {
    auto t = RefData();
    if (!t) return;
    auto& ctrl = ClanFightCtrl::Instance();
    const auto& r = QXThriftData();
    auto guide = t->GetEngineElement<QXGuideNotify>(kGuide, false);
    // Filling a cell drops its selection, and so raises the unselect event too, for the add cell
    // as well.
    SetIsSelected(false);
    if (!r) {
        SetShown(*t, kTroop, false);
        SetShown(*t, kAdd, true);
        // Gray is only the look of the slot: OnFunction asks again on the click, through the call
        // that can show the reason.
        const bool canAdd = ctrl.IsCanAddEmbattle();
        Ext::SetSpriteGray(*t, kAdd, !canAdd);
        if (guide) guide->SetGuid(canAdd ? kAddGuide : 0);
        return;
    }
    SetShown(*t, kTroop, true);
    SetShown(*t, kAdd, false);
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, r->get_Icon(), 2);
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r->get_TroopsName().value_or("")));
    Ext::SetColor(*t, kName, ColorDict::GetColor(kClanColours, 1));
    Ext::SetText(*t, kFighting, Utils::GetValString(r->get_Fighting(), 99999));
    const int8_t state = r->get_State();
    const int32_t point = r->get_Point_id();
    // States 3 and 5 suppress this mark even with a point set. With point 7, state 2 shows it and
    // state 3 does not; with point 0 it stays hidden.
    SetShown(*t, kElsewhere, point != 0 && state != 5 && state != 3);
    SetShown(*t, kDead, state == DeadState);
    SetShown(*t, kAction, state != 5);
    // The label follows the same split as key 2 in OnFunction: text 21 where that key revives, 20
    // where it recalls.
    if (state != 5) {
        Ext::SetButtonState(*t, kAction, QXUITriggerState::Normal);
        Ext::SetButtonText(*t, kAction, Text(state == DeadState ? 21 : 20));
    }
    // The server's status and point name keep their markup.
    Ext::SetText(*t, kStatus, r->get_Status().value_or(""));
    // A recycled cell would otherwise keep the point of the troop it showed before.
    SetShown(*t, kPointIcon, point != 0);
    SetShown(*t, kPointName, point != 0);
    if (point != 0) {
        SetPointIcon(*t, kPointIcon, r->get_PointIcon());
        Ext::SetText(*t, kPointName, r->get_PointName().value_or(""));
        Ext::SetColor(*t, kPointName,
                      ColorDict::GetColor(kClanColours, ctrl.GetClanTypeByPointId(point)));
    }
    // Clears the guide id that this cell may have been given while it was the add slot.
    if (guide) guide->SetGuid(0);
    // The number appears from two upwards: an unset field or 1 hides it, 3 shows "3".
    const bool many = r->__isset.troopsNum && r->get_TroopsNum() > 1;
    SetShown(*t, kCount, many);
    if (many) Ext::SetText(*t, kCount, std::to_string(r->get_TroopsNum()));
    SetShown(*t, kCategory, r->__isset.category_id);
    if (r->__isset.category_id)
        Ext::SetSpriteName(
            *t, kCategory,
            ConstDict::Instance().GetI32DictValue(kCategorySprites, r->get_Category_id(), 0));
}

// Key 1 adds, revives or edits, depending on the record; keys 2 and 3 do nothing on the add cell.
void ClanFightTroopPanelItem::OnFunction(int32_t key) {
    auto& ctrl = ClanFightCtrl::Instance();
    const auto& r = QXThriftData();
    const bool dead = r && r->get_State() == DeadState;
    if (key == 1) {
        if (!r) {
            if (ctrl.IsCanAddEmbattleOrShowReason()) ctrl.OnEditSelfTeamList(0);
        } else if (dead) {
            Send(ClanFightTroopsListPanel::Revive, r->get_TroopsId(), nullptr);
        } else {
            ctrl.OnEditSelfTeamList(r->get_TroopsId());
        }
    } else if (key == 2 && r) {
        Send(dead ? ClanFightTroopsListPanel::Revive : ClanFightTroopsListPanel::Recall,
             r->get_TroopsId(), nullptr);
    } else if (key == 3 && r && r->get_Point_id() != 0) {
        // Point and command are copied out first, so nothing below reads the record once onBack
        // has run.
        const int32_t point = r->get_Point_id();
        const std::string cmd = r->get_CmdGoTo().value_or("");
        if (onBack) onBack();
        auto& stack = SceneMgr::Instance();
        // Without the map screen on the stack the command is not run either. It is the fallback
        // for a map that is open but whose MoveToPoint returns false.
        if (!stack.Contain(kMapScreen)) return;
        auto* map = dynamic_cast<ClanFightMapView*>(stack.Get(kMapScreen).Get());
        if (map && !map->MoveToPoint(point) && !cmd.empty())
            GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
    }
}

// ---- the panel

void ClanFightTroopsListPanel::listen(bool on) {
    // Makes repeated calls harmless: a destroy that follows a disable finds the flag already down
    // and does not unregister twice.
    if (on == listening_) return;
    // At shutdown the event manager may be gone before the panel, and there is then nothing to
    // unregister from.
    if (!on && !GameEventManager::HasInstance()) return;
    listening_ = on;
    auto& events = GameEventManager::Instance();
    if (on) {
        // The handlers are kept in members because UnRegister is handed the same ones.
        onInit_ = GameEventHandler::Bind<&ClanFightTroopsListPanel::OnInit>(this, Token());
        onUpdate_ = GameEventHandler::Bind<&ClanFightTroopsListPanel::OnUpdateTroop>(this, Token());
        events.Register(E::ClanFight_InitTroop, onInit_);
        events.Register(E::ClanFight_Update_Troop, onUpdate_);
    } else {
        events.UnRegister(E::ClanFight_InitTroop, onInit_);
        events.UnRegister(E::ClanFight_Update_Troop, onUpdate_);
    }
}

void ClanFightTroopsListPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    listen(true);
}

void ClanFightTroopsListPanel::_OnDisable() {
    listen(false);
    QXRefBehaviour::_OnDisable();
}

void ClanFightTroopsListPanel::_OnDestroy() {
    listen(false);
    QXRefBehaviour::_OnDestroy();
}

void ClanFightTroopsListPanel::ComponentLoadFinish(int32_t) { Send(AskOwn, 0, nullptr); }

OutPtr ClanFightTroopsListPanel::OnInit(const InputPtr& input) {
    auto t = RefData();
    if (!t || !input || input->param.empty()) return nullptr;
    // An empty list shows the add cell alone.
    const auto list = ClanFightTroopListView::DisplayList(TroopsOf(input->param[0]), true);
    // Must come before the fill, whose callback appends to this list; otherwise ids from the
    // previous list would be sent again.
    deadTroopIds.clear();
    Ref<ClanFightTroopsListPanel> self(this);
    QXRefList::UpdateListRef<ClanFightTroopPanelItem, TroopPtr>(
        *this, kList, kCell, items, list,
        [self](const Ref<ClanFightTroopPanelItem>& cell, const TroopPtr& troop) {
            if (!self || !cell) return;
            // The screen is looked up when the cell is used, not captured here, so one that has
            // closed meanwhile is skipped.
            cell->onBack = [] {
                if (auto open = SceneMgr::Instance().Get(ClanFightTroopPanelItem::kPointScreen))
                    open->OnBack();
            };
            cell->SetQXThriftData(troop);
            if (troop && troop->get_State() == ClanFightTroopPanelItem::DeadState)
                self->deadTroopIds.push_back(troop->get_TroopsId());
        },
        nullptr, nullptr, true);
    const auto guide = t->Exist(kRevive)
                           ? shell::tutorial::GuideManager::Instance().GetFunctionState(
                                 Ext::GetEventTriggerFunctionId(*t, kRevive))
                           : QXUITriggerState::Normal;
    // A hidden function wins over everything else. Otherwise two fallen troops give a normal
    // button, and none leaves it visible but disabled.
    Ext::SetButtonState(*t, kRevive,
                        guide == QXUITriggerState::Hide ? QXUITriggerState::Hide
                        : deadTroopIds.empty()          ? QXUITriggerState::ShowButDisable
                                                        : QXUITriggerState::Normal);
    return nullptr;
}

// Matches by troop id and stops at the first hit. Add cells have no record and are passed over; an
// id that no cell shows changes nothing, as no cell is added here.
OutPtr ClanFightTroopsListPanel::OnUpdateTroop(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    const auto* troop = std::any_cast<TroopPtr>(&input->param[0]);
    if (!troop || !*troop) return nullptr;
    for (auto& cell : items)
        if (cell && cell->QXThriftData() &&
            cell->QXThriftData()->get_TroopsId() == (*troop)->get_TroopsId()) {
            cell->SetQXThriftData(*troop);
            break;
        }
    return nullptr;
}

void ClanFightTroopsListPanel::OnFunction(int32_t key) {
    if (key == 1) {
        HelpViewer::OpenView(ConstDict::Instance().Get(kHelpText), false, "帮助");
    } else if (key == 2) {
        // The request gets its own copy of the ids, so a later OnInit that clears the member
        // cannot empty it.
        Send(Revive, 0, std::make_shared<std::vector<int32_t>>(deadTroopIds));
    } else if (key == 3) {
        Send(Query, 0, nullptr);
    }
}

void RegisterTroopsPanel() {
    engine::ComponentTypes::RegisterOnce<ClanFightTroopsListPanel>("ClanFightTroopsListPanel");
    engine::ComponentTypes::RegisterOnce<ClanFightTroopPanelItem>("ClanFightTroopPanelItem");
    QXTriggerDelegate::Register<ClanFightTroopsListPanel>("OnFunction",
                                                          &ClanFightTroopsListPanel::OnFunction);
    QXTriggerDelegate::Register<ClanFightTroopPanelItem>("OnFunction",
                                                         &ClanFightTroopPanelItem::OnFunction);
    // The panel's first request hangs on this message: ComponentLoadFinish is where AskOwn is
    // sent.
    engine::Messages::Register<ClanFightTroopsListPanel, int32_t>(
        NavigationView::ComponentLoadFinish, &ClanFightTroopsListPanel::ComponentLoadFinish);
}

}  // namespace qx::features::clanwar
