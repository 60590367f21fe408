/*
 * Turns quest responses into a column of entry buttons and shows the panel that belongs to the
 * entry pressed. A list response is merged into differDict, BindHeads binds one pooled button per
 * group head, and the front button is then triggered so that a panel opens. Panels load on first
 * use and are kept by panel id, so entries with the same id share one object. Claim and sign-in
 * answers update the current panel, the group and the badge in place, without a new list. Loads
 * finish later than they are asked for, so their callbacks check the view and compare with the
 * newest build or the last press.
 */
#include "features/activity/hub/OperationalActivityView.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Registration and removal both build their action here, so the token and the member key agree;
// the removal in _OnDestroy needs no function.
SecondUpdater::Action TickAction(OperationalActivityItem& item, std::function<void()> fn) {
    return SecondUpdater::Action(item.Token(), std::move(fn),
                                 MemberKey<&OperationalActivityItem::TimeTick>());
}
}  // namespace

// ---- an entry button

void OperationalActivityItem::_OnStart() {
    QXRefBehaviour::_OnStart();
    SecondUpdater::Regist(TickAction(*this, [this] { TimeTick(); }));
}

void OperationalActivityItem::_OnDestroy() {
    SecondUpdater::Unregist(TickAction(*this, nullptr));
    QXRefBehaviour::_OnDestroy();
}

// Also runs again on a button already in use, after a claim or when the pool rebinds it, so all
// that depends on the entry is set anew here.
void OperationalActivityItem::Init(const QuestEntry& head, const QuestGroup& entries) {
    Response = head;
    auto table = RefData();
    if (!table || !head) return;
    // A null group leaves the quest ids and the badge as they were; a given one is counted from
    // zero.
    if (entries) {
        _groups.clear();
        _finishCount = 0;
        for (const auto& e : *entries) {
            if (!e) continue;
            // The sign-in entry takes its badge from the calendar and ends the loop before its
            // quest id is stored. IsExist therefore never finds it, and OnSignIn looks for the
            // button by its Response instead.
            if (auto* local = LocalActivityQuestMsgResponse::Of(e)) {
                if (const auto& clock = local->ClockResponse; clock && clock->get_DayStateMap()) {
                    std::vector<std::pair<int8_t, int8_t>> days(clock->get_DayStateMap()->begin(),
                                                                clock->get_DayStateMap()->end());
                    _finishCount += qx::activity::SignInBadgeCount(clock->get_CurrentDay(), days);
                }
                break;
            }
            _groups.push_back(e->get_QuestID());
            // State 2 is the one in which the panels offer the claim button. A group with states
            // 1, 2, 2 gets a badge of 2.
            if (e->get_QuestState() == 2) ++_finishCount;
        }
        StrikingTip(_finishCount, 1);
    }
    Ext::SetText(*table, kName, head->get_QuestName().value_or(std::string()));
    // Walks and tests press an entry by its group.
    if (auto trigger = table->GetEngineElementSceneObject(kTrigger))
        trigger->set_name("ActivityEntry" + std::to_string(head->get_Group_id()));
    // Missing or unreadable time text counts as 0, which hides the countdown and makes TimeTick
    // return at once.
    tickTime =
        qx::activity::ParseCountdown(head->get_RequiredTime().value_or(std::string())).value_or(0);
    const int32_t dayLimit = ConstDict::Instance().GetI32DictValue(kDayLimitDict, 1, 0);
    // The clamp comes before the cast, so a very long time becomes INT32_MAX seconds and does not
    // wrap to a negative number.
    const auto days = Utils::GetCalendarBySecond(
        static_cast<int32_t>(std::min<int64_t>(tickTime, INT32_MAX)), Utils::CalendarBySecond::Day);
    // Shown with at least one second left and fewer whole days than the limit: with a limit of 30,
    // 29 days show and 30 do not.
    Ext::SetVisiable(*table, kCountdown, tickTime >= 1 && days < dayLimit);
    // kCoarse is one day and one second: 86401 seconds get the form with days, 86400 the form with
    // hours only.
    ShowTime(tickTime >= kCoarse);
    // The first non-empty text in the group labels the whole entry; without one the tag is hidden.
    std::string isNew;
    if (entries)
        for (const auto& e : *entries)
            if (e && e->get_IsNew() && !e->get_IsNew()->empty()) {
                isNew = *e->get_IsNew();
                break;
            }
    Ext::SetVisiable(*table, kNew, !isNew.empty());
    Ext::SetText(*table, kNew, isNew);
}

