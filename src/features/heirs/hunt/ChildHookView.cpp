/*
 * Drives the bandit hunt's home screen and the task rows it shares with the dispatch screen.
 * _OnInit takes in a response: the first leader and task list are kept, and later ones are merged
 * into those same records, so rows, tickers and other screens holding the pointers see the change.
 * Two repeating one-second ticks then advance the hang-up time and the running tasks locally
 * between responses. Taps arrive through OnFunction as codes and either load another screen or
 * send a request. Loot dropped by the skirmish flies into the box, and its icons are recycled
 * through lootPool.
 */
#include "features/heirs/hunt/ChildHookView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/hunt/ChildHookChallenge.h"
#include "features/heirs/hunt/ChildHookDispatchView.h"
#include "features/heirs/hunt/ChildHookFightSimulator.h"
#include "framework/QXTickHelper.h"
#include "requests/BattleRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/TweenKinds.h"
#include "widgets/UIRoot.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// The id is a task id for the speed-up and claim kinds; the kinds sent here that concern no task
// pass 0.
void SendBandit(int8_t kind, int32_t id) {
    RequestFactory::SendQX8_ChildrenBanditRequest(kind, id, nullptr);
}
}  // namespace

// ---- task row

void ChildHookDispatchItem::Init(const TaskRecord& task) {
    // Stored before the early return because UpdateTime, buildAwards and buildCost read Resp, not
    // the argument. OnClickItem must be assigned before Init, since the tap collider below is
    // switched by whether it is set at this moment.
    Resp = task;
    // The row's body takes taps only on a screen that gives them something to do (the hunt
    // screen opens the dispatch screen; the dispatch screen's rows act through their buttons).
    if (auto body = gameObject().GetComponent<widgets::BoxCollider>())
        body->set_enabled(static_cast<bool>(OnClickItem));
    auto t = RefData();
    if (!t || !task) return;
    Ext::SetSpriteName(*t, kIcon, task->get_Icon());
    Ext::SetText(*t, kName, task->get_Task_name().value_or(""));
    UpdateTime();
    buildAwards();
    buildCost();
    const int8_t state = task->get_State();
    // Each mark belongs to one state, so a row reused for another task loses its old mark. A
    // claimed task (state 4) matches none of the three and shows no mark.
    Ext::SetVisiable(*t, kOfferedMark, state == kTaskOffered);
    Ext::SetVisiable(*t, kRunningButton, state == kTaskRunning);
    if (state == kTaskRunning)
        Ext::SetButtonText(*t, kRunningButton, task->get_Button().value_or(""));
    Ext::SetVisiable(*t, kDoneMark, state == kTaskDone);
}

// Called from Init and again on every countdown step. For a finished task it also switches the
// marks and rebuilds the cost, because taskTick changes the record's state without running Init on
// the row again.
void ChildHookDispatchItem::UpdateTime() {
    auto t = RefData();
    if (!t || !Resp) return;
    if (Resp->get_State() != kTaskDone) {
        const int32_t left = std::max(0, Resp->get_Consume_sencond());
        // The flag turns true above showSencondTime: with the default 3599, 3600 seconds left
        // passes true and 3599 passes false. A negative remainder has already been raised to 0.
        Ext::SetText(*t, kTime, Utils::GetTimeResidue(left, left > showSencondTime));
        return;
    }
    Ext::SetText(*t, kTime, ConstDict::Instance().Get(kDoneText));
    Ext::SetVisiable(*t, kOfferedMark, false);
    Ext::SetVisiable(*t, kRunningButton, false);
    Ext::SetVisiable(*t, kDoneMark, true);
    // taskTick clears the cost of a task that has just finished, so building again here empties
    // the bar.
    buildCost();
}

