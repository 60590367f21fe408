/*
 * Runs the task list and, for one open task, a detail panel with two grids of child items:
 * candidates and slots. Opening a row stores the task and asks for its detail; the answer comes
 * back through _OnInit, which empties both grids and fills the candidates. A child item does not
 * know the other grid: it raises an event, the screen's MoveChild looks for an empty place, and
 * the item empties itself only on a positive answer. Dispatching collects the ids in the slots,
 * sends them with the open task and then closes the panel.
 */
#include "features/heirs/hunt/ChildHookDispatchView.h"

#include <algorithm>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using GeneralRecord = std::shared_ptr<hmsg::QX8_GeneralResponse>;

// Compares by general id, not by record pointer; a null child counts as not listed.
bool Listed(const std::vector<int32_t>& ids, const GeneralRecord& c) {
    return c && std::find(ids.begin(), ids.end(), c->get_General_id()) != ids.end();
}
}  // namespace

// Shared by all instances and cleared when one is destroyed. It has to be set before the
// background has loaded, since OnLoadedBackgroundComp returns at once while it is null.
ResourceRecords ChildHookDispatchView::ItemConditionList;

// ---- child item

void ChildHookChildItem::takeTaps(bool on) {
    if (auto body = gameObject().GetComponent<widgets::BoxCollider>()) body->set_enabled(on);
}

void ChildHookChildItem::Init(const GeneralRecord& c) {
    // Stored before the card is there: the load callback shows whatever child the item holds by
    // then, so a child replaced during the load needs no second load.
    child = c;
    takeTaps(static_cast<bool>(c));
    if (IconItem) {
        IconItem->SetGeneral(c, false);
        return;
    }
    auto t = RefData();
    if (!t || loading_) return;
    loading_ = true;
    Ref<ChildHookChildItem> self(this);
    Ext::InstantiatePoolUnit<QXGeneralCard>(
        *t, kIconMount, kCardTemplate, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXGeneralCard>)>(Token(), [self](Ref<QXGeneralCard> card) {
            if (!self) return;
            self->loading_ = false;
            if (!card) return;
            // Emptied while the card was on its way: it goes straight back.
            if (!self->child) {
                if (auto* unit = dynamic_cast<IPoolUnit*>(card.Get())) unit->PoolPush();
                return;
            }
            self->IconItem = card;
            card->SetScale(kCardScale);
            card->SetGeneral(self->child, false);
        }));
}

// Stricter than a tap: a child whose card is still loading is passed over.
void ChildHookChildItem::OneKeyClick() {
    if (IconItem && child) OnClick();
}

void ChildHookChildItem::ResetData() {
    // The card goes back to its pool before the reference is dropped. A load under way is not
    // cancelled; its callback finds no child and returns the card, or shows the new child if Init
    // has run again meanwhile.
    if (IconItem)
        if (auto* unit = dynamic_cast<IPoolUnit*>(IconItem.Get())) unit->PoolPush();
    IconItem = nullptr;
    child = nullptr;
    takeTaps(false);
}

void ChildHookChildItem::OnClick() {
    if (!child) return;
    // A reference of its own, so the record stays alive whatever the handlers do to this item.
    auto c = child;
    bool taken = false;
    // The answer is collected in a local variable that is read right after the call, so this
    // relies on the handlers answering before Dispatch returns. With several handlers one yes is
    // enough. The parameter order, child then grid, must match the indexes read in onMove.
    GameEventManager::Instance().Dispatch(
        GameEventConst::CHILD_HOOK_TASK,
        std::make_shared<InputEventParam>(std::vector<std::any>{c, grid}),
        [&taken](const OutPtr& out) { taken = taken || (out && out->GetParam<bool>(0)); });
    // Nowhere to go on the other side: the child stays here.
    if (taken) ResetData();
}

// ---- dispatch screen

void ChildHookDispatchView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    GameEventManager::Instance().Register(GameEventConst::CHILD_HOOK_TASK, moveHandler());
}

void ChildHookDispatchView::_OnDestroy() {
    ItemConditionList = nullptr;
    // Only this screen's handler: others may listen to the same event.
    GameEventManager::Instance().UnRegister(GameEventConst::CHILD_HOOK_TASK, moveHandler());
    QXSceneViewer::_OnDestroy();
}

// Registering and unregistering both build their handler here, so the two bind the same method,
// object and token.
GameEventHandler ChildHookDispatchView::moveHandler() {
    return GameEventHandler::Bind<&ChildHookDispatchView::onMove>(this, Token());
}

