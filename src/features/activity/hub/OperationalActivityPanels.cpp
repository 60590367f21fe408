/*
 * Implements two hub panels and their rows: a list of quests and a sign-in calendar. In both,
 * OnData binds the entries to pooled rows and lays the grid out once the rows are ready, so a row
 * must overwrite whatever its last use left behind. In the quest list a claimed row is taken out
 * through GetLocalData, which starts its fly-out and closes the gap when the last running one has
 * ended. The calendar reads its data from the sign-in part attached to the first entry, and later
 * state changes touch only the days that differ. Rows send the requests themselves when pressed.
 */
#include "features/activity/hub/OperationalActivityPanels.h"

#include <algorithm>
#include <string>

#include "app/sdk/PayManager.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ResourceListResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"
#include "widgets/Tween.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

void BindCells(IQXRefDataBehaviour& owner, int32_t parent, std::vector<Ref<ItemData6>>& cells,
               const std::vector<Resource>& resources, ItemData6::Mode mode) {
    BindItemCells(owner, parent, cells, resources, mode);
}

void ResetScroll(IQXRefData& table, int32_t id) {
    if (auto scroll = table.GetEngineElement<widgets::ScrollView>(id, false))
        scroll->ResetPosition();
}
}  // namespace

// ---- a quest row

void OperationConcreteActivityItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<OperationConcreteActivityItem> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TimeTick();
    });
    // The tween's end points are kept as they were set up, because FlyOut shifts them by the row's
    // position and ResetAnimation needs the originals to undo that.
    if (auto group = gameObject().GetComponent<nTweenGroup>())
        if (auto* step = group->GetTweener(1, nTweenStyle::Position)) {
            from = step->tweener.from;
            to = step->tweener.to;
        }
}

void OperationConcreteActivityItem::Init(const QuestEntry& entry) {
    Response = entry;
    // A reused row's countdown is the last quest's: it would write into this one.
    CancelInvoke(kTick);
    auto table = RefData();
    if (!table || !entry) return;
    Ext::SetText(*table, kDesc, entry->get_QuestDesc().value_or(std::string()));
    // A quest without awards is bound to an empty list instead of being skipped, so a reused row
    // doesn't keep the cells of its last quest.
    if (const auto& awards = entry->get_ResourceList())
        BindCells(*this, kAwards, itemData, *awards, ItemData6::Mode::Award);
    else
        BindCells(*this, kAwards, itemData, {}, ItemData6::Mode::Award);
    const auto& time = entry->get_RequiredTime();
    if (time && !time->empty()) {
        // A time that can't be parsed counts as 0, and then no countdown starts.
        showTime = qx::activity::ParseCountdown(*time).value_or(0);
        if (showTime > 0) {
            // The first tick runs at once; the repeat only begins a second later.
            TimeTick();
            InvokeRepeating(kTick, 1.f, 1.f);
        }
    }
    Ext::SetText(*table, kProgress, entry->get_QuestTargetProgressDesc().value_or(std::string()));
    const int8_t state = entry->get_QuestState();
    // At most one button shows: go for state 1, claim for 2, the labelled one for 3. For any other
    // state all three are hidden.
    Ext::SetVisiable(*table, kGo, state == 1);
    Ext::SetVisiable(*table, kClaim, state == 2);
    Ext::SetVisiable(*table, kLabelled, state == 3);
    // Walks and tests press a row's buttons by its quest.
    const std::string id = std::to_string(entry->get_QuestID());
    // For quest 42 the buttons are called ActivityGo42, ActivityClaim42 and ActivityButton42. The
    // names are set again at each bind, since a reused row would otherwise answer to its old
    // quest.
    for (auto [el, name] : {std::pair{kGo, "ActivityGo"}, std::pair{kClaim, "ActivityClaim"},
                            std::pair{kLabelled, "ActivityButton"}})
        if (auto go = table->GetEngineElementSceneObject(el)) go->set_name(name + id);
    if (state == 3) Ext::SetButtonText(*table, kLabelled, entry->get_ButtonText().value_or(""));
}

// Writes the time left back into the entry, so binding the same entry again goes on from there
// instead of from the full time. From 2, the calls write "2", "1" and "0"; the next finds showTime
// at -1, cancels the repeat and leaves "0".
void OperationConcreteActivityItem::TimeTick() {
    if (!Response) return;
    if (showTime >= 0) {
        Response->set_RequiredTime(std::to_string(showTime));
        --showTime;
        return;
    }
    CancelInvoke(kTick);
    Response->set_RequiredTime(std::string("0"));
}

