/*
 * Runs the finals screen: it shows one stage of one war zone, lets the player step through stages
 * and zones, and opens the ranking, awards, fight details and formation editor. InitData fills the
 * state from the opening record, and after that most actions go out through Send and come back
 * through UpdateData under the same operation code. Two positions are kept apart: the player's own
 * (_scheduleProgress, _myWarZone) and the browsed one (_opertaionProgress, _opertaionWarZone). The
 * StagePanelHost draws the panels, title, countdown and notice. Navigation is locked by
 * isServerCallBack from a step until its answer or the timeout.
 */
#include "features/tournament/contest/LegendOfEmpireView3.h"

#include <utility>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/contest/LegendOfEmpireRanks.h"
#include "features/tournament/kingsfight/StageEditor.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/FinalsInfo.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/TweenKinds.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

}  // namespace

LegendOfEmpireView3::LegendOfEmpireView3() {
    // Gives teams 3 to 6 an empty cell map each, so the editor has an entry for all four even when
    // the record brings no formations.
    for (int32_t team = 3; team <= 6; ++team)
        _generalFormation.insert_or_assign(team, std::make_shared<OrderedMap<int32_t, int32_t>>());
}

void LegendOfEmpireView3::Send(int8_t op, int32_t groupId, int32_t againstId, int32_t warZone,
                               int32_t userId, int64_t fightId, int8_t rankingType,
                               const std::shared_ptr<Formations>& formations) {
    // The argument order differs from this method's own, and neighbouring integers convert
    // silently, so a swap here would still compile. For steps and details groupId carries the
    // browsed stage.
    RequestFactory::SendQX8_CrossServiceFightRequest(op, formations, 0, rankingType, fightId,
                                                     userId, groupId, againstId, warZone);
}

void LegendOfEmpireView3::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    Ref<LegendOfEmpireView3> self(this);
    RegisterInvokable(StagePanelHost::kTick, [self] {
        if (self) self->TickTime();
    });
    RegisterInvokable(kAnswerWait, [self] {
        if (self) self->AnswerWaitOver();
    });
    // Only this screen's own handlers: the kings' fight listens to the same events.
    details_.Set(kBattleDetailsEvent, GameEventHandler([self](const InputPtr& in) -> OutPtr {
                     // An event without parameters sends opponent id 0. The stage and zone are
                     // read when the event fires, so they are the ones browsed at that moment.
                     if (self && in)
                         Send(Details, self->_opertaionProgress, ParamOr<int32_t>(*in, 0),
                              self->_opertaionWarZone);
                     return nullptr;
                 }));
    support_.Set(kBattleSupportEvent, GameEventHandler([self](const InputPtr& in) -> OutPtr {
                     if (self && in)
                         Send(Support, self->_opertaionProgress, ParamOr<int32_t>(*in, 0),
                              self->_opertaionWarZone, ParamOr<int32_t>(*in, 1));
                     return nullptr;
                 }));
    // The arrows stay hidden until InitData knows the limits of the stage and the zone.
    if (auto t = RefData())
        for (int32_t id : {kPreviousStage, kNextStage, kPreviousZone, kNextZone})
            Ext::SetVisiable(*t, id, false);
    // Panels that came after the finals record: ask for it again to use them all.
    host.Load(*this, kPanelTemplates, [self] {
        // Before InitData has run there is nothing to redraw, and InitData will itself use the
        // panels loaded by then.
        if (self && self->isInit) Send(Stage);
    });
}

void LegendOfEmpireView3::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewerNoneResponse::OnLoadedBackgroundComp(background);
    host.OnFrame(background);
}

void LegendOfEmpireView3::SetTitle(const std::string& title) {
    host.SetTitle(BackgroundComp(), title);
}