// The grid is loaded once and then reused. While a load is pending further calls can simply
// return, since awardsLoading_ is set and the pending callback builds the grid itself.
void ChildHookDispatchItem::buildAwards() {
    auto t = RefData();
    if (!t || !Resp) return;
    if (awards) {
        awards->Build(Resp->get_ItemCondition());
        return;
    }
    if (awardsLoading_) return;
    auto mount = t->GetEngineElementTransform(kAwards);
    if (!mount) return;
    Ref<ChildHookDispatchItem> self(this);
    Utils::LoadAwards(mount, awardsLoading_, [self](Ref<ResourceTemplateContrl> grid) {
        if (!self || !grid) return;
        self->awards = grid;
        // Built from the row's task as it is now, not as it was when the load began.
        grid->Build(self->Resp ? self->Resp->get_ItemCondition() : nullptr);
    });
}

void ChildHookDispatchItem::buildCost() {
    auto t = RefData();
    if (!t || !Resp) return;
    // Reads Resp when it is called, so a bar that loads late shows the cost of the task the row
    // holds by then. A task without a cost yields an empty list instead of null, which clears what
    // the bar showed before.
    auto list = [this] {
        auto c = Resp ? Resp->get_ConsumeCondition() : nullptr;
        return c ? c : std::make_shared<ConsumableTemplateContrl::ResourceList>();
    };
    if (costBar) {
        costBar->Build(list());
        return;
    }
    if (costLoading_) return;
    auto mount = t->GetEngineElementTransform(kCost);
    if (!mount) return;
    costLoading_ = true;
    Ref<ChildHookDispatchItem> self(this);
    Utils::LoadConsumable(mount, [self, list](Ref<ConsumableTemplateContrl> bar) {
        // This check has to come before list(), which captured the raw row pointer and may only
        // run while the row still exists.
        if (!self || !bar) return;
        self->costLoading_ = false;
        self->costBar = bar;
        bar->StyleItemScale(0.5f);
        bar->Build(list());
    });
}

void ChildHookDispatchItem::OnItemClick() {
    if (OnClickItem) OnClickItem();
}

// Codes other than these three do nothing. Opening is left to the screen that set OnOpenTask,
// while speeding up and claiming only send a request; the row itself changes once the task record
// does.
void ChildHookDispatchItem::OnFunction(int32_t code) {
    if (!Resp) return;
    if (code == kOpenCode) {
        if (OnOpenTask) OnOpenTask(Resp);
    } else if (code == kSpeedUpCode) {
        SendBandit(kBanditSpeedUp, Resp->get_Task_id());
    } else if (code == kClaimCode) {
        SendBandit(kBanditClaim, Resp->get_Task_id());
    }
}

// ---- hunt screen

void ChildHookView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // The leader's backdrop shows once it is named; until then the template's plain back does.
    if (auto t = RefData()) Ext::SetVisiable(*t, kBackground, false);
    SendBandit(kBanditOpen, 0);
}

void ChildHookView::_OnStart() {
    QXSceneViewer::_OnStart();
    auto t = RefData();
    if (!t) return;
    // Kept before the simulation starts, because OnDropItem ignores drops as long as boxNode is
    // empty. The drop handler is likewise attached before StartSimulate, so that an early drop is
    // not lost.
    boxNode = t->GetEngineElementTransform(kBox);
    auto node = t->GetEngineElementSceneObject(kSkirmish);
    if (auto sim =
            node ? node->GetComponent<ChildHookFightSimulator>() : Ref<ChildHookFightSimulator>()) {
        Ref<ChildHookView> self(this);
        sim->onDropItem = [self](engine::Vector3 p) {
            if (self) self->OnDropItem(p);
        };
        sim->StartSimulate();
    }
}

// The skirmish needs the depth of the camera that draws this screen, so the depth is read after
// the base class has applied the new layer and is then handed to the simulator.
void ChildHookView::SetLayer(int layer, int level) {
    QXSceneViewer::SetLayer(layer, level);
    auto t = RefData();
    auto node = t ? t->GetEngineElementSceneObject(kSkirmish) : Ref<engine::GameObject>();
    auto sim =
        node ? node->GetComponent<ChildHookFightSimulator>() : Ref<ChildHookFightSimulator>();
    auto ui = _UICamera();
    auto camera = ui ? ui->gameObject().GetComponent<engine::Camera>() : Ref<engine::Camera>();
    if (sim && camera) sim->SetLayers(camera->depth);
}