// The codes match the quest states that show the buttons: 1 goes to the quest's target, 2 claims,
// 3 starts a payment.
void OperationConcreteActivityItem::OnFunction(int32_t code) {
    if (!Response) return;
    switch (code) {
        case 1:
            GotoRunner::Goto(Response->get_Find().value_or(std::string()), GotoSource::Server,
                             nullptr);
            break;
        case 2:
            RequestFactory::SendActivityQuestRequest(1, Response->get_QuestID(), 0);
            break;
        case 3: {
            auto recharge = qx::activity::ParseRechargeData(
                Response->get_RechargeData().value_or(std::string()));
            // Recharge data that can't be parsed ends here with a warning, so no payment is
            // started with a made-up amount or goods id.
            if (!recharge) {
                XLogger::LogWarningFormat("Quest {0}: recharge data refused",
                                          Response->get_QuestID());
                return;
            }
            PayManager::Recharge(recharge->amount, recharge->goodsId, 0);
            break;
        }
        default:
            break;
    }
}

// Puts back the end points saved in _OnAwake. It has to run before each FlyOut, whose offsets
// would otherwise add up from one flight to the next.
void OperationConcreteActivityItem::ResetAnimation() {
    if (auto group = gameObject().GetComponent<nTweenGroup>())
        if (auto* step = group->GetTweener(1, nTweenStyle::Position)) {
            step->tweener.from = from;
            step->tweener.to = to;
        }
}

void OperationConcreteActivityItem::StopAnimation(const std::function<void(float)>& onWaitTime) {
    auto group = gameObject().GetComponent<nTweenGroup>();
    if (!group) return;
    // Dropping the callbacks keeps an interrupted fly-out from hiding a row that is about to be
    // bound to another quest.
    group->onFinished.clear();
    if (!onWaitTime) return;
    if (auto* step = group->GetTweener(1, nTweenStyle::Position))
        onWaitTime(step->tweener.duration + step->tweener.delay + 0.1f);
}

// Returns true if the tween was started; onDone then runs at its end, after the row is hidden. On
// false the row is already hidden and onDone won't be called, so the caller has to do that work
// itself.
bool OperationConcreteActivityItem::FlyOut(std::function<void()> onDone) {
    auto group = gameObject().GetComponent<nTweenGroup>();
    Ref<OperationConcreteActivityItem> self(this);
    auto done = [self, onDone = std::move(onDone)] {
        if (self) self->gameObject().SetActive(false);
        if (onDone) onDone();
    };
    if (!group) {
        // Without a tween the claimed row would stay with its claim button: it goes at once.
        if (self) self->gameObject().SetActive(false);
        return false;
    }
    // The tween runs relative to where the row stands in the grid.
    if (auto* step = group->GetTweener(1, nTweenStyle::Position)) {
        // With the row at y -120, a tween from (0, 0, 0) to (500, 0, 0) becomes one from (0, -120,
        // 0) to (500, -120, 0).
        const auto at = transform().localPosition();
        for (auto* v : {&step->tweener.from, &step->tweener.to}) {
            v->x += at.x;
            v->y += at.y;
            v->z += at.z;
        }
    }
    // Old callbacks go first, so only this flight's callback runs at the end. The offsets are
    // already in place when the group is reset, which makes it begin at the row's own position.
    group->onFinished.clear();
    group->onFinished.push_back(widgets::EventDelegate(std::move(done), true));
    group->ResetToBegin();
    group->OnStart(true, 1);
    return true;
}

// ---- the quest list

void OperationalActivityPanelOne::Relayout() {
    // Positions first, scroll second: the scroll is reset against the grid as it now stands.
    if (auto table = RefData()) {
        Ext::RepositionAll(*table, kGrid, true, false);
        ResetScroll(*table, kScroll);
    }
}

void OperationalActivityPanelOne::OnData(const QuestGroup& entries) {
    // The loop below drops the callbacks that would have counted running fly-outs down, so the
    // count has to start again from zero.
    playCount = 0;
    Ref<OperationalActivityPanelOne> self(this);
    bool first = true;
    for (auto& row : items) {
        if (!row) continue;
        // The first row tells how long a fly-out still takes; the grid closes up after it.
        std::function<void(float)> wait;
        // Only the first existing row gets a callback, so one delayed layout is set up for the
        // whole list; the other rows are just stopped.
        if (first)
            wait = [self](float seconds) {
                if (!self) return;
                // A wait still pending from an earlier call is dropped, leaving only the newest
                // one to lay the grid out.
                if (self->relayout_) self->relayout_->Dispose();
                self->relayout_ =
                    QXTickHelper::Waitfor(QXTickHelper::Action(self->Token(),
                                                               [self] {
                                                                   if (self) self->Relayout();
                                                               }),
                                          seconds, self.Get());
            };
        first = false;
        row->StopAnimation(wait);
    }
    // Rows come from a pool and are bound by Init. A null group is treated as an empty list.
    Ext::UpdateListPoolUnitRef<OperationConcreteActivityItem, QuestEntry>(
        *this, kGrid, OperationConcreteActivityItem::TemplateId, QXLResType::TemplateUIComponent,
        items, entries ? *entries : std::vector<QuestEntry>(),
        Ext::SetMethod<OperationConcreteActivityItem, QuestEntry>(
            [](const Ref<OperationConcreteActivityItem>& row, const QuestEntry& e) {
                if (row) row->Init(e);
            }),
        Ext::OnFinish([self] {
            if (self) self->Relayout();
        }));
}