// The parameters are untyped, so a wrong type shows up as bad_any_cast. It is logged and answered
// with null, which the tapped item treats like a refusal: the child stays where it is.
OutPtr ChildHookDispatchView::onMove(const InputPtr& input) {
    if (!input) return nullptr;
    try {
        const bool moved =
            MoveChild(input->GetParam<GeneralRecord>(0), input->GetParam<int32_t>(1));
        return std::make_shared<OutEventParam>(std::vector<std::any>{moved});
    } catch (const std::bad_any_cast&) {
        XLogger::LogWarning("ChildHookDispatchView: a move event without a child and grid");
    }
    return nullptr;
}

bool ChildHookDispatchView::MoveChild(const GeneralRecord& c, int32_t from) {
    if (!c) return false;
    // A child from the candidates goes to the slots; any other origin sends it to the candidates.
    auto& target = from == kCandidates ? childHookChildItems1 : childHookChildItems;
    // Hidden items are not places. With three visible slots of which the first is taken, the child
    // lands in the second; with all three taken the result is false and nothing changes.
    for (const auto& item : target)
        if (item && item->Empty() && item->gameObject().activeSelf()) {
            item->Init(c);
            return true;
        }
    return false;
}

void ChildHookDispatchView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    if (!ItemConditionList) return;
    // A copy of the pointer, because the static may be cleared or replaced during the half second
    // before the callback uses it.
    auto list = ItemConditionList;
    Ref<IQXUIBackground> held = background;
    QXTickHelper::Waitfor(
        [held, list] {
            auto* frame = dynamic_cast<QXUIBackground*>(held.Get());
            if (!frame) return;
            for (const auto& r : *list)
                if (r)
                    frame->AddRightAttribute(r->get_ItemDetail()
                                                 ? QXUIBackground::AttributeType::BagItem
                                                 : QXUIBackground::AttributeType::PlayerAttribute,
                                             r);
        },
        0.5f, this);
}

// Sorts the caller's own list, so its order changes for everyone who holds it. With isFinish set,
// the claimed rows are then hidden and moved behind the others.
void ChildHookDispatchView::Init(const std::shared_ptr<TaskList>& tasks, bool isFinish) {
    if (!tasks) return;
    // Higher state first, then higher trait, then the shorter duration: with equal state and
    // trait, 600 comes before 1800. Null entries go last, and two nulls compare as equal, which
    // the sort needs for a consistent order. Ties keep their earlier order.
    std::stable_sort(tasks->begin(), tasks->end(), [](const TaskRecord& a, const TaskRecord& b) {
        if (!a || !b) return static_cast<bool>(a) && !b;
        if (a->get_State() != b->get_State()) return a->get_State() > b->get_State();
        if (a->get_Trait() != b->get_Trait()) return a->get_Trait() > b->get_Trait();
        return a->get_Consume_sencond() < b->get_Consume_sencond();
    });
    TaskList rows;
    for (const auto& task : *tasks)
        if (task) rows.push_back(task);
    Ref<ChildHookDispatchView> self(this);
    Ext::UpdateListRef<ChildHookDispatchItem, TaskRecord>(
        *this, kRows, kRowTemplate, childHookDispatchItems, rows,
        [self](Ref<ChildHookDispatchItem> row, const TaskRecord& task) {
            row->OnOpenTask = [self](const TaskRecord& open) {
                if (!self || !open) return;
                // Set before the request, because the detail answer is shown with the name taken
                // from this task and the later dispatch takes its id from it.
                self->openTask = open;
                RequestFactory::SendQX8_ChildrenBanditRequest(kBanditDetail, open->get_Task_id(),
                                                              nullptr);
            };
            row->Init(task);
            // A name a walk can press.
            if (task)
                row->gameObject().set_name("dispatch-task-" + std::to_string(task->get_Task_id()));
        },
        nullptr, nullptr, true);
    if (!isFinish) return;
    std::vector<Ref<ChildHookDispatchItem>> taken;
    for (auto it = childHookDispatchItems.begin(); it != childHookDispatchItems.end();) {
        // A reference into the vector, valid only until the erase below; everything that needs the
        // row has to happen before that.
        const auto& row = *it;
        if (row && row->Resp && row->Resp->get_State() == kTaskClaimed &&
            row->gameObject().activeSelf()) {
            row->gameObject().SetActive(false);
            if (OnDeleteItem) OnDeleteItem(row->Resp);
            row->transform().SetAsLastSibling();
            taken.push_back(row);
            it = childHookDispatchItems.erase(it);
        } else {
            ++it;
        }
    }
    // The hidden rows are kept for reuse at the end, matching their place as last siblings: rows
    // A, B, C with B claimed become A, C, B.
    childHookDispatchItems.insert(childHookDispatchItems.end(), taken.begin(), taken.end());
}