// Reads an integer from the template. An id that is absent or holds another type gives the
// fallback, so GetElement is reached only after the type check has passed.
int32_t ChildHookView::value(int32_t id, int32_t fallback) {
    auto t = RefData();
    if (!t || !t->IsThat<int32_t>(id)) return fallback;
    return t->GetElement<int32_t>(id);
}

void ChildHookView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    // The first leader record is adopted as it is; later ones are merged into it, since a response
    // may carry only some of the fields. The pointer stays the same from then on, which the
    // challenge screens rely on after Init.
    if (!childrenKillBandit) {
        childrenKillBandit = r->get_ChildrenKillBandit();
    } else if (const auto& leader = r->get_ChildrenKillBandit()) {
        UpdateChildrenKillBanditData(*leader);
    }
    if (childrenKillBandit) showLeader();
    // Has to precede the task merge: on a refreshed list, UpdateChildrenTaskInfoData passes this
    // resource on to the dispatch screen and would otherwise hand over the previous one.
    if (r->__isset.refresResource) childrenTaskInfoRefresResource = r->get_RefresResource();
    if (!childrenTaskInfo) {
        if (const auto& tasks = r->get_ChildrenTask())
            childrenTaskInfo = std::make_shared<TaskList>(*tasks);
    } else if (const auto& tasks = r->get_ChildrenTask()) {
        UpdateChildrenTaskInfoData(r->get_RespType(), *tasks);
    }
    if (childrenTaskInfo) {
        ShowDispatchItem();
        // Rebuilt from the full list each time, so newly dispatched tasks begin to count down and
        // tasks that are no longer running drop out. The entries are the same records as in
        // childrenTaskInfo, not copies, so a countdown shows in both.
        childrenTasks.clear();
        for (const auto& task : *childrenTaskInfo)
            if (task && task->get_State() == kTaskRunning) childrenTasks.push_back(task);
        // Started once and kept, as a second ticker would take two seconds off per second. It
        // reads childrenTasks afresh at each step, so later responses need no restart.
        if (!taskTick_) {
            Ref<ChildHookView> self(this);
            taskTick_ = QXTickHelper::Repeat(
                [self] {
                    if (self) self->taskTick();
                },
                1.f, 1.f, this);
        }
    }
    if (r->__isset.itemCondition) itemConditionList = r->get_ItemCondition();
}

// Runs after every response once a leader is known. Texts and awards are set again each time,
// whereas the hang-up ticker is started only the first time; the first tick is run by hand so that
// the box and its time do not stay blank for a second.
void ChildHookView::showLeader() {
    auto t = RefData();
    if (!t) return;
    const auto& l = *childrenKillBandit;
    Ext::SetText(*t, kLeaderName, l.get_Dungeon_general_name().value_or(""));
    buildAwards();
    if (!hangUpTick_) {
        Ref<ChildHookView> self(this);
        hangUpTick_ = QXTickHelper::Repeat(
            [self] {
                if (self) self->hangUpTick();
            },
            1.f, 1.f, this);
        hangUpTick();
    }
    Ext::SetText(*t, kDescription, l.get_Additive_description().value_or(""));
    if (l.__isset.back_icon) {
        Ext::SetTexture(*t, kBackground, l.get_Back_icon(), QXLResType::TextureUIImage);
        Ext::SetVisiable(*t, kBackground, true);
    }
}