void LegendOfEmpireView3::SetLayoutButton(bool open) {
    if (auto t = RefData())
        Ext::SetButtonState(*t, kLayout,
                            open ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void LegendOfEmpireView3::InitData(const TBasePtr& data) {
    auto record = std::dynamic_pointer_cast<msg::FinalsInfo>(data);
    auto t = RefData();
    // Checked before any field changes, so a record of another type leaves the screen's state as
    // it was.
    if (!record || !t) return;
    _reponse = record;
    const auto& r = *record;
    SetTitle(Format(ConstDict::Instance().Get(kTitleText), r.get_WarZone()));
    // Browsing starts at the player's own stage and zone; later only the _opertaion values move.
    _scheduleProgress = _opertaionProgress = r.get_GroupPropress();
    _myWarZone = _opertaionWarZone = r.get_WarZone();
    _maxScheduleProgress = r.get_MaxPropress();
    _minScheduleProgress = r.get_MinPropress();
    _maxWarZone = r.get_MaxWarZone();
    // A record without formations keeps the present ones. The outer map is copied, while the cell
    // maps inside are shared pointers and stay shared with the record.
    if (r.get_GeneralFormation()) _generalFormation = *r.get_GeneralFormation();
    ShowZoneButtons(r.get_WarZone());
    ShowStageButtons(_opertaionProgress);
    host.StartNotice(*this, *t, r.__isset.countdown, r.get_Countdown(),
                     r.get_Content().value_or(std::string()));
    // The host may have no panel to give for this stage, in which case the list is skipped and the
    // rest of the screen is still set up.
    if (auto* panel = host.Show(r.get_GroupPropress()))
        panel->GenerateItem(r.get_EnterPlayerInfoList(), EBattleKingType::LegendOfEmpire);
    SetLayoutButton(r.get_LayoutState() == 1);
    isInit = true;
}

void LegendOfEmpireView3::TickTime() { host.Tick(*this, RefData().Get()); }

void LegendOfEmpireView3::ShowZoneButtons(int32_t z) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kPreviousZone, z != _mineWarZone);
    Ext::SetVisiable(*t, kNextZone, z != _maxWarZone);
}

// Hides the arrow that would leave the range. With limits 3 and 6, stage 3 shows only the next
// arrow, stage 6 only the previous one, and stage 4 both.
void LegendOfEmpireView3::ShowStageButtons(int32_t p) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kPreviousStage, p != _minScheduleProgress);
    Ext::SetVisiable(*t, kNextStage, p != _maxScheduleProgress);
}

void LegendOfEmpireView3::OnFunction(int32_t code) {
    switch (code) {
        case Ranking:
            Send(RankingList, 0, 0, 0, 0, 0, 2);
            break;
        case Awards:
            Send(AwardsAndNotes);
            break;
        case Formation:
            OpenEditor();
            break;
        // The arrows' element ids double as their click codes, so Navigate can tell from the code
        // which value to change.
        case kPreviousStage:
        case kNextStage:
        case kPreviousZone:
        case kNextZone:
            Navigate(code);
            break;
        default:
            break;
    }
}

void LegendOfEmpireView3::OpenEditor() {
    Ref<LegendOfEmpireView3> self(this);
    stageeditor::Open([self](IMultiEmbattleEditor& editor) {
        if (!self) return;
        std::vector<stageeditor::StageLabel> labels;
        if (const auto names = ConstDict::Instance().GetStringDict(kStageLabels))
            for (const auto& [stage, name] : *names) labels.push_back({stage, name});
        // The editor gets the player's own stage, not the browsed one, both for display and for
        // saving below.
        stageeditor::SetUp(editor, Ref<engine::Object>(self.Get()), labels, self->_scheduleProgress,
                           self->_generalFormation, self->_scheduleProgress,
                           [self](const OrderedMap<int32_t, TeamCells>& teams) {
                               if (!self) return;
                               // The edited teams are only sent here; _generalFormation changes
                               // when the FormationsSaved answer brings them back.
                               auto map = std::make_shared<Formations>(teams);
                               Send(FormationsSaved, self->_scheduleProgress, 0, 0, 0, 0, 0, map);
                           });
    });
}

void LegendOfEmpireView3::Navigate(int32_t code) {
    // Ignores clicks while a step is unanswered, so one answer belongs to one step.
    if (!isServerCallBack) return;
    if (code == kPreviousStage) --_opertaionProgress;
    if (code == kNextStage) ++_opertaionProgress;
    if (code == kPreviousZone) --_opertaionWarZone;
    if (code == kNextZone) ++_opertaionWarZone;
    // Sent after the change, so the request names the target: from stage 4 in zone 2, the next
    // arrow asks for stage 5 in zone 2.
    Send(Step, _opertaionProgress, 0, _opertaionWarZone);
    isServerCallBack = false;
    ShowZoneButtons(_opertaionWarZone);
    ShowStageButtons(_opertaionProgress);
    if (auto t = RefData()) {
        Ext::SetAlpha(*t, StagePanelHost::kPanels, 0.f);
        Ext::SetVisiable(*t, StagePanelHost::kPanels, false);
    }
    // A lost answer must not leave the arrows dead: the wait ends after a while.
    CancelInvoke(kAnswerWait);
    // The earlier timer is cancelled first, otherwise it could end this new wait too soon.
    Invoke(kAnswerWait,
           static_cast<float>(ConstDict::Instance().GetI32(kAnswerWaitKey, kAnswerWaitDefault)));
}

