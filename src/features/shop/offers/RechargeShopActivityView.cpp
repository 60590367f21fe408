/*
 * Shows an activity's quests in one of two panels, chosen by the record's quest type, and closes
 * the screen when its countdown runs out. _OnInit handles whatever part of a record is present:
 * time left, description, a quest to remove, or a new list. Panels load on first use and stay in
 * _panleDict, so a change of type hides one and shows the other. The panels bind quests to rows
 * through IActivityQuestRow, and the view reaches the panels through its own interface.
 */
#include "features/shop/offers/RechargeShopActivityView.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/ActivityQuestRowSeams.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

// The row's concrete class is not known here, so the interface is found by a cast at run time.
// Gives null for an empty reference or a component that is no quest row; callers must test it.
IActivityQuestRow* RowOf(const Ref<QXRefBehaviour>& row) {
    return row ? dynamic_cast<IActivityQuestRow*>(row.Get()) : nullptr;
}
}  // namespace

// ---- the screen

bool RechargeShop60253View::Shows(int32_t questType) {
    return questType == kListPanel || questType == kLastFinishedPanel;
}

// Casts from the component to the panel interface, which is a separate base class. An entry still
// loading gives null, so callers skip it without a lookup of their own.
RechargeShop60253View::RechargeShop60253Interface* RechargeShop60253View::Panel(
    const Ref<QXRefBehaviour>& behaviour) {
    return behaviour ? dynamic_cast<RechargeShop60253Interface*>(behaviour.Get()) : nullptr;
}

void RechargeShop60253View::HandleGotoMsg(const std::string& msg) {
    QXSceneViewer::HandleGotoMsg(msg);
    if (auto table = RefData()) Ext::SetText(*table, kGotoText, msg);
}

// Runs for full lists and for partial answers alike, so each field is tested before use. A record
// that carries just a quest id removes that row and leaves the other rows alone.
void RechargeShop60253View::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // Another screen's quest list (the activity hub and the fund bind the same answer).
    if (record->__isset.questType && !Shows(record->get_QuestType())) return;
    // Only a record that names the time left starts the countdown: a claim answer arriving
    // first would otherwise close the screen at once.
    if (!_residueTime && record->__isset.cd_time) {
        // Having a value also marks the countdown as started: later records that carry a time
        // neither reset it nor add a second timer.
        _residueTime = record->get_Cd_time();
        Ref<RechargeShop60253View> self(this);
        // Real seconds: the activity ends at its time whatever pace the game runs at.
        countdown_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                               [self] {
                                                                   if (self) self->Tick();
                                                               }),
                                          0.f, 1.f, nullptr, this, nullptr, true);
    }
    if (record->get_Desc()) Ext::SetText(*table, kDesc, *record->get_Desc());
    // _currentPanelId is set only on the way to a panel entry being found or created, so this
    // lookup meets an existing key. The removal comes before the list test because an answer may
    // have no list.
    if (record->__isset.questID && _currentPanelId)
        if (auto* panel = Panel(_panleDict[*_currentPanelId]))
            panel->DeleteItem(record->get_QuestID());
    const auto& list = record->get_ActivityQuestMsgList();
    if (!list) return;
    // The old panel is hidden before _currentPanelId moves on, as that id is the way to reach it.
    if (_currentPanelId && record->__isset.questType && *_currentPanelId != record->get_QuestType())
        if (auto* panel = Panel(_panleDict[*_currentPanelId])) panel->Hide();
    if (record->__isset.questType) _currentPanelId = record->get_QuestType();
    // A list without a quest type goes to the current panel; if none was chosen yet, there is
    // nowhere to put it.
    if (!_currentPanelId) return;
    const int32_t id = *_currentPanelId;
    if (auto at = _panleDict.find(id); at != _panleDict.end()) {
        if (auto* panel = Panel(at->second)) {
            panel->Init(*list);
            panel->Show();
        }
        return;
    }
    // The empty entry marks the load as begun, so another record of this type takes the branch
    // above and does not load a second panel.
    _panleDict[id] = {};
    Ref<RechargeShop60253View> self(this);
    Utils::LoadComponent<QXRefBehaviour>(
        id, table->GetEngineElementTransform(kMount),
        [self, id](const Ref<QXRefBehaviour>& loaded) {
            if (!self || !Panel(loaded)) return;
            self->_panleDict[id] = loaded;
            // The record may have been replaced during the load, so the panel is filled from the
            // present one.
            const auto& now = self->QXThriftData();
            if (now && now->get_ActivityQuestMsgList())
                Panel(loaded)->Init(*now->get_ActivityQuestMsgList());
            // The type may have changed meanwhile. A panel hidden here is filled again by the next
            // list of its own type.
            if (self->_currentPanelId != id) Panel(loaded)->Hide();
        });
}