void ChildHookView::buildAwards() {
    auto t = RefData();
    if (!t || !childrenKillBandit) return;
    // Evaluated at each build and not stored. A missing constant list means that no cell part is
    // hidden.
    auto hidden = [] {
        auto parts = ConstDict::Instance().GetI32List(kHiddenCellParts);
        return parts ? *parts : std::vector<int32_t>{};
    };
    if (awards) {
        awards->Build(childrenKillBandit->get_ItemConditionList(), hidden());
        return;
    }
    if (awardsLoading_) return;
    auto mount = t->GetEngineElementTransform(kAwards);
    if (!mount) return;
    Ref<ChildHookView> self(this);
    Utils::LoadAwards(mount, awardsLoading_, [self, hidden](Ref<ResourceTemplateContrl> grid) {
        if (!self || !grid) return;
        self->awards = grid;
        grid->StyleItemScale(kAwardScale);
        grid->ClickCallBack([](ItemData6* cell) {
            if (cell && cell->Response())
                DialogMgr::Instance().SetItemData(cell->Response(), kCellDialog, std::any());
        });
        grid->Build(
            self->childrenKillBandit ? self->childrenKillBandit->get_ItemConditionList() : nullptr,
            hidden());
    });
}

int32_t ChildHookView::HangUpSecond() const {
    return childrenKillBandit ? childrenKillBandit->get_HangUpSecond() : 0;
}

// Shows the current second and then stores the next one. With a limit of 10 and a stored 9, this
// tick shows 9 and stores 10; the next shows 10 and stops counting, as h is no longer below the
// limit.
void ChildHookView::hangUpTick() {
    auto t = RefData();
    if (!t || !childrenKillBandit) return;
    auto& l = *childrenKillBandit;
    const int32_t all = l.get_AllSecond();
    // A merged record can bring a lower limit or a larger time than the one counted here, so the
    // time is capped before anything is drawn from it.
    if (l.get_HangUpSecond() >= all) l.set_HangUpSecond(all);
    const int32_t h = l.get_HangUpSecond();
    const int level = BoxLevel(h, value(kLowSeconds, 0), value(kHighSeconds, 0));
    const int32_t sprite = value(level == 2 ? kBoxFull : level == 1 ? kBoxHalf : kBoxEmpty, 0);
    // The sprite and the full mark are touched only when the sprite changes. The mark therefore
    // depends on the full box having a sprite of its own: with the same sprite for half and full,
    // the step between them would go unseen.
    if (sprite != imgId) {
        imgId = sprite;
        Ext::SetSpriteName(*t, kBox, sprite);
        Ext::SetVisiable(*t, kFullMark, level == 2);
    }
    Ext::SetText(*t, kHangUpTime, Utils::GetTimeHHMMSS(std::max(0, h), true, 1, true));
    Ext::SetSliderValue(*t, kHangUpSlider, HangUpFill(h, all));
    if (h < all) l.set_HangUpSecond(h + 1);
}

// Takes one second off every running task and finishes those that fall below 1. A task at 2 goes
// to 1 and keeps running; on the next tick it reaches 0 and becomes done. The change is local and
// sends no request.
void ChildHookView::taskTick() {
    TaskList finished;
    for (const auto& task : childrenTasks) {
        if (!task) continue;
        task->set_Consume_sencond(task->get_Consume_sencond() - 1);
        if (task->get_Consume_sencond() < 1) {
            task->set_State(kTaskDone);
            // Both the value and its set flag go, so the record counts as having no cost and the
            // row's bar is built empty.
            task->set_ConsumeCondition(nullptr);
            task->__isset.consumeCondition = false;
            finished.push_back(task);
        }
        // Rows are matched by pointer, which works because merging updates records in place and
        // does not replace them.
        for (const auto& row : childHookDispatchItems)
            if (row && row->Resp == task) row->UpdateTime();
        if (auto dispatch = SceneMgr::Instance().Get<ChildHookDispatchView>(kDispatchScreen))
            dispatch->UpdateItemTime(task);
    }
    // Finished tasks are removed only after the loop, because erasing from childrenTasks while
    // walking it would invalidate the iteration.
    std::erase_if(childrenTasks, [&finished](const TaskRecord& t) {
        return std::find(finished.begin(), finished.end(), t) != finished.end();
    });
}

