/*
 * Runs the daily screen with its two pages, the activities with their award boxes and the quest
 * list. Activities arrive in server replies, which _OnInit hands to createDialyList; quests are
 * read from TaskManager, whose later changes enter through UpdateItem and wait in updateQueue, so
 * that one row's animation ends before the next change is applied. currentKeyCode says which page
 * is open, and data for the other page is ignored, since opening a page fetches it anew. Claim
 * taps lift the scroll view's clamping for a moment, and LateUpdate restores it.
 */
#include "features/activity/hall/NewDailyViewer.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "features/activity/ActivityCells.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/session/SessionTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Scroll.h"
#include "widgets/Tween.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
using Activity = std::shared_ptr<msg::ActiveMsgResponse>;
constexpr int32_t kProgressFormat = 21101, kButtonTexts = 21102, kButtonSkins = 21103;
constexpr const char* kDelay = "DealyRequest";
constexpr const char* kDefaultTab = "DefaultTab";

// The scale lets each list size its own cells: 0.7 for an activity's awards, 1.2 for a quest's
// first award and 0.5 for the rest.
void Cells(IQXRefDataBehaviour& owner, int32_t parent, std::vector<Ref<ItemData6>>& cells,
           const std::vector<Resource>& resources, float scale) {
    BindItemCells(owner, parent, cells, resources, ItemData6::Mode::Package, scale);
}

// The claim (0) or go (1) look of a row's button.
void ButtonLook(IQXRefData& t, int32_t id, int32_t index) {
    // Showing and enabling come first because a reused row may have had its button hidden. A
    // missing text keeps the present caption, and a skin of 0 or less keeps the present sprite.
    auto& dict = ConstDict::Instance();
    Ext::SetVisiable(t, id, true);
    Ext::SetButtonState(t, id, QXUITriggerState::Normal);
    if (const auto* text = dict.GetStringListValue(kButtonTexts, index))
        Ext::SetButtonText(t, id, *text);
    const int32_t skin = dict.GetI32ListValue(kButtonSkins, index, 0);
    if (skin > 0) Ext::SetButtonSprite(t, id, skin);
}

std::string ProgressText(const std::string& value) {
    return Format(ConstDict::Instance().Get(kProgressFormat), value);
}

// Plays a row's tween group, its stages' first position steps (1 and 2) taken from where the row
// stands (and put back when it ends); without a group the row's change is shown at once.
void PlayOrNow(engine::GameObject& go, std::function<void()> done) {
    // Without a group, done runs before this function returns; with one, it runs when the tween
    // ends. Callers must be correct either way, so nothing after the call may rely on done still
    // being pending.
    auto group = go.GetComponent<nTweenGroup>();
    if (!group) {
        done();
        return;
    }
    struct Kept {
        int32_t stage;
        TweenVector4 from, to;
    };
    std::vector<Kept> kept;
    const auto at = go.transform().localPosition();
    for (int32_t stage : {1, 2})
        if (auto* step = group->GetTweener(stage, nTweenStyle::Position)) {
            kept.push_back({stage, step->tweener.from, step->tweener.to});
            // The steps are authored relative to the row, so its position is added to both ends.
            // For a row at (0, -120, 0), a step from (0, 0, 0) to (600, 0, 0) runs from (0, -120,
            // 0) to (600, -120, 0). The authored values are kept aside, since adding the next
            // position to shifted values would send a reused row to the wrong place.
            for (auto* v : {&step->tweener.from, &step->tweener.to}) {
                v->x += at.x;
                v->y += at.y;
                v->z += at.z;
            }
        }
    // Callbacks of an earlier run are dropped, so the end of this run restores its own steps and
    // calls its own done.
    group->onFinished.clear();
    group->onFinished.push_back(widgets::EventDelegate(
        [group, kept = std::move(kept), done = std::move(done)] {
            // The steps are put back before done is called, because done may bind the row to
            // another record or destroy it.
            if (group)
                for (const auto& k : kept)
                    if (auto* step = group->GetTweener(k.stage, nTweenStyle::Position)) {
                        step->tweener.from = k.from;
                        step->tweener.to = k.to;
                    }
            done();
        },
        true));
    group->OnSafeStart(true, 1);
}
}  // namespace

// ---- an activity row

void DialyViewItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    Ext::SetText(*t, kName, r->get_Active_name().value_or(std::string()));
    Ext::SetTexture(*t, kIcon, r->get_Icon(), QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetText(*t, kProgress, ProgressText(r->get_ProgressDesc().value_or(std::string())));
    Ext::SetText(*t, kComplete, r->get_Complete_ques_desc().value_or(std::string()));
    Ext::SetVisiable(*t, kHidden, false);
    if (auto go = t->GetEngineElementSceneObject(kButton))
        go->set_name("DailyActivity" + std::to_string(r->get_Active_id()));
    // State 2 offers the claim look, state 0 the go look if there is somewhere to go, and state 1
    // or an unknown state no button. OnFunction follows the same states, so a new one must be
    // added in both places.
    switch (r->get_State()) {
        case 2:
            ButtonLook(*t, kButton, 0);
            break;
        case 1:
            // Done: no button (a reused row kept its claim button), and its tween stops.
            Ext::SetVisiable(*t, kButton, false);
            Ext::StopAnimation(*t, kDoneTween);
            break;
        case 0: {
            const auto& target = r->get_QuestTarget();
            ButtonLook(*t, kButton, 1);
            // Must follow ButtonLook, which shows the button unconditionally. In the other order,
            // an activity without a target would keep a go button that leads nowhere.
            Ext::SetVisiable(*t, kButton, target && !target->empty());
            break;
        }
        default:
            Ext::SetVisiable(*t, kButton, false);
            break;
    }
    const auto& awards = r->get_ListAward();
    // Without an award list both elements are hidden and the cells are not bound again; cells from
    // an earlier record stay in items, out of sight.
    Ext::SetVisiable(*t, kAwardBack, static_cast<bool>(awards));
    Ext::SetVisiable(*t, kAwards, static_cast<bool>(awards));
    if (awards) Cells(*this, kAwards, items, *awards, 0.7f);
}

void DialyViewItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    // A claim calls OnTapButton before the request goes out, so the scroll clamp is already lifted
    // when the reply moves the rows. A go tap moves no rows and skips it, and state 1 does
    // nothing.
    if (r->get_State() == 2) {
        if (OnTapButton) OnTapButton(*this);
        // The first argument picks the operation: 4 claims an activity, 1 an award box, 5 is the
        // one-key button and 0 asks for the page. The second is the id for 4 and 1, and 0 for the
        // others.
        RequestFactory::SendActiveDegreeRequest(4, r->get_Active_id());
    } else if (r->get_State() == 0) {
        GotoRunner::Goto(r->get_QuestTarget().value_or(std::string()), GotoSource::Server, nullptr);
    }
}

// ---- an award box

void DailyAwardBoxItem::_OnInit() {
    // Needs degree to be set before the record is bound, since the glow is decided from it here;
    // createDialyList does it in that order.
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    const bool got = r->get_Had_got();
    if (auto go = t->GetEngineElementSceneObject(kTrigger))
        go->set_name("DailyBox" + std::to_string(r->get_Id()));
    // A box already claimed takes no taps. OnFunction tests the same flag for itself.
    if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kTrigger, false))
        trigger->mEnable = !got;
    Ext::SetSpriteName(*t, kTrigger,
                       r->get_AwardBoxIcon() == 0 ? kDefaultIcon : r->get_AwardBoxIcon());
    // Reaching the requirement exactly counts: 60 of 60 glows until the box is claimed. OnFunction
    // draws the line at the same point, so a glowing box is one that can be claimed.
    if (degree >= r->get_Required_active()) {
        if (got)
            Ext::StopTween(*t, kGlow);
        else
            Ext::StartTween(*t, kGlow);
    }
    // The first bind shows the opened mark in its final look, so entering the screen does not
    // replay old claims. Only a change to claimed seen by a later bind plays the tween, which is
    // why the last state is kept in cacheGotState.
    if (!mInited) {
        mInited = true;
        cacheGotState = got;
        Ext::SetVisiable(*t, kOpened, got);
        if (got) Ext::StopTween(*t, kOpened);
    } else if (got != cacheGotState) {
        cacheGotState = got;
        if (got) {
            Ext::SetVisiable(*t, kOpened, true);
            Ext::StartTween(*t, kOpened);
        }
    }
}

void DailyAwardBoxItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r || r->get_Had_got()) return;
    // Below the requirement a tap previews the awards instead of claiming them: degree 40 for a
    // box asking 60 opens the review. The list is copied because the review takes the vector by
    // move, and the record must keep its own.
    if (degree < r->get_Required_active()) {
        std::vector<Resource> awards;
        if (r->get_ListAward()) awards = *r->get_ListAward();
        AwardReview::Review(std::move(awards), std::string());
        return;
    }
    RequestFactory::SendActiveDegreeRequest(1, r->get_Id());
}

// ---- a quest row

void TaskListItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    Ext::SetText(*t, kName, r->get_QuestName().value_or(std::string()));
    Ext::SetText(*t, kDesc, r->get_QuestDesc().value_or(std::string()));
    // Starts empty and is written in every case, so a reused row loses the progress of the quest
    // it showed before. It stays empty for a quest in state 2 and for one whose description yields
    // no progress part.
    std::string progress;
    if (r->get_QuestState() != 2) {
        if (auto part = session::QuestProgressPart(
                r->get_QuestTargetProgressDesc().value_or(std::string())))
            progress = ProgressText(*part);
    }
    Ext::SetText(*t, kProgress, progress);
    if (auto go = t->GetEngineElementSceneObject(kButton))
        go->set_name("DailyQuest" + std::to_string(r->get_QuestID()));
    const auto& target = r->get_QuestTarget();
    // Claiming comes before going: a quest in state 2 gets the claim look even if it has a target,
    // which matches the order in OnFunction.
    if (r->get_QuestState() == 2)
        ButtonLook(*t, kButton, 0);
    else if (target && !target->empty())
        ButtonLook(*t, kButton, 1);
    else
        Ext::SetVisiable(*t, kButton, false);
    // A quest without awards shows no cells rather than failing.
    std::vector<Resource> awards;
    if (r->get_ResourceList()) awards = *r->get_ResourceList();
    // The first award gets a large cell of its own and the others go into the small row: three
    // awards split into one and two. The min keeps the range valid for an empty list.
    std::vector<Resource> first(awards.begin(),
                                awards.begin() + std::min<size_t>(1, awards.size()));
    Cells(*this, kFirst, firstItem, first, 1.2f);
    const bool more = awards.size() > 1;
    Ext::SetVisiable(*t, kMore, more);
    Ext::SetVisiable(*t, kMoreAwards, more);
    // Building the range from the second element is valid only under this check; with one award or
    // none, the small row is hidden and not bound.
    if (more) Cells(*this, kMoreAwards, items, {awards.begin() + 1, awards.end()}, 0.5f);
}

void TaskListItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    // OnGetAward runs ahead of the request, so the list's clamp is off by the time the answer
    // removes the row.
    if (r->get_QuestState() == 2) {
        if (OnGetAward) OnGetAward(*this);
        RequestFactory::GetQuestRequest(1, r->get_QuestType(), r->get_QuestID());
        return;
    }
    GotoRunner::Goto(r->get_QuestTarget().value_or(std::string()), GotoSource::Server, nullptr);
}

// ---- the screen

void NewDailyViewer::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<NewDailyViewer> self(this);
    RegisterInvokable(kDelay, [self] {
        if (self) self->DealyRequest();
    });
    RegisterInvokable(kDefaultTab, [self] {
        // Opens the daily tab only if nothing has been chosen by then. currentKeyCode covers a tab
        // already pressed, and switchAsked_ covers a switch still waiting out its delay.
        if (self && self->currentKeyCode == 0 && !self->switchAsked_) self->OnSwitch(kDailyTab);
    });
    // The manager is handed a plain pointer to this screen, so the call must stay paired with the
    // Unregist in _OnDestroy.
    TaskManager::Instance().Base::Regist(this, true);
}

void NewDailyViewer::_OnStart() {
    QXSceneViewer::_OnStart();
    // Opened without a tab (the quest tracker): the daily tab, which reads as chosen at once
    // unless a goto already chose one.
    if (!switchAsked_) markTab(kDailyTab);
    Invoke(kDefaultTab, 0.5f);
}

void NewDailyViewer::_OnDestroy() {
    // Done before the base class tears down, so that no quest change is delivered to a screen
    // already being taken apart.
    TaskManager::Instance().Base::Unregist(this);
    QXSceneViewer::_OnDestroy();
}