QuestEntry OperationalActivityPanelOne::GetLocalData(int32_t questId) {
    // Hidden rows are passed over: a row that has flown out still holds its Response and would
    // match the same quest again.
    auto at = std::find_if(items.begin(), items.end(), [&](const auto& row) {
        return row && row->gameObject().activeSelf() && row->Response &&
               row->Response->get_QuestID() == questId;
    });
    if (at == items.end()) return nullptr;
    Ref<OperationalActivityPanelOne> self(this);
    auto entry = (*at)->Response;
    (*at)->ResetAnimation();
    // Counted before the flight starts. With two rows flying, the first to end brings the count
    // from 2 to 1 and nothing moves; the second brings it to 0 and the grid closes up.
    ++playCount;
    const bool flying = (*at)->FlyOut([self] {
        if (!self) return;
        if (--self->playCount <= 0) {
            self->playCount = 0;
            if (auto table = self->RefData()) Ext::RepositionAll(*table, kGrid, true, false);
        }
    });
    // No tween, so no callback will lower the count. It is taken back here and the grid closes up
    // at once, as the row is already hidden.
    if (!flying) {
        --playCount;
        if (auto table = RefData()) Ext::RepositionAll(*table, kGrid, true, false);
    }
    return entry;
}

// ---- a sign-in day

void OperationalActivityClockItem::Init(const ClockData& data) {
    // Stored before the checks, because an award grid that finishes loading later reads its day
    // from Data.
    Data = data;
    auto table = RefData();
    if (!table || !data) return;
    Ext::SetText(*table, kDay, Format(ConstDict::Instance().Get(kDayFormat), data->Day));
    if (auto go = table->GetEngineElementSceneObject(kSign))
        go->set_name("SignInDay" + std::to_string(data->Day));
    UpdateState();
    BuildAwards();
}

namespace {
// Gives an empty list if any link on the way to the resources is missing, so a day without awards
// clears the grid.
std::vector<Resource> DayAwards(const ClockData& data) {
    std::vector<Resource> awards;
    if (data && data->AwardResponse)
        if (const auto& list = data->AwardResponse->get_AwardList())
            if (const auto& resources = list->get_ListResponse())
                awards.assign(resources->begin(), resources->end());
    return awards;
}
}  // namespace

void OperationalActivityClockItem::BuildAwards() {
    // Once the grid is loaded, a new bind only rebuilds it; loading happens while ctrl is still
    // empty.
    if (ctrl) {
        ctrl->Build(DayAwards(Data));
        return;
    }
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kAwards) : nullptr;
    if (!mount) return;
    Ref<OperationalActivityClockItem> self(this);
    Utils::LoadAwards(mount, loadingAwards_, [self](const Ref<ResourceTemplateContrl>& grid) {
        // The row may be gone, or the load may have failed, by the time this runs.
        if (!self || !grid) return;
        self->ctrl = grid;
        // The day may have been bound again while the grid loaded.
        grid->Build(DayAwards(self->Data));
    });
}

// State 0 shows the sign button, 1 the signed mark and 2 the missed mark; any other state hides
// all three.
void OperationalActivityClockItem::UpdateState() {
    auto table = RefData();
    if (!table || !Data) return;
    Ext::SetVisiable(*table, kSign, Data->State == 0);
    Ext::SetVisiable(*table, kMissed, Data->State == 2);
    Ext::SetVisiable(*table, kSigned, Data->State == 1);
}