// Merges into the existing leader, then has the open challenge screens initialise again from it.
// Without a known leader there is nothing to merge into and the record is ignored; _OnInit adopts
// the first one itself.
void ChildHookView::UpdateChildrenKillBanditData(const hmsg::ChildrenKillBandit& record) {
    if (!childrenKillBandit) return;
    MergeLeader(*childrenKillBandit, record);
    reinitChallenges();
}

void ChildHookView::reinitChallenges() {
    if (auto c = SceneMgr::Instance().Get<ChildHookChallengeView>(kChallengeScreen))
        c->Init(childrenKillBandit);
    if (auto q = SceneMgr::Instance().Get<ChildHookQuikChallengeView>(kQuickScreen))
        q->Init(childrenKillBandit);
}

// Merges first, so that an open dispatch screen is rebuilt from the updated list. Response kinds
// other than the four below still change the list but leave the dispatch screen as it is.
void ChildHookView::UpdateChildrenTaskInfoData(int8_t respType, const TaskList& tasks) {
    if (!childrenTaskInfo) return;
    MergeTasks(*childrenTaskInfo, respType, tasks);
    auto dispatch = SceneMgr::Instance().Get<ChildHookDispatchView>(kDispatchScreen);
    if (!dispatch) return;
    if (respType == kRespRefreshList) {
        dispatch->Init(childrenTaskInfo, false);
        dispatch->SetConsumable(childrenTaskInfoRefresResource);
        // The refresh has dropped the offered tasks from the list, so a detail left open could
        // show a task that is no longer in it.
        dispatch->CloseTaskDetail();
    } else if (respType == kBanditClaim) {
        dispatch->Init(childrenTaskInfo, true);
    } else if (respType == kBanditDispatch) {
        dispatch->Init(childrenTaskInfo, false);
    } else if (respType == kBanditSpeedUp) {
        dispatch->Init(childrenTaskInfo, false);
        dispatch->RefresRightPanel();
    }
}

// Shows only the tasks HuntRows lets through and hides the whole group when none are left.
void ChildHookView::ShowDispatchItem() {
    auto t = RefData();
    if (!t || !childrenTaskInfo) return;
    const auto rows = HuntRows(*childrenTaskInfo);
    Ext::SetVisiable(*t, kTaskGroup, !rows.empty());
    Ref<ChildHookView> self(this);
    Ext::UpdateListRef<ChildHookDispatchItem, TaskRecord>(
        *this, kRows, kRowTemplate, childHookDispatchItems, rows,
        [self](Ref<ChildHookDispatchItem> row, const TaskRecord& task) {
            // Set before Init, which enables the row's tap area only if a handler is present.
            // Tapping any row acts like the dispatch button.
            row->OnClickItem = [self] {
                if (self) self->OnFunction(kDispatchCode);
            };
            row->Init(task);
        },
        nullptr, nullptr, true);
}