void NewDailyViewer::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewer::HandleGotoExtraEvent(extraId);
    // An extra id of -1 names no tab. The first of the daily and quest tabs that is active in the
    // hierarchy is then chosen, the daily one having priority. If neither is active, no switch is
    // asked and the delayed default can still apply.
    if (extraId != -1) {
        OnSwitch(extraId);
        return;
    }
    auto t = RefData();
    if (!t) return;
    for (int32_t tab : {kDailyTab, kQuestTab})
        if (auto tr = t->GetEngineElementTransform(tab);
            tr && tr->gameObject().activeInHierarchy()) {
            OnSwitch(tab);
            return;
        }
}

// Marks the tab as chosen without opening its page; the page changes in OnFunction. A missing
// toggle is skipped.
void NewDailyViewer::markTab(int32_t index) {
    if (auto t = RefData())
        if (auto tab = t->ProbeEngineElement<widgets::Toggle>(index)) tab->Set(true, false);
}

void NewDailyViewer::OnSwitch(int32_t index) {
    // Set before the wait, not after it. Otherwise the default-tab call could fire during the
    // delay and open the daily tab over the one asked for.
    switchAsked_ = true;
    // The tab bar shows the tab chosen while its page waits for the switch.
    markTab(index);
    Ref<NewDailyViewer> self(this);
    // Both the screen and its references are checked again after the delay, because the screen may
    // have closed meanwhile. The tab is then opened through its own trigger.
    StartRoutineWaitForSeconds(kSwitchDelay, [self, index] {
        if (!self) return;
        auto t = self->RefData();
        if (!t) return;
        if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(index, false))
            trigger->HandleTriggers(true, false);
    });
}

void NewDailyViewer::OnFunction(int32_t keyCode) {
    // Pressing the open tab again does nothing, so a repeated trigger sends no second request and
    // does not reset the list. The daily page changes only when the reply reaches _OnInit, while
    // the quest page is built at once from data already held.
    if (keyCode == currentKeyCode) return;
    currentKeyCode = keyCode;
    if (keyCode == kDailyTab)
        RequestFactory::SendActiveDegreeRequest(0, 0);
    else if (keyCode == kQuestTab)
        createTaskList();
}

void NewDailyViewer::OnClickOneKey() { RequestFactory::SendActiveDegreeRequest(5, 0); }

// Each call restarts the delay, so a burst of calls ends in one request, sent kDebounce seconds
// after the last of them.
void NewDailyViewer::DealyInvoke() {
    CancelInvoke(kDelay);
    Invoke(kDelay, kDebounce);
}

void NewDailyViewer::DealyRequest() { RequestFactory::SendActiveDegreeRequest(0, 0); }

void NewDailyViewer::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // A reply that comes in after the player has moved to the quests must not switch the page
    // back. It can be ignored, because returning to the daily tab sends a new request.
    if (!r || currentKeyCode != kDailyTab) return;
    createDialyList();
    if (r->get_TodayWelfare())
        if (auto t = RefData()) Ext::SetText(*t, kWelfare, *r->get_TodayWelfare());
}

// Collects the records from the rows instead of the reply, because a reply may carry only one
// changed activity. Inactive rows are left out: they are spares, and their old records would come
// back as visible entries. The records are sorted and then bound to the rows again, and the stable
// sort keeps equal ones in their present order.
void NewDailyViewer::SortDaily() {
    std::vector<Activity> rows;
    for (auto& d : dialys)
        if (d && d->gameObject().activeSelf() && d->QXThriftData())
            rows.push_back(d->QXThriftData());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Activity& a, const Activity& b) { return DailyOrder()(*a, *b); });
    Ref<NewDailyViewer> self(this);
    Ext::UpdateListRef<DialyViewItem, Activity>(
        *this, kDailyGrid, kDailyRow, dialys, rows,
        Ext::SetMethod<DialyViewItem, Activity>(
            [self](const Ref<DialyViewItem>& row, const Activity& a) {
                if (self) self->BindActivity(row, a);
            }));
    if (auto t = RefData()) {
        Ext::RepositionAll(*t, kDailyGrid, true, false);
        if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kDailyScroll, false))
            scroll->ResetPosition();
    }
}