// Shows the time, then counts down, and closes once the count falls below zero. A time of 2 shows
// 2, 1 and 0 on three ticks and closes on the third.
void RechargeShop60253View::Tick() {
    auto table = RefData();
    if (!table || !_residueTime) return;
    Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(*_residueTime, false, 1, false));
    --*_residueTime;
    if (*_residueTime >= 0) return;
    // Stopped before OnClose, so no further tick can close the screen again.
    if (countdown_) countdown_->Dispose();
    Ext::SetText(*table, kCountdown, Utils::GetTimeHHMMSS(0, false, 1, false));
    OnClose();
}

void RechargeShop60253View::_OnDestroy() {
    if (countdown_) countdown_->Dispose();
    QXSceneViewer::_OnDestroy();
}

// ---- the panels

void RechargeShopQuestPanel::Show() { gameObject().SetActive(true); }
void RechargeShopQuestPanel::Hide() { gameObject().SetActive(false); }

void RechargeShopQuestPanel::BindRows(const std::vector<ActivityQuest>& list) {
    Ext::UpdateListRef<QXRefBehaviour, ActivityQuest>(
        *this, kGrid, kRow, items, list,
        Ext::SetMethod<QXRefBehaviour, ActivityQuest>(
            [](const Ref<QXRefBehaviour>& row, const ActivityQuest& quest) {
                if (auto* r = RowOf(row)) r->ShowQuest(quest);
            }),
        nullptr, nullptr, true);
}

// Finds the row by the quest it shows, not by position, and does nothing if no row shows that id.
void RechargeShopQuestPanel::DeleteItem(int32_t questId) {
    auto at = std::find_if(items.begin(), items.end(), [questId](const Ref<QXRefBehaviour>& row) {
        auto* r = RowOf(row);
        return r && r->ShownQuest() && r->ShownQuest()->get_QuestID() == questId;
    });
    if (at == items.end()) return;
    // Copied out first, because erase invalidates the iterator and the row is still needed for the
    // destroy call. The row goes before the layout pass, which then closes the gap.
    auto row = *at;
    items.erase(at);
    engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
    if (auto table = RefData()) QXRefLayout::RepositionAll(*table, kGrid, true, true);
}

void RechargeShop6025301Panel::Init(std::vector<ActivityQuest>& list) { BindRows(list); }

// With quest states 2, 2, 1, 0 the second quest's rewards fill the reward grid and the last two
// quests become rows. If no quest is finished, or the last finished one has no resource list, the
// reward grid is left untouched.
void RechargeShop6025302Panel::Init(std::vector<ActivityQuest>& list) {
    // Searching from the back finds the last finished quest. Its rewards are bound before the
    // erase below, which would remove the entry `last` refers to.
    auto last = std::find_if(list.rbegin(), list.rend(), [](const ActivityQuest& q) {
        return q && q->get_QuestState() == kFinished;
    });
    if (last != list.rend() && (*last)->get_ResourceList()) {
        Ext::UpdateListRef<ItemData6, Resource>(
            *this, kRewards, kCell, itemData6s, *(*last)->get_ResourceList(),
            Ext::SetMethod<ItemData6, Resource>([](const Ref<ItemData6>& cell, const Resource& r) {
                if (!cell) return;
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetResponse(r);
                cell->SetClickEvent(
                    ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
            }),
            nullptr, nullptr, true);
    }
    // Edits the caller's list in place, and _OnInit passes the record's own, so the finished
    // quests leave the record too. Null entries are kept.
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [](const ActivityQuest& q) { return q && q->get_QuestState() == kFinished; }),
               list.end());
    BindRows(list);
}

void RechargeShop6025302Panel::_OnFunction(int32_t key) {
    if (key == kHintCode)
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kHintText), 1, 0, true, 2);
}

// The component names registered here pair each class with its type. The view gets a close
// handler, and the second panel a handler for its hint button.
void RegisterRechargeShopActivity() {
    engine::ComponentTypes::RegisterOnce<RechargeShop60253View>("RechargeShop60253View");
    engine::ComponentTypes::RegisterOnce<RechargeShop6025301Panel>("RechargeShop6025301Panel");
    engine::ComponentTypes::RegisterOnce<RechargeShop6025302Panel>("RechargeShop6025302Panel");
    QXTriggerDelegate::Register<RechargeShop60253View>("OnClose", &RechargeShop60253View::OnClose);
    QXTriggerDelegate::Register<RechargeShop6025302Panel>("OnFunction",
                                                          &RechargeShop6025302Panel::_OnFunction);
}

}  // namespace qx::features::shop
