/*
 * Turns one function record into a working HUD button and keeps its count-down running. _OnInit
 * skins the trigger from the record, then starts, renews or clears the count-down, whose timer
 * calls TickTime once a second and sends a request at the end. Clicks run the record's function,
 * and hovering shows its description. A trigger on the same object passes tutorial steps to the
 * button, which sends them on as a game event.
 */
#include "shell/mainui/QXMenuItem.h"

#include <any>
#include <exception>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FunctionManager.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::shell::mainui {

using functions::FunctionManager;
using X = QXRefDataExtension;

void QXMainMenuItem::_OnInit() {
    QXMenuItem::_OnInit();
    auto trigger = Trigger();
    if (!trigger) return;
    auto record = QXThriftData();
    if (!record) return;
    FillData();
    if (record->__isset.guid) trigger->SetGuid(record->get_Guid());
    if (record->__isset.downTime && record->get_DownTime() > 0) {
        showTime_ = record->get_DownTime();
        // Only one timer may run, because each would take its own second off showTime_. A record
        // that arrives during a count-down just replaces the number, and the running timer goes on
        // from there.
        if (!disposable_) {
            engine::Ref<QXMainMenuItem> self(this);
            disposable_ = QXTickHelper::Repeat(
                QXTickHelper::Action(Token(), [this] { TickTime(); }), 0.0f, 1.0f,
                QXTickHelper::Condition(Token(), [this] { return showTime_ < 1; }), this,
                QXTickHelper::Action(Token(), [this] {
                    // Cleared first, so that a later record can start a new timer. The record is
                    // read now, not captured at the start, so the request carries the id and type
                    // held when time runs out.
                    disposable_.reset();
                    if (auto r = QXThriftData())
                        RequestFactory::SendOprationNotifyRequest(kCountDownDone, r->get_Id(),
                                                                  r->get_Type());
                }));
        }
    } else {
        showTime_ = 0;
        SetLabel(kDownTimeLabel, "");
    }
    SetLabel(kCornerLabel, record->__isset.isNew ? record->get_IsNew().value_or("") : "");
    if (auto table = Table()) table->repositionNow = true;
}

// Needs both the trigger and the record, which _OnInit has checked.
void QXMainMenuItem::FillData() {
    auto trigger = Trigger();
    auto r = QXThriftData();
    trigger->SetButtonBackground(
        r->get_Icon(), true, r->get_IconType(), r->get_IconSize().value_or(""),
        r->get_IconBgImage(), r->get_IconBgImageSize().value_or(""), r->get_TextImage(),
        r->get_ItemOffset().value_or(""), r->get_Item_childOffset().value_or(""),
        r->get_FuncNameColor().value_or(""), r->get_FuncName().value_or(""),
        r->get_WebIconUrl().value_or(""));
    // The old badge goes first, so a record without hintNum ends up with none.
    trigger->ClearQXNewTagView();
    if (r->__isset.hintNum) trigger->OnTagNew(r->get_HintNum());
}

// Shows the remaining time, then takes one second off: a start of 3 shows 3, 2, 1 and leaves 0,
// which meets the timer's condition showTime_ < 1. From one day up only whole days are shown, so
// 100000 / 86400 gives 1.
void QXMainMenuItem::TickTime() {
    std::string text;
    if (showTime_ < kOneDay) {
        text = Utils::GetTimeHHMMSS(showTime_, false, 1, true);
    } else {
        try {
            text = Format(ConstDict::Instance().Get(kDaysText), showTime_ / kOneDay);
        } catch (const std::exception& e) {
            // A failed format leaves the label empty for this tick, while the count below still
            // goes on.
            XLogger::LogException(e);
        }
    }
    SetLabel(kDownTimeLabel, text);
    --showTime_;
}

void QXMainMenuItem::SetLabel(int id, const std::string& text) {
    if (auto table = RefData()) X::SetText(*table, id, text);
}

void QXMainMenuItem::OnFunction() {
    if (auto record = QXThriftData()) FunctionManager::OnFunction(*record);
    OnHoverLeave();
}

void QXMainMenuItem::OnHoverJion() {
    auto table = RefData();
    auto record = QXThriftData();
    if (!table) return;
    X::SetText(*table, kTip, record ? record->get_Desc().value_or("") : "");
    X::SetVisiable(*table, kTip, true);
}

void QXMainMenuItem::OnHoverLeave() {
    if (auto table = RefData()) X::SetVisiable(*table, kTip, false);
}

void QXMainMenuItem::UpdateData(int32_t functionId) {
    SetQXThriftData(FunctionManager::Instance().GetItem(functionId));
}

void QXMainMenuItem::IgonreItemOffsetPoint(int mode) {
    auto trigger = Trigger();
    auto record = QXThriftData();
    if (trigger && record) trigger->SetItemOffset(record->get_ItemOffset().value_or(""), mode);
}

void QXMainMenuItem::HandleGuide(bool isLinkGuide) {
    GameEventManager::Instance().Dispatch(
        GameEventConst::GUILD_EVENT,
        std::make_shared<InputEventParam>(std::vector<std::any>{isLinkGuide}));
}

engine::Ref<widgets::Table> QXMainMenuItem::Table() {
    // A failed search is not remembered, so the next call looks again.
    if (!table_) table_ = widgets::FindTable(transform());
    return table_;
}

engine::Ref<QXMainMenuItem> QXMenuEventTrigger::MenuItem() {
    if (!_menuItem) _menuItem = gameObject().GetComponent<QXMainMenuItem>();
    return _menuItem;
}

void QXMenuEventTrigger::LinkGuide() {
    QXUIEventTrigger::LinkGuide();
    if (auto item = MenuItem()) item->HandleGuide(true);
}

void QXMenuEventTrigger::HandleGuide() {
    QXUIEventTrigger::HandleGuide();
    if (auto item = MenuItem()) item->HandleGuide(false);
}

}  // namespace qx::shell::mainui