// A reply may hold a full activity list, one changed activity, the award boxes or one changed box.
// Each part is applied if it is present, and an absent part leaves its section as it is.
void NewDailyViewer::createDialyList() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t || currentKeyCode != kDailyTab) return;
    Ext::SetVisiable(*t, kQuestPage, false);
    Ext::SetVisiable(*t, kDailyPage, true);
    Ref<NewDailyViewer> self(this);
    if (const auto& list = r->get_ActiveMsgResponseList()) {
        Ext::UpdateListRef<DialyViewItem, Activity>(
            *this, kDailyGrid, kDailyRow, dialys, *list,
            Ext::SetMethod<DialyViewItem, Activity>(
                [self](const Ref<DialyViewItem>& row, const Activity& a) {
                    if (self) self->BindActivity(row, a);
                }));
    }
    bool sorted = false;
    if (const auto& one = r->get_ActiveMsgResponse()) {
        auto at = std::find_if(dialys.begin(), dialys.end(), [&](const Ref<DialyViewItem>& d) {
            return d && d->QXThriftData() &&
                   d->QXThriftData()->get_Active_id() == one->get_Active_id();
        });
        if (at != dialys.end()) {
            (*at)->SetQXThriftData(one);
            // An activity that has just become done plays its tween first, and the sort follows
            // when that ends. Sorting at once would bind the moving row to a different activity in
            // the middle of its animation.
            if (one->get_State() == 1) {
                sorted = true;
                PlayOrNow((*at)->gameObject(), [self] {
                    if (self) self->SortDaily();
                });
            }
        }
    }
    // Covers every other reply, including one with a full list, whose rows were bound above in the
    // order received.
    if (!sorted) SortDaily();
    // The boxes belong to the scene and are not created from a template, so they are collected
    // once, inactive ones included. Their order in the hierarchy decides which award each one
    // gets.
    if (dialyAwards.empty())
        for (auto& box : gameObject().GetComponentsInChildren<DailyAwardBoxItem>(true))
            dialyAwards.push_back(box);
    if (const auto& awards = r->get_ActiveAwardList()) {
        // Boxes and awards are paired by index up to the shorter count: five awards on four boxes
        // bind the first four. The fifth would not count towards the one-key button either.
        const size_t n = std::min(awards->size(), dialyAwards.size());
        bool claimable = false;
        for (size_t i = 0; i < n; ++i) {
            const auto& a = (*awards)[i];
            // The degree goes in before the record, because the bind reads it to decide on the
            // glow.
            dialyAwards[i]->degree = r->get_Active_degree();
            dialyAwards[i]->SetQXThriftData(a);
            if (a->get_Required_active() <= r->get_Active_degree() && !a->get_Had_got())
                claimable = true;
        }
        Ext::SetButtonState(
            *t, kOneKey, claimable ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        if (n > 0) {
            // The bar is measured against the last bound award, so the list is expected in rising
            // order of requirement. With a last requirement of 100, a degree of 60 stands at 60 to
            // 100.
            const int32_t last = (*awards)[n - 1]->get_Required_active();
            const int32_t degree = r->get_Active_degree();
            // A last requirement of 0 or less leaves the bar as it is.
            if (last > 0 && r->__isset.active_degree)
                Ext::SetSliderValue(*t, kBar, Ext::Ratio(degree, last));
            Ext::SetVisiable(*t, kDegree, degree >= 1);
            Ext::SetText(*t, kDegree, std::to_string(degree));
        }
    }
    // A single box is matched by id and keeps the degree from the last full list. If it has turned
    // claimed, this bind is the one that plays its opening tween.
    if (const auto& box = r->get_ActiveAwardResponse()) {
        for (auto& b : dialyAwards)
            if (b && b->QXThriftData() && b->QXThriftData()->get_Id() == box->get_Id()) {
                b->SetQXThriftData(box);
                break;
            }
    }
}