void ChildHookDispatchView::SetConsumable(const ResourceRecords& cost) {
    auto t = RefData();
    if (!t) return;
    // Kept for the load callback, which builds the bar from the latest cost and not from the one
    // that started the load.
    cost_ = cost;
    const bool has = cost && !cost->empty();
    Ext::SetButtonText(*t, kRefreshButton,
                       ConstDict::Instance().Get(has ? kRefreshText : kFreeRefreshText));
    Ext::SetVisiable(*t, kCostMount, has);
    // Once loaded, the bar is rebuilt even for an empty list; a null cost leaves its content
    // alone, as its mount has just been hidden.
    if (costBar) {
        if (cost) costBar->Build(cost);
        return;
    }
    // The bar is not loaded until there is a first real cost to show.
    if (costLoading_ || !has) return;
    auto mount = t->GetEngineElementTransform(kCostMount);
    if (!mount) return;
    costLoading_ = true;
    Ref<ChildHookDispatchView> self(this);
    Utils::LoadConsumable(mount, [self](Ref<ConsumableTemplateContrl> bar) {
        if (!self || !bar) return;
        self->costLoading_ = false;
        self->costBar = bar;
        if (self->cost_) bar->Build(self->cost_);
    });
}

bool ChildHookDispatchView::detailOpen() {
    auto t = RefData();
    auto panel = t ? t->GetEngineElementSceneObject(kDetail) : nullptr;
    return panel && panel->activeSelf();
}

// Matches the row by record pointer, so the caller must pass the same object the row was given.
// When that task is done and a detail panel is open, the detail is asked for again, for the open
// task and not necessarily for the finished one.
void ChildHookDispatchView::UpdateItemTime(const TaskRecord& task) {
    for (const auto& row : childHookDispatchItems) {
        if (!row || row->Resp != task) continue;
        row->UpdateTime();
        if (task && task->get_State() == kTaskDone && openTask && detailOpen())
            RequestFactory::SendQX8_ChildrenBanditRequest(kBanditDetail, openTask->get_Task_id(),
                                                          nullptr);
    }
}

// Forgets the open task as well as hiding the panel; after this the dispatch button and
// RefresRightPanel do nothing until a row is opened again.
void ChildHookDispatchView::CloseTaskDetail() {
    auto t = RefData();
    if (!t || !detailOpen()) return;
    openTask = nullptr;
    Ext::StartAnimation(*t, kDetailClose);
    Ext::SetVisiable(*t, kDetail, false);
}

// Hides the panel but keeps openTask, so RefresRightPanel can still find the row and ask for it
// again.
void ChildHookDispatchView::CloseRightPanel() {
    auto t = RefData();
    if (!t || !detailOpen()) return;
    Ext::StartAnimation(*t, kRightClose);
    Ext::SetVisiable(*t, kDetail, false);
}

void ChildHookDispatchView::RefresRightPanel() {
    if (!openTask) return;
    for (const auto& row : childHookDispatchItems)
        if (row && row->Resp == openTask && row->gameObject().activeInHierarchy()) {
            // Goes through the row's own open code instead of sending the detail request from
            // here.
            row->OnFunction(ChildHookDispatchItem::kOpenCode);
            return;
        }
}

// Shared by both grids. The numbers in sites only give the list its length; their values are not
// used. Each item is emptied on binding, which returns cards left from the previous task, so
// children have to be filled in afterwards.
void ChildHookDispatchView::bindChildren(int32_t grid, int32_t count,
                                         std::vector<Ref<ChildHookChildItem>>& items) {
    std::vector<int32_t> sites;
    for (int32_t i = 0; i < count; ++i) sites.push_back(i);
    Ext::UpdateListRef<ChildHookChildItem, int32_t>(
        *this, grid, kChildTemplate, items, sites,
        [grid](Ref<ChildHookChildItem> item, const int32_t&) {
            // OnClick sends this number with the child, and MoveChild picks the target grid by it.
            item->grid = grid;
            item->ResetData();
        },
        nullptr, nullptr, true);
}

