/*
 * Fills the award screens from the response held in QXThriftData and turns button presses into
 * requests. The _OnInit methods stop at once when there is no record. Award lists go to
 * FillAwards, and server texts pass through Plain before they reach a label. In the sign-in
 * calendar the response type picks the path: type 2 builds the rows and, after a delay, signs one
 * open day, while type 3 refreshes rows that are already there. RegisterChannelAwardScreens ties
 * the types and their press handlers to string names.
 */
#include "shell/mainui/ChannelAwards.h"

#include <ctime>

#include "base/Format.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "requests/ActivityRequests.h"
#include "requests/SessionRequests.h"
#include "shell/mainui/ChannelSupport.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/EventDelegate.h"

namespace qx::shell {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using namespace channelsupport;
using DayPtr = std::shared_ptr<msg::MonthQianDao>;

// ---- cloud game

void CloudGameView::_OnInit() {
    const auto& record = QXThriftData();
    if (!record) return;
    const auto& quests = record->get_ActivityQuestMsgList();
    // The first quest alone is shown. Its id and type are kept because the claim in OnFunction
    // sends them back; with an empty list or a null first entry both keep their old values, 0 on a
    // fresh screen, and no cells are filled.
    if (quests && !quests->empty() && quests->front()) {
        const auto& first = quests->front();
        _questId = first->get_QuestID();
        _questType = first->get_QuestType();
        // Stands in for a missing resource list, so FillAwards gets an empty list instead of a
        // null pointer being dereferenced.
        static const ResourceList kNone;
        FillAwards(*this, kAwards, cells_,
                   first->get_ResourceList() ? *first->get_ResourceList() : kNone,
                   ItemData6::Mode::Package);
    }
    // Tested outside the quest block, so a type 1 reply leaves the screen even when it carries no
    // quest.
    if (record->get_RespType() == 1) OnBack();
}

void CloudGameView::OnFunction(int32_t) {
    RequestFactory::SendActivityQuestRequest(1, _questId, _questType);
}

// ---- micro-client sign-in

void MicroTerminalAttendedItem::Init(const DayPtr& day) {
    // Stored before the checks, so Resp follows the newest call even when the table is missing.
    // The view matches days and reads states through Resp, and a null day clears it.
    Resp = day;
    auto table = RefData();
    if (!day || !table) return;
    if (auto cell = table->GetEngineElement<ItemData6>(kAward, false)) {
        // The award has to go in before ItemName is read below, because the name is the one the
        // cell took from it.
        cell->SetResponse(day->get_AwardList());
        // The name the cell drew, not the award's own text (see ChannelSupport).
        if (auto cellTable = cell->RefData()) Ext::SetText(*cellTable, 1, Plain(cell->ItemName()));
    }
    // State 2 is a signed day, the same value SetCurrentAttended counts. The mark is set both
    // ways, so a row refilled with an unsigned day loses it.
    channelsupport::Show(*table, kSigned, day->get_State() == 2);
}

void MicroTerminalAttendedItem::OnFunction() {
    if (!Resp || !Resp->get_AwardList()) return;
    auto table = RefData();
    if (!table) return;
    if (auto cell = table->GetEngineElement<ItemData6>(kAward, false)) ShowTip(cell.Get());
}

void MicroTerminalAttendedView::_OnInit() {
    const auto& record = QXThriftData();
    if (!record) return;
    const auto& days = record->get_MonthQianDaoList();
    // Type 2 lays out the whole list. The delay before signing starts in the completion callback,
    // because SignFirstOpenDay looks through the rows and their Resp, which have to exist by then.
    if (record->get_RespType() == 2 && days) {
        // The callbacks below can run after this call has returned, so they hold this reference
        // and test it before they touch the screen.
        engine::Ref<MicroTerminalAttendedView> self(this);
        Ext::UpdateListRef<MicroTerminalAttendedItem, DayPtr>(
            *this, kDays, kDayRow, _monthQianDaoItems, *days,
            [](engine::Ref<MicroTerminalAttendedItem> row, const DayPtr& day) {
                if (row) row->Init(day);
            },
            [self] {
                if (!self) return;
                self->StartRoutineWaitForSeconds(kSignDelay, [self] {
                    if (self) self->SignFirstOpenDay();
                });
            });
    } else if (record->get_RespType() == 3 && days) {
        // Type 3 matches by day number instead of rebuilding: a reply that holds day 5 refills the
        // row whose Resp has day 5 and leaves the other rows as they are. A day without a row is
        // passed over.
        for (const auto& day : *days) {
            if (!day) continue;
            for (auto& row : _monthQianDaoItems)
                if (row && row->Resp && row->Resp->get_Day() == day->get_Day()) row->Init(day);
        }
    }
    SetCurrentTimeTip();
    SetCurrentAttended();
}

// Sends one request at most, for the first visible row in state 1. With states 2, 2, 1, 1 on days
// 1 to 4 it asks for day 3 and returns. The row itself is not changed here; it is redrawn when a
// reply brings the new state.
void MicroTerminalAttendedView::SignFirstOpenDay() {
    for (auto& row : _monthQianDaoItems) {
        if (!row || !row->Resp || !row->gameObject().activeSelf()) continue;
        if (row->Resp->get_State() != 1) continue;
        RequestFactory::SendMonthQianDaoRequest(3, row->Resp->get_Day());
        return;
    }
}

void MicroTerminalAttendedView::SetCurrentTimeTip() {
    auto table = RefData();
    if (!table) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0, so January arrives as 0 and is shown
    // as 1.
    Ext::SetText(*table, kMonthText,
                 Format(ConstText(kMonthFormat), local.tm_year + 1900, local.tm_mon + 1));
}

void MicroTerminalAttendedView::SetCurrentAttended() {
    auto table = RefData();
    if (!table) return;
    int32_t signedDays = 0;
    if (const auto& record = QXThriftData(); record && record->get_MonthQianDaoList())
        for (const auto& day : *record->get_MonthQianDaoList())
            if (day && day->get_State() == 2) ++signedDays;
    Ext::SetText(*table, kSignedText, Format(ConstText(kSignedFormat), signedDays));
}

// ---- micro-client download

void MicroTerminalDownLoadView::_OnInit() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // An absent command becomes an empty string. Emptiness then decides both the button's label
    // here and its action in OnFunction, so label and action stay in step.
    gotoWebSite = record->get_Qx8_cmd().value_or(std::string());
    static const ResourceList kNone;
    FillAwards(*this, kAwards, itemData6s,
               record->get_ListResponse() ? *record->get_ListResponse() : kNone,
               ItemData6::Mode::Package);
    const auto label =
        table->GetElement<std::string>(gotoWebSite.empty() ? kClaimLabel : kGotoLabel);
    Ext::SetButtonText(*table, kButton, label);
}