void NewDailyViewer::createTaskList() {
    auto t = RefData();
    if (!t || currentKeyCode != kQuestTab) return;
    // TaskManager already holds the outcome of any queued change, so the queue is dropped and not
    // replayed over the new rows. The busy flag is cleared too; left set by an interrupted run, it
    // would hold back later changes.
    isUpdateTask = false;
    updateQueue.clear();
    Ext::SetVisiable(*t, kDailyPage, false);
    Ext::SetVisiable(*t, kQuestPage, true);
    auto quests = TaskManager::Instance().Values();
    std::stable_sort(
        quests.begin(), quests.end(),
        [](const QuestResponsePtr& a, const QuestResponsePtr& b) { return QuestOrder()(*a, *b); });
    Ref<NewDailyViewer> self(this);
    Ext::UpdateListRef<TaskListItem, QuestResponsePtr>(
        *this, kQuestTable, kQuestRow, tasks, quests,
        Ext::SetMethod<TaskListItem, QuestResponsePtr>(
            [self](const Ref<TaskListItem>& row, const QuestResponsePtr& q) {
                // Zero seconds means that a claim on these rows gives the clamp back at the next
                // LateUpdate and stops no spring. Rows added later by processTaskUpdateAction pass
                // delyTime instead.
                if (self) self->BindQuest(row, q, 0);
            }));
    Ext::RepositionAll(*t, kQuestTable, true, false);
    if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kQuestScroll, false))
        scroll->ResetPosition();
}

void NewDailyViewer::UpdateItem(const QuestResponsePtr& item, const int32_t& key,
                                EUpdateType type) {
    // Away from the quest page a change needs no row, since createTaskList reads all quests again
    // when the page opens.
    if (currentKeyCode != kQuestTab) return;
    updateQueue.push_back({item, key, type});
    callUpdateTaskList();
}

void NewDailyViewer::callUpdateTaskList() {
    if (updateQueue.empty()) {
        isUpdateTask = false;
        return;
    }
    // One change is worked on at a time. While isUpdateTask is set, further changes stay in the
    // queue in the order they came, and Next takes them up.
    if (currentKeyCode != kQuestTab || isUpdateTask) return;
    isUpdateTask = true;
    // Copied and removed from the queue before it is processed, because processing may call Next,
    // which takes the following entry before this call has returned.
    auto action = updateQueue.front();
    updateQueue.pop_front();
    processTaskUpdateAction(action);
}

// Ends one change and starts the next. Any new kind of change must lead here, directly or from its
// animation's callback, or the queue stops moving.
void NewDailyViewer::Next() {
    isUpdateTask = false;
    callUpdateTaskList();
}

void NewDailyViewer::processTaskUpdateAction(const TaskUpdateAction& action) {
    auto t = RefData();
    if (!t) return;
    // Only active rows are searched, because a hidden spare may still hold the record of a quest
    // it showed earlier.
    auto at = std::find_if(tasks.begin(), tasks.end(), [&](const Ref<TaskListItem>& row) {
        return row && row->gameObject().activeSelf() && row->QXThriftData() &&
               row->QXThriftData()->get_QuestID() == action.key;
    });
    switch (action.type) {
        case EUpdateType::Add: {
            std::vector<QuestResponsePtr> one{action.item};
            // A new row: a hidden spare is reused, else a copy of the row template.
            std::vector<Ref<TaskListItem>> added;
            Ref<NewDailyViewer> self(this);
            Ext::UpdateListRef<TaskListItem, QuestResponsePtr>(
                *this, kQuestTable, kQuestRow, added, one,
                Ext::SetMethod<TaskListItem, QuestResponsePtr>(
                    [self](const Ref<TaskListItem>& row, const QuestResponsePtr& q) {
                        if (self) self->BindQuest(row, q, self->delyTime);
                    }));
            // The new row was gathered in a vector of its own, since passing tasks with a
            // one-quest list would have fitted the whole page to that quest. Here it joins the
            // others, so later updates and removals can find it. The list is not sorted again.
            for (auto& a : added) tasks.push_back(a);
            Ext::RepositionAll(*t, kQuestTable, true, false);
            Next();
            return;
        }
        case EUpdateType::Remove: {
            // A quest without a row has nothing to remove; the break still reaches Next, so the
            // queue goes on.
            if (at == tasks.end()) break;
            auto row = *at;
            // Taken out of tasks before the tween starts, so nothing looks up a row that is on its
            // way out. The callback holds its own reference to it.
            tasks.erase(at);
            Ref<NewDailyViewer> self(this);
            PlayOrNow(row->gameObject(), [self, row] {
                // Removed rows go rather than pile up hidden.
                if (row) engine::Destroy(Ref<engine::Object>(&row->gameObject()));
                // The row is destroyed even if the screen has gone; the steps after this need the
                // screen. Next comes last, so a second removal waits until this one's row has left
                // and the table has closed up.
                if (!self) return;
                self->SuspendClamp(kQuestScroll, self->delyTime, true);
                if (auto table = self->RefData())
                    Ext::RepositionAll(*table, kQuestTable, true, false);
                self->Next();
            });
            return;
        }
        case EUpdateType::Update:
            // The row is rebound where it stands, without a new sort. An update for a quest that
            // has no row is passed over.
            if (at != tasks.end()) (*at)->SetQXThriftData(action.item);
            break;
    }
    Next();
}