// The coarse formatter is given milliseconds, the fine one seconds. The narrowing cast holds
// because both callers ask for the fine form only below kCoarse.
void OperationalActivityItem::ShowTime(bool coarse) {
    auto table = RefData();
    if (!table) return;
    const std::string time =
        coarse ? Utils::GetTimeDDHHMMSS(tickTime * 1000)
               : Utils::GetTimeHHMMSS(static_cast<int32_t>(tickTime), false, 1, false);
    Ext::SetText(*table, kCountdownLabel, Format(ConstDict::Instance().Get(kTimeFormat), time));
}

// _groups holds quest ids, not group ids.
bool OperationalActivityItem::IsExist(int32_t questId) const {
    return std::find(_groups.begin(), _groups.end(), questId) != _groups.end();
}

// Mode 1 shows num as it is and adds nothing to the count, mode 2 takes num off the count and mode
// 3 adds it; other modes change nothing. With a count of 3, StrikingTip(1, 2) leaves 2 on the
// badge. Without a table or trigger the count stays untouched too.
void OperationalActivityItem::StrikingTip(int32_t num, int32_t mode) {
    auto table = RefData();
    if (!table) return;
    auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger, false);
    if (!trigger) return;
    if (mode == 2)
        _finishCount -= num;
    else if (mode == 3)
        _finishCount += num;
    else if (mode != 1)
        return;
    // A badge never counts below nothing, whatever the server's answers did.
    _finishCount = std::max(0, _finishCount);
    trigger->OnTagNew(mode == 1 ? std::max(0, num) : _finishCount, NewTagInfo{kBadge, {}, {}, {}});
}

// Above kCoarse only the number runs down and the label is left alone. The tick that takes 86401
// to 86400 is the first to redraw it, in the fine form.
void OperationalActivityItem::TimeTick() {
    if (tickTime < 1) return;
    const int64_t before = tickTime--;
    if (before > kCoarse) return;
    ShowTime(false);
    // Reached once per countdown, on the step from 1 to 0, because the guard at the top stops
    // later ticks. The list is asked for again since the entry's time has run out.
    if (tickTime == 0) RequestFactory::SendActivityQuestRequest(0, 0, 0);
}

// Fires the button's trigger from code; the hub uses it to open an entry after a rebuild or after
// a group has gone.
void OperationalActivityItem::OnItemTrigger() {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger, false))
        trigger->HandleTriggers(true, false);
}

void OperationalActivityItem::OnFunction() {
    if (Response && OnItemClickCallBack) OnItemClickCallBack(*this);
}

// ---- the hub

void OperationalActivityView::HandleGotoMsg(const std::string& msg) {
    if (auto table = RefData()) Ext::SetText(*table, kMessage, msg);
}

void OperationalActivityView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // Other screens' quest lists (the board's prop tasks, the shop's panels) are not the hub's.
    if (record->__isset.questType && record->get_QuestType() != 0) return;
    // A claim answer without a quest id is ignored, as is a response type not listed here.
    switch (record->get_RespType()) {
        case kList:
            InitFunctionButton();
            break;
        case kClaim:
            if (record->__isset.questID) OnClaim(record->get_QuestID());
            break;
        case kSignIn:
            OnSignIn();
            break;
        default:
            break;
    }
}

// The sign-in calendar comes in its own field of the response. It is wrapped as a local quest
// entry with fixed quest, group and show type ids, so grouping, buttons and panel choice need no
// special case for it.
void OperationalActivityView::InitFunctionButton() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    std::vector<QuestEntry> list;
    if (record->get_QianDao()) {
        auto local = LocalActivityQuestMsgResponse::Make(record->get_QianDao());
        local->set_QuestID(LocalActivityQuestMsgResponse::kQuestId);
        local->set_Show_type(LocalActivityQuestMsgResponse::kShowType);
        local->set_Group_id(LocalActivityQuestMsgResponse::kGroupId);
        local->set_QuestName(ConstDict::Instance().Get(kSignInName));
        list.push_back(local);
    }
    if (const auto& quests = record->get_ActivityQuestMsgList())
        list.insert(list.end(), quests->begin(), quests->end());
    differDict.Merge(list);
    BindHeads();
}

