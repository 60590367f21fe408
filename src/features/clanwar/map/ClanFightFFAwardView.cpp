/*
 * Shows one point's first-capture record and lets the player claim its award. SetPointId stores
 * the point and requests the record; when the record is set, _OnInit redraws the award grid,
 * countdown, fighters and claim button from it. Between records, a one-second tick runs down a
 * local copy of the remaining time. The claim uses the stored point id rather than anything in the
 * record. The small icon class draws the award sprite from a point record and pulses while the
 * award can be received.
 */
#include "features/clanwar/map/ClanFightFFAwardView.h"

#include <algorithm>
#include <string>

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "protocol/ClanFightLog.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// Registration and removal both build their action here, so they name the same method, view and
// token.
SecondUpdater::Action Tick(ClanFightFFAwardView* view) {
    return SecondUpdater::Action::Bind<&ClanFightFFAwardView::OnUpdate>(view, view->Token());
}

// The kind decides what is asked, here 28 for the record or 30 for the claim; the arguments this
// screen has no use for go out as zero or null.
void Send(int8_t kind, int32_t point) {
    RequestFactory::SendQX8_ClanFightRequest(kind, point, 0, nullptr, nullptr, 0, 0, 0, 0);
}
}  // namespace

// The id is kept because a later press on the claim sends it.
void ClanFightFFAwardView::SetPointId(int32_t value) {
    _pointId = value;
    Send(AskAward, value);
}

// A record may already be in place when the screen starts; the button then keeps the state drawn
// from it.
void ClanFightFFAwardView::_OnStart() {
    QXSceneViewer<Record>::_OnStart();
    SecondUpdater::Regist(Tick(this));
    // Nothing is claimable until the point's record says so.
    if (auto table = RefData(); table && !QXThriftData())
        Ext::SetEventTrigger(*table, kClaim, QXUITriggerState::ShowButDisable,
                             ConstDict::Instance().Get(kClaimText));
}

// The tick is removed before the base class tears down, so OnUpdate is not called on a view that
// is going away.
void ClanFightFFAwardView::_OnDestroy() {
    SecondUpdater::Unregist(Tick(this));
    QXSceneViewer<Record>::_OnDestroy();
}

// Can run again for a later record, so each part must also undo what an earlier one drew: the grid
// is reused or hidden, and rows are cleared before they are filled.
void ClanFightFFAwardView::_OnInit() {
    QXSceneViewer<Record>::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // 1. The awards.
    if (r->__isset.awards && r->get_Awards()) {
        // An earlier record without awards may have hidden the grid, so it is activated again
        // before it is rebuilt.
        if (rContrl) {
            rContrl->gameObject().SetActive(true);
            rContrl->Build(r->get_Awards());
        } else if (auto mount = table->GetEngineElementTransform(kAwards);
                   mount && !loadingAwards_) {
            // The grid loads asynchronously and loadingAwards_ stops a second load meanwhile. The
            // view may be gone when the load ends, so the callback checks its reference first.
            Ref<ClanFightFFAwardView> self(this);
            Utils::LoadAwards(
                mount, loadingAwards_, [self](const Ref<ResourceTemplateContrl>& grid) {
                    if (!self) return;
                    // Cleared before the grid is checked, so after a failed load the next record
                    // can try again.
                    self->loadingAwards_ = false;
                    if (!grid) return;
                    self->rContrl = grid;
                    // Scale, drag and click handler are set before Build, so they are in place
                    // when the cells are made.
                    grid->itemScale = kAwardScale;
                    grid->isSupportDrag = true;
                    grid->itemClickCallBack =
                        ResourceTemplateContrl::OnItemClick(self->Token(), [self](ItemData6* cell) {
                            if (self) self->AwardClick(cell);
                        });
                    // The record is read again instead of captured. If record A starts the load
                    // and B arrives before it ends, B starts no load of its own and its awards are
                    // the ones built here.
                    const auto& latest = self->QXThriftData();
                    if (latest && latest->get_Awards()) grid->Build(latest->get_Awards());
                });
        }
    } else if (rContrl) {
        // Only hidden, so a later record with awards can reuse it.
        rContrl->gameObject().SetActive(false);
    }
    // 2. The countdown.
    cdTime = r->get_CdTime();
    drawCountdown();
    // 3. Who fought for it.
    const auto& logs = r->get_FightLogs();
    // An empty list still counts as fought: the log panel is shown, with blank rows.
    const bool fought = r->__isset.fightLogs && logs;
    SetShown(*table, kNobody, !fought);
    SetShown(*table, kLogs, fought);
    if (fought) {
        // Clears names a longer, earlier list may have left.
        for (int32_t i = 0; i < kRows; ++i) {
            Ext::SetText(*table, kNames + i, "");
            Ext::SetText(*table, kKills + i, "");
        }
        Ext::SetText(*table, kLast, "");
        const int32_t n = static_cast<int32_t>(logs->size());
        // The last entry has its own line, so it is kept out of the rows. Five logs fill three
        // rows with entries 0 to 2 and the last line with entry 4; one log gives no rows and only
        // the last line. An empty list gives -1 and the loop does not run.
        const int32_t rows = std::min(n - 1, static_cast<int32_t>(kRows));
        auto& consts = ConstDict::Instance();
        for (int32_t i = 0; i < rows; ++i) {
            const auto& log = (*logs)[static_cast<size_t>(i)];
            if (!log) continue;
            Ext::SetText(*table, kNames + i,
                         widgets::EscapeMarkup(log->get_PlayerName().value_or("")));
            Ext::SetText(*table, kKills + i,
                         log->get_KillNum() >= 1
                             ? Format(consts.Get(kKillFormat), log->get_KillNum())
                             : std::string());
        }
        // The size is checked first because back() on an empty vector is undefined.
        if (n > 0 && logs->back())
            Ext::SetText(*table, kLast,
                         widgets::EscapeMarkup(logs->back()->get_PlayerName().value_or("")));
        const std::string* clan = consts.GetStringDictValue(kClanNames, r->get_ClanId());
        Ext::SetText(*table, kClan, clan ? *clan : std::string());
    }
    // 4. The claim.
    UpdateButtonState();
}

