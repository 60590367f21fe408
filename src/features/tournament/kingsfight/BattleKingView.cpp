/*
 * Turns the server's kings' fight answers into what the screen shows, and presses into the
 * requests that bring the next answer. _OnInit picks a handler by the answer's type. The set-up
 * answer builds the stage buttons and selects the stage reached, which runs that button's trigger
 * and so leads through SelectStage to a stage request, whose answer fills the panel. _current,
 * schedulePropress and generalFormation carry state from one answer to the next, and the screen's
 * function codes do nothing until a stage is current. Callbacks that use the screen hold a Ref to
 * it and test it first.
 */
#include "features/tournament/kingsfight/BattleKingView.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/kingsfight/BattleKingDetails.h"
#include "features/tournament/kingsfight/StageEditor.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/AdvanceGroup.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/KingsFightResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Group = std::shared_ptr<msg::AdvanceGroup>;

void Hint(int32_t text) {
    DialogMgr::Instance().AddHint(ConstDict::Instance().Get(text), 1, 0, true, 2, 0);
}
}  // namespace

// ---- a stage button

void BattleKingButtonItem::Init(const Group& group) {
    // Stored before the checks, so a reused button that is given null drops its old stage and
    // GroupId falls back to 0.
    Response = group;
    auto t = RefData();
    if (!t || !group) return;
    Ext::SetText(*t, kName, group->get_GroupName().value_or(std::string()));
    gameObject().set_name("Stage" + std::to_string(group->get_GroupId()));
    // From stage 2 on the trigger gets kGuideBase plus the id as its guid, so stage 3 gets
    // 69078012. A guid already set is kept.
    if (group->get_GroupId() >= 2)
        if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>();
            trigger && trigger->Guid() == 0)
            trigger->SetGuid(kGuideBase + group->get_GroupId());
}

int32_t BattleKingButtonItem::GroupId() const { return Response ? Response->get_GroupId() : 0; }

void BattleKingButtonItem::OnFunction() {
    auto trigger = gameObject().GetComponent<QXUIEventTrigger>();
    // The press counts only while the trigger is toggled on, so a button being switched off does
    // not ask for its stage.
    if (OnClickButton && Response && trigger && trigger->ToggleValue()) OnClickButton(*this);
}

// Selects the stage from code by running the button's own trigger, so the choice takes the same
// way as a press: OnFunction, OnClickButton, SelectStage.
void BattleKingButtonItem::OnSelection() {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->HandleTriggers(true, false);
}

// Puts the isClose field into effect, so SetClickState sets the field before it calls this.
// Without its collider a closed stage takes no press.
void BattleKingButtonItem::IsClose() {
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        collider->set_enabled(!isClose);
    auto t = RefData();
    if (!t || !isClose) return;
    Ext::ApplyGradientColor(*t, kName, false, engine::Color{0.5f, 0.5f, 0.5f, 1});
    Ext::SetColor(*t, kName, engine::Color{0.5f, 0.5f, 0.5f, 1});
}

// Needs the record from Init, as it compares against GroupId. With stage 3 reached, stage 4 is
// closed (3 < 4) while stages 1 to 3 stay open.
void BattleKingButtonItem::SetClickState(int32_t groupPropress) {
    isClose = groupPropress < GroupId();
    IsClose();
}

// ---- the screen

BattleKingView::BattleKingView() {
    // Start with empty teams for stages 2 to 6, sites 0 to 5 each holding 0 for no general. Each
    // stage needs a map of its own: the values are shared pointers, and one map for all would make
    // an edit show in every stage.
    for (int32_t key = 2; key <= 6; ++key) {
        auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (int32_t site = 0; site < 6; ++site) sites->insert_or_assign(site, 0);
        generalFormation.insert_or_assign(key, sites);
    }
}

// The one way out to the server. Arguments an op does not use stay 0, and formation is null except
// when saving.
void BattleKingView::Send(int8_t op, int32_t groupId, int32_t againstId, int32_t betUser,
                          const std::shared_ptr<Formations>& formation) {
    RequestFactory::SendQX8_KingsFightRequest(op, groupId, againstId, betUser, 0, 0, formation);
}

void BattleKingView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<BattleKingView> self(this);
    RegisterInvokable(StagePanelHost::kTick, [self] {
        if (self) self->TickTime();
    });
    // Only this screen's own handlers: the contest finals listen to the same events.
    details_.Set(kBattleDetailsEvent, GameEventHandler([self](const InputPtr& in) -> OutPtr {
                     // The request pairs the chosen stage's id with the event's first parameter,
                     // so the event is dropped while no stage is chosen.
                     if (self && in && self->_current && self->_current->Response)
                         Send(Details, self->_current->GroupId(), ParamOr<int32_t>(*in, 0));
                     return nullptr;
                 }));
    support_.Set(kBattleSupportEvent, GameEventHandler([self](const InputPtr& in) -> OutPtr {
                     // Support is not tied to a stage: 0 goes out as the group, the event's first
                     // parameter as againstId and its second as betUser.
                     if (self && in)
                         Send(Support, 0, ParamOr<int32_t>(*in, 0), ParamOr<int32_t>(*in, 1));
                     return nullptr;
                 }));
    if (auto t = RefData()) {
        // Both arrows stay hidden until OnStage knows which neighbours the shown stage has.
        Ext::SetVisiable(*t, kPrevious, false);
        Ext::SetVisiable(*t, kNext, false);
    }
    // Panels that came after the set-up: run the stage flow again with all of them.
    host.Load(*this, kPanelTemplates, [self] {
        if (self && self->isInit) Send(SetUp);
    });
}