void NewDailyViewer::BindActivity(const Ref<DialyViewItem>& row, const Activity& a) {
    if (!row) return;
    Ref<NewDailyViewer> self(this);
    // Set again on each bind, so a reused or newly copied row has it too. It holds a reference
    // that is checked on the tap, because the row could be tapped after the screen is gone.
    row->OnTapButton = [self](DialyViewItem&) {
        if (self) self->SuspendClamp(kDailyScroll, self->delyTime, false);
    };
    row->SetQXThriftData(a);
}

void NewDailyViewer::BindQuest(const Ref<TaskListItem>& row, const QuestResponsePtr& q,
                               float clampSeconds) {
    if (!row) return;
    Ref<NewDailyViewer> self(this);
    // The spring is stopped only along with a real suspension; a time of 0 leaves a running one
    // alone.
    const bool stopSpring = clampSeconds > 0;
    row->OnGetAward = [self, clampSeconds, stopSpring](TaskListItem&) {
        if (self) self->SuspendClamp(kQuestScroll, clampSeconds, stopSpring);
    };
    row->SetQXThriftData(q);
}

void NewDailyViewer::SuspendClamp(int32_t scroll, float seconds, bool stopSpring) {
    auto t = RefData();
    auto view = t ? t->GetEngineElement<widgets::ScrollView>(scroll, false) : nullptr;
    if (!view) return;
    // A running spring would go on moving the view while its clamp is off, so it is removed at
    // once and not at the end of the frame.
    if (stopSpring)
        if (auto spring = widgets::SpringPanel::Running(view->gameObject()))
            engine::DestroyImmediate(Ref<engine::Object>(spring.Get()));
    // A view suspended before is clamped again first.
    if (currentScrollView && currentScrollView != view)
        currentScrollView->restrictWithinPanel = true;
    // Only one view and one deadline are remembered. A second call for the same view replaces the
    // deadline: a call at 10 s asking for 0.5 s ends at 10.5 s, whatever was set before.
    currentScrollView = view;
    view->restrictWithinPanel = false;
    // Never 0, which means nothing is pending.
    resetTime = std::max(engine::Time::time() + seconds, 1e-6f);
}

// Gives the clamp back once the deadline has passed, then clears it so the later frames return on
// the first test. The view is checked because it may have been destroyed during the wait.
void NewDailyViewer::LateUpdate() {
    if (resetTime <= 0 || engine::Time::time() < resetTime) return;
    if (currentScrollView) currentScrollView->restrictWithinPanel = true;
    resetTime = 0;
}

// The strings are the names the handlers are registered under, so they must be kept in step with
// whatever refers to them when a method is renamed. DealyRequest is absent because it is reached
// through the delayed call set up in _OnAwake, not through a trigger.
void RegisterNewDailyViewer() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<NewDailyViewer>("NewDailyViewer");
    ComponentTypes::RegisterOnce<DialyViewItem>("DialyViewItem");
    ComponentTypes::RegisterOnce<DailyAwardBoxItem>("DailyAwardBoxItem");
    ComponentTypes::RegisterOnce<TaskListItem>("TaskListItem");
    QXTriggerDelegate::Register<NewDailyViewer>("OnFunction", &NewDailyViewer::OnFunction);
    QXTriggerDelegate::Register<NewDailyViewer>("OnClickOneKey", &NewDailyViewer::OnClickOneKey);
    QXTriggerDelegate::Register<NewDailyViewer>("DealyInvoke", &NewDailyViewer::DealyInvoke);
    QXTriggerDelegate::Register<NewDailyViewer>("OnClose", &NewDailyViewer::OnClose);
    QXTriggerDelegate::Register<DialyViewItem>("OnFunction", &DialyViewItem::OnFunction);
    QXTriggerDelegate::Register<DailyAwardBoxItem>("OnFunction", &DailyAwardBoxItem::OnFunction);
    QXTriggerDelegate::Register<TaskListItem>("OnFunction", &TaskListItem::OnFunction);
}

}  // namespace qx::features::activity