void ClanFightFFAwardView::UpdateButtonState() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    const int32_t selfClan = PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    // The claim is hidden when the record has fight logs and another clan captured the point.
    // Without logs the clan id is not considered and the button stays visible.
    if (r->__isset.fightLogs && r->get_FightLogs() && r->get_ClanId() != selfClan) {
        SetShown(*table, kClaim, false);
        return;
    }
    // Needed because an earlier record may have hidden the button.
    SetShown(*table, kClaim, true);
    auto& consts = ConstDict::Instance();
    switch (r->get_State()) {
        case 0:
            Ext::SetEventTrigger(*table, kClaim, QXUITriggerState::ShowButDisable,
                                 consts.Get(kClaimText));
            break;
        case 1:
            Ext::SetEventTrigger(*table, kClaim, QXUITriggerState::EnableAndHightLight,
                                 consts.Get(kClaimText));
            break;
        case 2:
            Ext::SetEventTrigger(*table, kClaim, QXUITriggerState::ShowButDisable,
                                 consts.Get(kClaimedText));
            break;
        // An unknown state leaves the trigger as it was.
        default:
            break;
    }
}

void ClanFightFFAwardView::drawCountdown() {
    if (auto table = RefData())
        Ext::SetText(*table, kCountdown,
                     Format(ConstDict::Instance().Get(kTimeFormat),
                            Utils::GetTimeHHMMSS(std::max(cdTime, 0), true, 1, false)));
}

// Stops at 0. Running out changes only the text; the claim button follows the record's state, not
// this clock.
void ClanFightFFAwardView::OnUpdate() {
    if (cdTime <= 0) return;
    --cdTime;
    drawCountdown();
}

void ClanFightFFAwardView::AwardClick(ItemData6* cell) {
    if (cell) DialogMgr::Instance().SetItemData(cell->Response(), kTip, {});
}

// Needs SetPointId or KeepPointId to have been called, since the id is otherwise still 0. The
// disabled button lasts until the next record redraws it.
void ClanFightFFAwardView::_OnFunction(int key) {
    QXSceneViewer<Record>::_OnFunction(key);
    if (key != 1) return;
    Send(ClaimAward, _pointId);
    // Disabled at once, so a second press cannot claim twice before the answer.
    if (auto table = RefData())
        Ext::SetEventTrigger(*table, kClaim, QXUITriggerState::ShowButDisable,
                             ConstDict::Instance().Get(kClaimedText));
}

void ClanFightFFAwardIcon::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    Ext::SetSpriteName(*table, kIcon, r->get_FirstFightAwardIcon());
    // Templates without the pulse element show just the sprite.
    if (!table->Exist(kPulse)) return;
    if (r->get_IsCanReceiveAward())
        Ext::StartAnimation(*table, kPulse);
    else
        Ext::StopAnimation(*table, kPulse);
}

void RegisterFFAward() {
    engine::ComponentTypes::RegisterOnce<ClanFightFFAwardView>("ClanFightFFAwardView");
    engine::ComponentTypes::RegisterOnce<ClanFightFFAwardIcon>("ClanFightFFAwardIcon");
    QXTriggerDelegate::Register<ClanFightFFAwardView>("OnFunction",
                                                      &ClanFightFFAwardView::OnFunction);
    QXTriggerDelegate::Register<ClanFightFFAwardView>("OnBack", &ClanFightFFAwardView::OnBack);
}

}  // namespace qx::features::clanwar