void BattleKingView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    host.OnFrame(background);
}

void BattleKingView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto record = QXThriftData();
    if (!record) return;
    const auto& r = *record;
    // An answer's type uses the same numbers as the Op of a request. PickMatch has no case here,
    // so an answer of that type changes nothing.
    switch (r.get_ResType()) {
        case SetUp:
            OnSetUp(r);
            break;
        case ChooseStage:
            OnStage(r);
            break;
        case Details:
            StagePanelHost::OpenDetails(r.get_EnterPlayerInfoList(),
                                        [](int32_t againstId) { Send(PickMatch, 0, againstId); });
            break;
        case Support:
            // front() on an empty list is undefined, hence the check. Entries after the first are
            // not used.
            if (const auto& list = r.get_EnterPlayerInfoList(); list && !list->empty())
                host.ForwardSupport(list->front());
            break;
        case StageAwards:
            StagePanelHost::OpenAwards(r.get_AdvanceAwardList(),
                                       r.get_Content().value_or(std::string()));
            break;
        case SaveFormation:
            // An answer that carries no formations leaves the ones held as they are.
            if (r.get_GeneralFormation()) generalFormation = *r.get_GeneralFormation();
            break;
        case FormationState:
            // State 3 leaves the second button visible but disabled, just as ShowFormationState
            // does for 3. Other states change nothing here.
            if (r.get_FormationState() == 3)
                if (auto t = RefData())
                    Ext::SetButtonState(*t, kSecondState, QXUITriggerState::ShowButDisable);
            break;
        default:
            break;
    }
}

void BattleKingView::OnSetUp(const msg::KingsFightResponse& r) {
    if (r.get_GeneralFormation()) generalFormation = *r.get_GeneralFormation();
    if (const auto& groups = r.get_AdvanceGroupList()) {
        // In a set-up answer GroupPropress is the stage the fight has reached; in a stage answer
        // the same field is the stage to show.
        const int32_t reached = r.get_GroupPropress();
        Ref<BattleKingView> self(this);
        Ext::UpdateListRef<BattleKingButtonItem, Group>(
            *this, kButtons, kButtonTemplate, buttons, *groups,
            Ext::SetMethod<BattleKingButtonItem, Group>(
                [self, reached](const Ref<BattleKingButtonItem>& b, const Group& g) {
                    if (!b) return;
                    b->Init(g);
                    // Set again on every set-up, since the list may reuse a button for another
                    // stage.
                    b->OnClickButton = [self](BattleKingButtonItem& chosen) {
                        if (self) self->SelectStage(chosen);
                    };
                    b->SetClickState(reached);
                }),
            nullptr, nullptr, true);
        // Runs after the list is built, because Select searches the buttons and relies on their
        // click handlers and records.
        schedulePropress = reached;
        Select(reached);
    }
    // Lets the panel loader in _OnAwake ask for the set-up again; before the first one there is
    // nothing to repeat.
    isInit = true;
}

void BattleKingView::Select(int32_t groupId) {
    // Pooled buttons left over from a longer list may still hold a record, so inactive ones are
    // passed over. An id without a button selects nothing.
    for (auto& b : buttons)
        if (b && b->gameObject().activeSelf() && b->GroupId() == groupId) {
            b->OnSelection();
            return;
        }
}

void BattleKingView::SelectStage(BattleKingButtonItem& button) {
    // Set before the request goes out, as the details event, the function codes and the formation
    // save all read the stage from _current.
    _current = Ref<BattleKingButtonItem>(&button);
    Send(ChooseStage, button.GroupId());
}

void BattleKingView::OnStage(const msg::KingsFightResponse& r) {
    auto t = RefData();
    if (!t) return;
    const int32_t g = r.get_GroupPropress();
    if (g == 1) {
        Ext::SetVisiable(*t, kPrevious, false);
        // Next appears only if a later stage has been reached. With schedulePropress 4, stage 3
        // shows it (3 < 4) and stage 4 does not; the last stage has no next at all.
        Ext::SetVisiable(*t, kNext, schedulePropress > 1);
    } else {
        Ext::SetVisiable(*t, kPrevious, true);
        Ext::SetVisiable(*t, kNext, g != kLastStage && g < schedulePropress);
    }
    // Show may give no panel, and then the title stays as it was too. The notice and the formation
    // buttons below are updated either way.
    if (auto* panel = host.Show(g)) {
        panel->Init(QXThriftData());
        if (const auto* title = ConstDict::Instance().GetStringDictValue(kTitles, g))
            host.SetTitle(BackgroundComp(), *title);
    }
    // Whether the countdown was sent is passed next to its value, so that a countdown of 0 can be
    // told from none.
    host.StartNotice(*this, *t, r.__isset.countdown, r.get_Countdown(),
                     r.get_Content().value_or(std::string()));
    ShowFormationState(r.get_FormationState());
}