void ChildHookView::OnFunction(int32_t code) {
    Ref<ChildHookView> self(this);
    auto t = RefData();
    if (code == kChallengeCode) {
        if (!childrenKillBandit) return;
        SceneMgr::Instance().LoadAsync(
            kChallengeScreen, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
                auto c =
                    Ref<ChildHookChallengeView>(dynamic_cast<ChildHookChallengeView*>(v.Get()));
                if (!self || !c) return;
                // The leader's name is hidden while the challenge screen is up and comes back
                // through OnCloseProcess. Hiding waits for the load to succeed, so a failed load
                // leaves the name visible.
                if (auto t = self->RefData()) Ext::SetVisiable(*t, kLeaderName, false);
                c->Init(self->childrenKillBandit);
                c->OnCloseProcess = [self] {
                    if (!self) return;
                    if (auto t = self->RefData()) Ext::SetVisiable(*t, kLeaderName, true);
                };
            }),
            false, false);
    } else if (code == kQuickCode) {
        if (!childrenKillBandit) return;
        SceneMgr::Instance().LoadAsync(kQuickScreen,
                                       SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
                                           auto q = Ref<ChildHookQuikChallengeView>(
                                               dynamic_cast<ChildHookQuikChallengeView*>(v.Get()));
                                           if (self && q) q->Init(self->childrenKillBandit);
                                       }),
                                       false, false);
    } else if (code == kDispatchCode) {
        // Assigned before the load starts, so the list is already in place when the dispatch
        // screen is created.
        ChildHookDispatchView::ItemConditionList = itemConditionList;
        SceneMgr::Instance().LoadAsync(
            kDispatchScreen, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
                auto d = Ref<ChildHookDispatchView>(dynamic_cast<ChildHookDispatchView*>(v.Get()));
                if (!self || !d) return;
                // The dispatch screen works on the same list object, so removing a task here
                // removes it for both. The match is by record pointer, not by task id.
                d->OnDeleteItem = [self](const TaskRecord& task) {
                    if (self && self->childrenTaskInfo) std::erase(*self->childrenTaskInfo, task);
                };
                // With no tasks received yet, an empty list is created and shared. _OnInit then
                // finds a list and merges the next response into it, so the dispatch screen does
                // not keep a detached one.
                if (!self->childrenTaskInfo) self->childrenTaskInfo = std::make_shared<TaskList>();
                d->Init(self->childrenTaskInfo, false);
                d->SetConsumable(self->childrenTaskInfoRefresResource);
            }),
            false, false);
    } else if (code == kCollectCode) {
        SendBandit(kBanditCollect, 0);
    }
}

// Scatters the icon a little around the start point, then flies it into the box while it spins. An
// icon comes from lootPool if one is there and is instantiated otherwise; during its flight it is
// not in the pool.
void ChildHookView::OnDropItem(engine::Vector3 start) {
    auto t = RefData();
    if (!t || !boxNode) return;
    // The scatter is a share of half the screen's height (elsewhere the UI's world unit); here
    // the UI's unit is a pixel of the layout.
    const float unit = widgets::UIRoot::activeHeight() / 2;
    // The scatter radius is 5 to 15 percent of half the height: at a height of 1280 that is 32 to
    // 96.
    const float r = Utils::GetRandF(0.05f, 0.15f) * unit;
    const float angle = Utils::GetRandF(0.f, 6.2831853f);
    // The square root spreads points evenly over the disc. A draw of 0.25 gives half the radius,
    // so a quarter of the points fall in the inner half, which holds a quarter of the area;
    // without the root they would crowd the centre.
    const float reach = std::sqrt(Utils::GetRandF(0.f, 1.f));
    engine::Vector3 offset{r * reach * std::cos(angle), r * reach * std::sin(angle), 0.f};
    if (std::sqrt(offset.x * offset.x + offset.y * offset.y) <= 1e-5f * unit) offset = {};
    auto sprites = ConstDict::Instance().GetI32List(kLootSprites);
    const int32_t sprite = Utils::GetRand(sprites.get());
    Ref<engine::GameObject> icon;
    // Entries whose object no longer exists are thrown away until a usable one turns up or the
    // pool is empty.
    while (!lootPool.empty() && !icon) {
        icon = lootPool.back();
        lootPool.pop_back();
    }
    if (icon) {
        // A pooled icon was faded to 0 by landLoot and would fly invisibly without this.
        if (auto w = icon->GetComponent<widgets::Widget>()) w->set_alpha(1.f);
    } else {
        icon = Ext::Instantiate(*t, t->GetEngineElementTransform(kLootParent), kLootTemplate);
    }
    if (!icon) return;
    icon->SetActive(true);
    icon->transform().set_position({start.x + offset.x, start.y + offset.y, start.z});
    if (auto s = icon->GetComponent<widgets::Sprite>()) s->set_spriteName(std::to_string(sprite));
    auto move = icon->GetOrAddComponent<widgets::TweenPosition>();
    // Both ends are world positions, and the icon and the box may have different parents, so the
    // tween must not work in local space.
    move->worldSpace = true;
    move->from = icon->transform().position();
    move->to = boxNode->position();
    move->duration = 0.3f;
    move->method = widgets::TweenMethod::EaseIn;
    move->style = widgets::TweenStyle::Once;
    // A recycled icon still carries its finished tween from the last flight, so the tween is
    // rewound before it plays.
    move->ResetToBeginning();
    move->PlayForward();
    auto turn = icon->GetOrAddComponent<widgets::TweenRotation>();
    turn->from = {0, 0, 0};
    turn->to = {0, 0, 180};
    turn->duration = 0.15f;
    // A looping turn does not end by itself; landLoot disables it on arrival.
    turn->style = widgets::TweenStyle::Loop;
    turn->ResetToBeginning();
    turn->PlayForward();
    Ref<ChildHookView> self(this);
    move->SetOnFinished(widgets::EventDelegate(
        [self, icon] {
            if (self) self->landLoot(icon);
        },
        true));
    QXTickHelper::Waitfor(
        [self] {
            if (!self || self->gameObject().activeInHierarchy()) return;
            // Only icons at rest in the pool are reached here. One still flying or fading has left
            // the pool and is not touched.
            for (const auto& o : self->lootPool)
                if (o)
                    if (auto w = o->GetComponent<widgets::Widget>()) w->set_alpha(0.f);
        },
        0.05f, this);
}