void MicroTerminalDownLoadView::OnFunction(int32_t key) {
    if (key != kButtonKey) return;
    if (gotoWebSite.empty()) {
        RequestFactory::SendDownloadRequest(1);
        return;
    }
    GotoRunner::Goto(gotoWebSite, GotoSource::Server, nullptr);
}

// ---- award icon

void WonderfulIconrep::SetResponse(std::shared_ptr<msg::QX8_ResourceResponse> value) {
    response = std::move(value);
    Init();
}

void WonderfulIconrep::Init() {
    if (!response) return;
    if (name) name->set_text(Plain(response->get_Resource().value_or(std::string())));
    if (num) num->set_text(std::to_string(response->get_Num()));
    if (name && response->get_ItemDetail())
        name->set_color(
            ColorDict::GetColor(kTraitColours, response->get_ItemDetail()->get_Trait(), 1));
    // Runs after the item detail, so for an award that carries both details the weapon's trait
    // decides the colour.
    if (name && response->get_WeaponDetail())
        name->set_color(
            ColorDict::GetColor(kTraitColours, response->get_WeaponDetail()->get_Trait(), 1));
    if (Icon) Icon->SetResponse(response);
}

void WonderfulIconrep::OnPress() {
    if (callBack) InvokeGuarded(callBack, this);
}

// response and callBack are not visited, so they have to be set from code.
void WonderfulIconrep::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("Icon", Icon);
    v.Field("_background", _background);
    v.Field("name", name);
    v.Field("num", num);
}

void RegisterChannelAwardScreens() {
    engine::ComponentTypes::Register<CloudGameView>("CloudGameView");
    engine::ComponentTypes::Register<MicroTerminalAttendedView>("MicroTerminalAttendedView");
    engine::ComponentTypes::Register<MicroTerminalAttendedItem>("MicroTerminalAttendedItem");
    engine::ComponentTypes::Register<MicroTerminalDownLoadView>("MicroTerminalDownLoadView");
    engine::ComponentTypes::Register<WonderfulIconrep>("WonderfulIconrep");
    QXTriggerDelegate::Register<CloudGameView>("OnFunction", &CloudGameView::OnFunction);
    QXTriggerDelegate::Register<MicroTerminalAttendedItem>("OnFunction",
                                                           &MicroTerminalAttendedItem::OnFunction);
    QXTriggerDelegate::Register<MicroTerminalDownLoadView>("OnFunction",
                                                           &MicroTerminalDownLoadView::OnFunction);
    QXTriggerDelegate::Register<WonderfulIconrep>("OnPress", &WonderfulIconrep::OnPress);
    // OnPress is registered for widget events as well as for triggers, so a template can reach it
    // through either kind of delegate.
    widgets::EventDelegate::Register<WonderfulIconrep>("OnPress", &WonderfulIconrep::OnPress);
}

}  // namespace qx::shell