void OperationalActivityClockItem::IsCurrentDay(int32_t currentDay) {
    auto table = RefData();
    if (!table || !Data) return;
    const bool today = Data->Day == currentDay;
    Ext::SetVisiable(*table, kToday, today);
    // Only today's button can be pressed. Other unsigned days keep theirs visible but disabled,
    // and days in another state aren't touched.
    if (table->GetEngineElement<QXUIEventTrigger>(kSign, false) && Data->State == 0)
        Ext::SetButtonState(*table, kSign,
                            today ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void OperationalActivityClockItem::OnFunction(int32_t code) {
    // The code is sent on as the request type, so anything but the two sign-in codes is stopped
    // here.
    if (!Data || (code != kSignIn && code != kSignInAgain)) return;
    // A day without an award record is sent with id 0.
    const int32_t id = Data->AwardResponse ? Data->AwardResponse->get_Id() : 0;
    RequestFactory::SendQianDaoRequest(static_cast<int8_t>(code), static_cast<int8_t>(Data->Day),
                                       id);
}

// ---- the sign-in calendar

void OperationalActivityPanelFour::OnData(const QuestGroup& entries) {
    // The panel needs the sign-in part of the first entry. An ordinary quest has none, and then
    // the panel stays as it is.
    if (!entries || entries->empty()) return;
    auto* local = LocalActivityQuestMsgResponse::Of(entries->front());
    auto table = RefData();
    if (!local || !local->ClockResponse || !table) return;
    Response = local->ClockResponse;
    Ext::SetText(*table, kTitle, Response->get_Title().value_or(std::string()));
    Ext::SetText(*table, kDesc, Response->get_Desc().value_or(std::string()));
    std::vector<ClockData> days;
    if (const auto& states = Response->get_DayStateMap()) {
        const auto& awards = Response->get_QianDaoAwardMap();
        // Which days appear is decided by the state map; the award map only adds to them.
        for (const auto& [day, state] : *states) {
            auto d = std::make_shared<ActivityClockItemData>();
            d->Day = day;
            d->State = state;
            // A day the award map lacks shows without awards.
            if (awards)
                if (auto at = awards->find(day); at != awards->end()) d->AwardResponse = at->second;
            days.push_back(d);
        }
    }
    const int32_t today = Response->get_CurrentDay();
    Ref<OperationalActivityPanelFour> self(this);
    Ext::UpdateListPoolUnitRef<OperationalActivityClockItem, ClockData>(
        *this, kTable, OperationalActivityClockItem::TemplateId, QXLResType::TemplateUIComponent,
        items, days,
        Ext::SetMethod<OperationalActivityClockItem, ClockData>(
            [today](const Ref<OperationalActivityClockItem>& item, const ClockData& d) {
                if (!item) return;
                // Init comes first: IsCurrentDay works on the Data it sets and returns early
                // without it.
                item->Init(d);
                item->IsCurrentDay(today);
            }),
        Ext::OnFinish([self, today] {
            if (!self) return;
            auto t = self->RefData();
            if (!t) return;
            // Laid out in this call (the toolkit's "at once" waits for the grid's update), so
            // the reset and the centring see every day in its place.
            if (auto grid = t->ProbeEngineElement<widgets::Grid>(kTable)) grid->Reposition();
            Ext::RepositionAll(*t, kTable, true, false);
            ResetScroll(*t, kScroll);
            self->CentreDay(today);
        }));
}

void OperationalActivityPanelFour::CentreDay(int32_t today) {
    auto t = RefData();
    if (!t) return;
    // Pooled rows that are hidden may still hold an old day, so they are skipped. If no visible
    // row is today, the scroll stays where it was reset to.
    for (const auto& item : items)
        if (item && item->gameObject().activeSelf() && item->Data && item->Data->Day == today) {
            QXRefLayout::MovePanelTo(*t, kScroll, Ref<engine::Transform>(&item->transform()), true,
                                     nullptr, true, kCentreStrength);
            return;
        }
}

// Redraws only the days whose state changed, without rebuilding awards, layout or scroll position.
// An ordinary or null entry has no sign-in part and is ignored.
void OperationalActivityPanelFour::OnUpdateData(const QuestEntry& entry) {
    auto* local = LocalActivityQuestMsgResponse::Of(entry);
    if (!local || !local->ClockResponse || !local->ClockResponse->get_DayStateMap()) return;
    for (const auto& [day, state] : *local->ClockResponse->get_DayStateMap())
        for (auto& item : items)
            if (item && item->Data && item->Data->Day == day && item->Data->State != state) {
                // The row's own record is brought up to date as well, so the next update compares
                // against the new state and a press sees the right day.
                item->Data->State = state;
                item->UpdateState();
                break;
            }
}

void RegisterOperationalActivityPanels() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<OperationConcreteActivityItem>("OperationConcreteActivityItem");
    ComponentTypes::RegisterOnce<OperationalActivityPanelOne>("OperationalActivityPanelOne");
    ComponentTypes::RegisterOnce<OperationalActivityClockItem>("OperationalActivityClockItem");
    ComponentTypes::RegisterOnce<OperationalActivityPanelFour>("OperationalActivityPanelFour");
    // Only the two row types register a press handler, as the buttons sit on the rows and not on
    // the panels.
    QXTriggerDelegate::Register<OperationConcreteActivityItem>(
        "OnFunction", &OperationConcreteActivityItem::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityClockItem>(
        "OnFunction", &OperationalActivityClockItem::OnFunction);
}

}  // namespace qx::features::activity