void ChildHookDispatchView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t || r->get_RespType() != kDetailKind) return;
    // Tested before the panel is made visible, so that an answer for a panel already open
    // refreshes it without playing the opening animation again.
    if (!detailOpen()) Ext::StartAnimation(*t, kDetailOpen);
    Ext::SetVisiable(*t, kDetail, true);
    Ext::SetText(*t, kTaskName, openTask ? openTask->get_Task_name().value_or("") : "");
    Ext::SetText(*t, kRestriction, r->get_Astrict_description().value_or(""));
    bindChildren(kSlots, std::max(0, r->get_Astrict_num()), childHookChildItems1);
    std::vector<int32_t> ids;
    if (const auto& list = r->get_ChildrenIdList()) ids = *list;
    // The least number of candidate places comes from the screen's reference data, 0 if it is not
    // set there. With a minimum of 8, three ids give 8 items of which 5 stay empty; twelve ids
    // give 12.
    const int32_t least =
        t->IsThat<int32_t>(kMinCandidates) ? t->GetElement<int32_t>(kMinCandidates) : 0;
    bindChildren(kCandidates, std::max<int32_t>(least, static_cast<int32_t>(ids.size())),
                 childHookChildItems);
    Ref<ChildHookDispatchView> self(this);
    QXTickHelper::Waitfor(
        [self] {
            auto t = self ? self->RefData() : nullptr;
            auto grid = t ? t->GetEngineElementSceneObject(kCandidates) : nullptr;
            if (!grid) return;
            if (auto parent = grid->transform().parent())
                if (auto scroll = parent->gameObject().template GetComponent<widgets::ScrollView>())
                    scroll->ResetPosition();
        },
        0.1f, this);
    // Item i belongs to id i. An id without a known general leaves its place empty and does not
    // shift the ones after it.
    for (size_t i = 0; i < ids.size() && i < childHookChildItems.size(); ++i)
        if (auto g = GeneralMgr::Instance().GetGeneralResponse(ids[i]))
            childHookChildItems[i]->Init(g);
    if (const auto& recommended = r->get_OneKeyChildrenIdList()) selectIds = *recommended;
}

void ChildHookDispatchView::OnFunction(int32_t code) {
    Ref<ChildHookDispatchView> self(this);
    if (code == kOneKeyCode) {
        // First half of the one-key choice: children that are not recommended leave the slots.
        // This has to come before the others move in, since full slots would refuse them. With two
        // slots holding 5 and 9 and the recommendation 9 and 12, 5 goes back, 9 stays, and 12
        // takes the free slot 0.1 s later.
        for (const auto& slot : childHookChildItems1)
            if (slot && slot->child && !Listed(selectIds, slot->child)) slot->OneKeyClick();
        QXTickHelper::Waitfor(
            [self] {
                if (!self) return;
                for (const auto& item : self->childHookChildItems)
                    if (item && item->child && Listed(self->selectIds, item->child))
                        item->OneKeyClick();
            },
            0.1f, this);
        // Blocks dispatching for 0.15 s, longer than the 0.1 s until the second half runs, so that
        // a quick press does not send half-filled slots.
        notRequset = true;
        QXTickHelper::Waitfor(
            [self] {
                if (self) self->notRequset = false;
            },
            0.15f, this);
    } else if (code == kDispatchCode) {
        if (notRequset || !openTask) return;
        std::vector<int32_t> ids;
        for (const auto& slot : childHookChildItems1)
            if (slot && slot->child) ids.push_back(slot->child->get_General_id());
        RequestFactory::SendQX8_ChildrenBanditRequest(kBanditDispatch, openTask->get_Task_id(),
                                                      std::make_shared<std::vector<int32_t>>(ids));
        // Must follow the request: it clears openTask, whose id the request has just read.
        CloseTaskDetail();
    } else if (code == kRefreshCode) {
        RequestFactory::SendQX8_ChildrenBanditRequest(kBanditRefresh, 0, nullptr);
    }
}

void RegisterHuntDispatch() {
    engine::ComponentTypes::RegisterOnce<ChildHookDispatchView>("ChildHookDispatchView");
    engine::ComponentTypes::RegisterOnce<ChildHookChildItem>("ChildHookChildItem");
    QXTriggerDelegate::Register<ChildHookDispatchView>("OnFunction",
                                                       &ChildHookDispatchView::OnFunction);
    QXTriggerDelegate::Register<ChildHookDispatchView>("OnClose", &ChildHookDispatchView::OnClose);
    // The panel's closing gets a name of its own beside OnClose, so a trigger can close the detail
    // and leave the screen open.
    QXTriggerDelegate::Register<ChildHookDispatchView>("CloseRightPanel",
                                                       &ChildHookDispatchView::CloseRightPanel);
    QXTriggerDelegate::Register<ChildHookChildItem>("OnClick", &ChildHookChildItem::OnClick);
}

}  // namespace qx::features::heirs