// Ends a flight: the box plays its scale tween, the spin stops and the icon fades out. The icon
// stays active and merely becomes transparent, which is why OnDropItem restores its alpha.
void ChildHookView::landLoot(Ref<engine::GameObject> icon) {
    if (!icon) return;
    if (auto t = RefData())
        if (auto box = t->GetEngineElementSceneObject(kBox))
            if (auto scale = box->GetComponent<widgets::TweenScale>()) {
                scale->ResetToBeginning();
                scale->PlayForward();
            }
    if (auto turn = icon->GetComponent<widgets::TweenRotation>()) turn->set_enabled(false);
    auto fade = icon->GetOrAddComponent<widgets::TweenAlpha>();
    fade->from = 1.f;
    fade->to = 0.f;
    fade->duration = 0.15f;
    fade->style = widgets::TweenStyle::Once;
    fade->ResetToBeginning();
    fade->PlayForward();
    Ref<ChildHookView> self(this);
    fade->SetOnFinished(widgets::EventDelegate(
        [self, icon] {
            // Returned only once the fade is over; sooner, the next drop could take an icon that
            // is still fading.
            if (self && icon) self->lootPool.push_back(icon);
        },
        true));
}

// Makes the screen, its rows and the skirmish known by name, and binds the trigger names to their
// handlers. The names are plain strings, so renaming a class or method in C++ does not change
// them. OnClose is inherited by ChildHookView, not declared in it.
void RegisterHuntScreen() {
    RegisterSkirmish();
    engine::ComponentTypes::RegisterOnce<ChildHookView>("ChildHookView");
    engine::ComponentTypes::RegisterOnce<ChildHookDispatchItem>("ChildHookDispatchItem");
    QXTriggerDelegate::Register<ChildHookView>("OnFunction", &ChildHookView::OnFunction);
    QXTriggerDelegate::Register<ChildHookView>("OnClose", &ChildHookView::OnClose);
    QXTriggerDelegate::Register<ChildHookDispatchItem>("OnFunction",
                                                       &ChildHookDispatchItem::OnFunction);
    QXTriggerDelegate::Register<ChildHookDispatchItem>("OnItemClick",
                                                       &ChildHookDispatchItem::OnItemClick);
}

}  // namespace qx::features::heirs