void BattleKingView::ShowFormationState(int8_t f) {
    auto t = RefData();
    if (!t) return;
    // States 0 and 1 belong to the first button, disabled at 0 and usable at 1. States 2 and 3
    // belong to the second, usable at 2 and disabled at 3. Any other value hides all three
    // elements.
    Ext::SetVisiable(*t, kStateOpen, f == 0 || f == 1);
    using S = QXUITriggerState;
    Ext::SetButtonState(*t, kFirstState, f == 0 ? S::ShowButDisable : f == 1 ? S::Normal : S::Hide);
    Ext::SetButtonState(*t, kSecondState,
                        f == 2   ? S::Normal
                        : f == 3 ? S::ShowButDisable
                                 : S::Hide);
}

void BattleKingView::TickTime() { host.Tick(*this, RefData().Get()); }

void BattleKingView::OnFunction(int32_t code) {
    // Every code waits for a chosen stage, even those that do not use its id.
    if (!_current || !_current->Response) return;
    const int32_t g = _current->GroupId();
    switch (code) {
        case Awards:
            Send(StageAwards, g);
            break;
        case Formation:
            OpenEditor();
            break;
        case State:
            Send(FormationState);
            break;
        case Help:
            Hint(kHelpHint);
            break;
        case Previous:
            // The arrows go through Select rather than sending a request themselves, so the button
            // row follows the panel. From stage 2 this goes to 1; from 1 it does nothing.
            if (g >= 2) Select(g - 1);
            break;
        case Next:
            if (g < schedulePropress) Select(g + 1);
            break;
        default:
            break;
    }
}

// ---- formations

std::vector<Group> BattleKingView::OfferedStages() const {
    // The buttons of the set-up shown (a shorter later set-up leaves pooled ones hidden).
    std::vector<Group> shown;
    for (const auto& b : buttons)
        if (b && b->gameObject().activeSelf() && b->Response) shown.push_back(b->Response);
    // Neither the first stage (all entrants) nor the last (the champion) has a formation.
    if (shown.size() < 3) return {};
    // Relies on the buttons standing in stage order: seven buttons give stages 2 to 6. The size
    // check above also keeps these iterators in range, which an empty list would break.
    return std::vector<Group>(shown.begin() + 1, shown.end() - 1);
}

void BattleKingView::OpenEditor() {
    Ref<BattleKingView> self(this);
    stageeditor::Open([self](IMultiEmbattleEditor& editor) {
        // The editor may become ready after the screen has gone or changed, so both are checked
        // again here, and once more when saving.
        if (!self || !self->_current || !self->_current->Response) return;
        std::vector<stageeditor::StageLabel> labels;
        for (const auto& stage : self->OfferedStages())
            labels.push_back(
                {stage->get_GroupId(), stage->get_GroupName().value_or(std::string())});
        stageeditor::SetUp(editor, Ref<engine::Object>(self.Get()), labels, self->schedulePropress,
                           self->generalFormation, self->_current->GroupId(),
                           [self](const OrderedMap<int32_t, TeamCells>& teams) {
                               if (!self || !self->_current) return;
                               // A new outer map goes to the request, but its cell maps are the
                               // edited ones, shared and not copied. Teams without cells are left
                               // out.
                               auto map = std::make_shared<Formations>();
                               for (const auto& [id, cells] : teams)
                                   if (cells) map->insert_or_assign(id, cells);
                               Send(SaveFormation, self->_current->GroupId(), 0, 0, map);
                           });
    });
}

void RegisterBattleKingView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<BattleKingView>("BattleKingView");
    ComponentTypes::RegisterOnce<BattleKingButtonItem>("BattleKingButtonItem");
    // Triggers reach these methods by name and class. Both classes register an OnFunction: the
    // screen's takes a code, the button's takes nothing.
    QXTriggerDelegate::Register<BattleKingView>("OnFunction", &BattleKingView::OnFunction);
    QXTriggerDelegate::Register<BattleKingView>("OnClose", &BattleKingView::OnClose);
    QXTriggerDelegate::Register<BattleKingButtonItem>("OnFunction",
                                                      &BattleKingButtonItem::OnFunction);
    QXTriggerDelegate::Register<BattleKingButtonItem>("IsClose", &BattleKingButtonItem::IsClose);
}

}  // namespace qx::features::tournament