void OperationalActivityView::BindHeads() {
    const auto heads = differDict.Heads();
    // Buttons of a build still on its way arrive after a newer one; the build that ends last
    // binds again, so only the newest list's groups stay shown.
    const uint64_t build = ++buildCount_;
    Ref<OperationalActivityView> self(this);
    Ext::UpdateListPoolUnitRef<OperationalActivityItem, QuestEntry>(
        *this, kTable, OperationalActivityItem::TemplateId, QXLResType::TemplateUIComponent, items,
        heads,
        Ext::SetMethod<OperationalActivityItem, QuestEntry>(
            [self](const Ref<OperationalActivityItem>& item, const QuestEntry& head) {
                if (!self || !item) return;
                // Set before Init, and it holds the view by Ref, so a press after the view has
                // gone does nothing.
                item->OnItemClickCallBack = [self](OperationalActivityItem& it) {
                    if (self) self->OpenFunctionPanel(it);
                };
                // The group is looked up when the button arrives, not when the build began, so a
                // late button still gets the current entries.
                item->Init(head, self->differDict.Find(head->get_Group_id()));
            }),
        Ext::OnFinish([self, build, count = heads.size()] {
            if (!self) return;
            if (build != self->buildCount_) {
                self->BindHeads();
                return;
            }
            auto t = self->RefData();
            if (!t) return;
            Ext::RepositionAll(*t, kTable, true, true);
            if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kPanel, false))
                scroll->ResetPosition();
            // The count is checked as well as items, because the pool can keep hidden buttons from
            // a longer list when there are no heads now.
            if (count > 0 && !self->items.empty() && self->items.front())
                self->items.front()->OnItemTrigger();
        }));
}

// current is a plain pointer into a component, so it can't tell whether the panel still exists.
// The Ref to the panel's object can, and must be asked before current is used on a server answer.
bool OperationalActivityView::CurrentAlive() const {
    auto at = panelObjects_.find(currentPanelId_);
    return current && at != panelObjects_.end() && at->second;
}

void OperationalActivityView::DisableSubPanel() {
    auto table = RefData();
    if (!table) return;
    auto container = table->GetEngineElementTransform(kContainer);
    if (!container) return;
    for (int i = 0; i < container->childCount(); ++i)
        container->GetChild(i)->gameObject().SetActive(false);
}

void OperationalActivityView::OpenFunctionPanel(OperationalActivityItem& item) {
    const auto& head = item.Response;
    // An entry without a show type leaves the present panel open, since this comes before anything
    // is hidden.
    if (!head || !head->__isset.show_type) return;
    DisableSubPanel();
    const int32_t panelId =
        ConstDict::Instance().GetI32DictValue(kPanelDict, head->get_Show_type(), 0);
    const int32_t group = head->get_Group_id();
    // The last entry pressed wins: a panel that arrives after another was asked for stays hidden.
    wantedPanel_ = panelId;
    wantedGroup_ = group;
    // A panel loaded before is shown again and bound to this group's data. The object's Ref is
    // tested first because the stored panel pointer is valid only as long as the object lives.
    if (auto at = showPanelDict.find(panelId); at != showPanelDict.end()) {
        auto object = panelObjects_[panelId];
        if (!object) return;
        current = at->second;
        currentPanelId_ = panelId;
        object->SetActive(true);
        current->OnData(differDict.Find(group));
        return;
    }
    // One load per panel is enough. If two entries sharing a panel are pressed during the load,
    // the callback reads wantedGroup_ and binds the second one.
    if (!loadingPanels_.insert(panelId).second) return;
    Ref<OperationalActivityView> self(this);
    QXLoader::Load<engine::GameObject>(
        panelId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, panelId](Ref<engine::GameObject> go, bool error) {
                if (!self) {
                    // With the view gone nothing would own the loaded object, so it is destroyed
                    // here.
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                // Cleared before the error checks, so that pressing the entry again can retry a
                // failed load.
                self->loadingPanels_.erase(panelId);
                if (error || !go) {
                    XLogger::LogWarningFormat("The activity panel {0} did not load", panelId);
                    return;
                }
                auto table = self->RefData();
                IActivityData* panel = nullptr;
                for (const auto& c : go->Components())
                    if (auto* p = dynamic_cast<IActivityData*>(c.Get())) panel = p;
                if (!table || !panel) {
                    if (!panel)
                        XLogger::LogWarningFormat("The activity panel {0} has no panel behaviour",
                                                  panelId);
                    engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()),
                                            table->GetEngineElementTransform(kContainer), true);
                // Stored even when another panel is wanted by now; a later press then finds it
                // without loading.
                self->showPanelDict[panelId] = panel;
                self->panelObjects_[panelId] = go;
                if (self->wantedPanel_ != panelId) {
                    go->SetActive(false);
                    return;
                }
                self->current = panel;
                self->currentPanelId_ = panelId;
                panel->OnData(self->differDict.Find(self->wantedGroup_));
            }),
        Ref<engine::Object>(this), 50);
}