// Unlocks the arrows and brings the panels back at full alpha without a fade. It serves both the
// timeout and an answer that lacks finals data.
void LegendOfEmpireView3::AnswerWaitOver() {
    CancelInvoke(kAnswerWait);
    isServerCallBack = true;
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, StagePanelHost::kPanels, true);
    Ext::SetAlpha(*t, StagePanelHost::kPanels, 1.f);
}

void LegendOfEmpireView3::OnNavigated(
    const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& resp) {
    const auto& finals = resp->get_FinalsInfo();
    auto t = RefData();
    if (!finals || !t) {
        AnswerWaitOver();
        return;
    }
    CancelInvoke(kAnswerWait);
    isServerCallBack = true;
    SetTitle(Format(ConstDict::Instance().Get(kTitleText), resp->get_WarZone()));
    // The panel follows the browsed stage held here, while the title above takes its zone from the
    // answer.
    if (auto* panel = host.Show(_opertaionProgress))
        panel->GenerateItem(finals->get_EnterPlayerInfoList(), EBattleKingType::LegendOfEmpire);
    // The layout button and countdown belong to the player's own position. With own stage 4 in
    // zone 2, browsing stage 5 in zone 2 disables the button and hides the countdown.
    const bool own = _opertaionProgress == _scheduleProgress && _opertaionWarZone == _myWarZone;
    SetLayoutButton(own && finals->get_LayoutState() == 1);
    Ext::SetVisiable(*t, StagePanelHost::kCountdownNotice, own && host.residueTime > 0);
    Ext::SetVisiable(*t, StagePanelHost::kCountdown, own);
    const std::string content = finals->get_Content().value_or(std::string());
    Ext::SetVisiable(*t, StagePanelHost::kNotice, !content.empty());
    if (!content.empty()) Ext::SetText(*t, StagePanelHost::kNotice, content);
    if (auto go = t->GetEngineElementSceneObject(StagePanelHost::kPanels)) {
        go->SetActive(true);
        auto fade = go->GetComponent<widgets::TweenAlpha>();
        // The tween is added once and reused on later steps. Having already played, it must be
        // reset before it can fade in again.
        if (!fade) fade = go->AddComponent<widgets::TweenAlpha>();
        fade->from = 0.f;
        fade->to = 1.f;
        fade->duration = kFadeIn;
        fade->ResetToBeginning();
        fade->PlayForward();
    }
}

void LegendOfEmpireView3::UpdateData(
    int32_t respType, const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& resp) {
    if (!resp) return;
    // May be null, so each case that needs it tests it first.
    const auto& finals = resp->get_FinalsInfo();
    switch (respType) {
        case RankingList:
            LegendOfEmpireRankView::Open(LegendOfEmpireRankView::kFinalsScreen, resp,
                                         ConstDict::Instance().Get(kRankTitle));
            break;
        case Details: {
            if (!finals || !_reponse) return;
            // The fight id is stored in the record because the report callback below reads it at
            // click time; the details opened last decide which fight is reported.
            _reponse->set_FightId(finals->get_FightId());
            Ref<LegendOfEmpireView3> self(this);
            StagePanelHost::OpenDetails(
                finals->get_EnterPlayerInfoList(), [self](int32_t againstId) {
                    if (self && self->_reponse)
                        Send(Report, 0, againstId, 0, 0, self->_reponse->get_FightId());
                });
            break;
        }
        case Support:
            // The list must be known to hold an entry before front() is called, since front() on
            // an empty list is undefined.
            if (finals && finals->get_EnterPlayerInfoList() &&
                !finals->get_EnterPlayerInfoList()->empty())
                host.ForwardSupport(finals->get_EnterPlayerInfoList()->front());
            break;
        case AwardsAndNotes:
            if (finals)
                StagePanelHost::OpenAwards(finals->get_AdvanceAwardList(),
                                           finals->get_Content().value_or(std::string()));
            break;
        case Step:
            OnNavigated(resp);
            break;
        case FormationsSaved:
            if (finals && finals->get_GeneralFormation()) {
                // Screen and record are updated together so that they hold the same saved
                // formations.
                _generalFormation = *finals->get_GeneralFormation();
                if (_reponse) _reponse->set_GeneralFormation(finals->get_GeneralFormation());
            }
            break;
        default:
            break;
    }
}

void RegisterLegendOfEmpireView3() {
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireView3>("LegendOfEmpireView3");
    // Handlers are bound by name, so these strings must match the names the triggers use.
    QXTriggerDelegate::Register<LegendOfEmpireView3>("OnFunction",
                                                     &LegendOfEmpireView3::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireView3>("OnClose", &LegendOfEmpireView3::OnClose);
}

}  // namespace qx::features::tournament