// The current panel hands over the claimed entry, the entry leaves its group, and then the button
// is either rebound to the next quest or removed with its group.
void OperationalActivityView::OnClaim(int32_t questId) {
    if (!CurrentAlive()) return;
    auto entry = current->GetLocalData(questId);
    if (!entry) return;
    // Taken before Remove, because the remaining quests are needed afterwards for the new head.
    auto group = differDict.Find(entry->get_Group_id());
    if (!group) return;
    // Buttons a shorter list left hidden in the pool hold stale groups: they are no match and no
    // neighbour.
    const auto shown = [](const Ref<OperationalActivityItem>& i) {
        return i && i->gameObject().activeSelf();
    };
    // Works after Remove as well: the button's own id list still names the claimed quest until
    // Init rebuilds it.
    auto find = [&] {
        return std::find_if(items.begin(), items.end(), [&](const Ref<OperationalActivityItem>& i) {
            return shown(i) && i->IsExist(entry->get_QuestID());
        });
    };
    const bool emptied = differDict.Remove(entry);
    if (!emptied) {
        // Quests are left, so the button stays and takes the group's new front as its head. Init
        // recounts the badge from the remaining entries, which settles its final value.
        auto at = find();
        if (at == items.end()) return;
        (*at)->StrikingTip(1, 2);
        (*at)->Init(group->front(), group);
        return;
    }
    auto at = find();
    if (at == items.end()) return;
    // The index outlives the erase, which invalidates the iterator, and afterwards names the
    // button that followed. The Ref copy keeps a handle on the removed button so its object can be
    // destroyed.
    auto index = static_cast<size_t>(at - items.begin());
    auto gone = *at;
    items.erase(at);
    engine::DestroyImmediate(Ref<engine::Object>(&gone->gameObject()));
    if (auto table = RefData()) Ext::RepositionAll(*table, kTable, true, true);
    // Looks down the list first, then back up. With A, B, C and B removed, index 1 is now C, which
    // opens; with C removed, index 2 is past the end and the search back finds B.
    std::optional<size_t> next;
    for (size_t i = index; i < items.size() && !next; ++i)
        if (shown(items[i])) next = i;
    for (size_t i = index; i-- > 0 && !next;)
        if (shown(items[i])) next = i;
    // No button is left to open, so the emptied panel is hidden.
    if (!next) {
        if (auto object = panelObjects_[currentPanelId_]) object->SetActive(false);
        return;
    }
    items[*next]->OnItemTrigger();
}

// The answer carries the whole calendar, which replaces the one in the group's sign-in entry
// before the panel is told, so the panel reads the new days.
void OperationalActivityView::OnSignIn() {
    const auto& record = QXThriftData();
    if (!record || !record->get_QianDao()) return;
    auto group = differDict.Find(LocalActivityQuestMsgResponse::kGroupId);
    if (!group) return;
    auto at = std::find_if(group->begin(), group->end(), [](const QuestEntry& e) {
        return e && e->get_QuestID() == LocalActivityQuestMsgResponse::kQuestId;
    });
    if (at == group->end()) return;
    auto* local = LocalActivityQuestMsgResponse::Of(*at);
    if (local && CurrentAlive()) {
        local->ClockResponse = record->get_QianDao();
        current->OnUpdateData(*at);
    }
    // Compared by entry, since the sign-in quest id is not in the button's id list. One day signed
    // takes one off the badge.
    for (auto& item : items)
        if (item && item->Response == *at) item->StrikingTip(1, 2);
}

void RegisterOperationalActivityView() {
    engine::ComponentTypes::RegisterOnce<OperationalActivityView>("OperationalActivityView");
    engine::ComponentTypes::RegisterOnce<OperationalActivityItem>("OperationalActivityItem");
    QXTriggerDelegate::Register<OperationalActivityItem>("OnFunction",
                                                         &OperationalActivityItem::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityView>("OnClose",
                                                         &OperationalActivityView::OnClose);
}

}  // namespace qx::features::activity
