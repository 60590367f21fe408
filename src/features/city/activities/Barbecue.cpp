/*
 * Shows an alliance bonfire whose count-down decides whether the members' dishes go on cooking,
 * with one panel for the player's own dish and one for somebody else's. Presses are turned into
 * requests by Ask, and the answers come back through BarbecueView::_OnInit, which hands each
 * record to the rows, the fire, the log or the own panel by its response type. The view's
 * one-second tick starts and stops the timers of the rows and of the other member's panel, so
 * those run only under a burning fire. Rows report presses through OnOperation to OpenSubPanel,
 * which loads a panel on first use and shows the same one again later. RegisterBarbecue ties the
 * components and their press methods to the names they are looked up by.
 */
#include "features/city/activities/Barbecue.h"

#include <algorithm>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
namespace msg = com::tolvo::messages;
// The timers are registered, started, queried and cancelled by these names, so RegisterInvokable
// and the later Invoke calls must use the same constant. Two classes may share kTick, but the view
// needs a second name because it runs two timers at once.
constexpr const char* kTick = "TickTime";
constexpr const char* kTick1 = "TickTime1";

// All requests of this file pass through here. The second argument is a member's user id for
// kCollect and kOther, the last one is a seasoning id for kDishes, kReroll and kGrill, and the
// third field of the request is sent as 0 in each case.
void Ask(int8_t kind, int32_t ally = 0, int32_t id = 0) {
    RequestFactory::SendQX8_BonfireBarbecueRequest(kind, ally, 0, id);
}

std::string Time(int32_t seconds) { return Utils::GetTimeHHMMSS(seconds, true, 1); }

// Returns false when the table has no such group or the animation does not start. Without a group,
// done is dropped and not called, so a caller that relies on it, as the two close methods do, must
// then run it itself.
bool PlayGroup(IQXRefData& table, int32_t id, bool reset, std::function<void()> done) {
    auto group = table.GetEngineElement<nTweenGroup>(id, true);
    return group && nTweenGroup::StartAnimation(group, false, reset, std::move(done));
}
}  // namespace

// Returns an empty Ref when the parent, the template or the new cell is missing. Callers keep the
// result and give later dishes to it with SetResponse; as long as it is empty, their next Init
// tries to build it again.
Ref<ItemData6> barbecue::DishCell(const Ref<engine::GameObject>& parent,
                                  const Ref<engine::GameObject>& cellTemplate,
                                  const DishResource& dish) {
    if (!parent || !cellTemplate) return {};
    auto cell = SceneObjectExtension::InstantiateChild<ItemData6>(parent, cellTemplate);
    if (!cell) return {};
    cell->gameObject().SetActive(true);
    cell->SetMode(ItemData6::Mode::Simple);
    cell->SetResponse(dish);
    return cell;
}

// ---- the bonfire on the city map

void BarbecueBuilding::_OnEable() {
    QXRefBehaviour::_OnEable();
    // Asks for the state each time the building is enabled, not just once. The last argument is 1
    // here, while the kState requests sent by the timers leave it at 0.
    Ask(barbecue::kState, 0, 1);
}

// ---- a member's grill place

void BarbecueAllyItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<BarbecueAllyItem> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

// False while no record is set, so a row without data counts as somebody else's.
bool BarbecueAllyItem::IsMine() const {
    return Resp && Resp->get_Userid() == QXUserInfo::GameUserId();
}

// Has to come before the first Init that carries a dish: DishCell builds nothing without a
// template, and the place would then stay without its cell.
void BarbecueAllyItem::SetDependItem(const Ref<engine::GameObject>& cellTemplate) {
    cellTemplate_ = cellTemplate;
}

// Runs for a new row and again for each update of the same member, so it sets both the shown and
// the hidden case of every element instead of relying on what an earlier record left. It does not
// start the timer; the view's next tick does that through OnOffCountDwon.
void BarbecueAllyItem::Init(const BonfirePlace& record, bool isShowPuase) {
    Resp = record;
    auto table = RefData();
    if (!table || !record) return;
    auto& t = *table;
    const bool mine = IsMine();
    const std::string colour = mine ? "[5EF586]" : "[3BCEFF]";
    auto place = t.GetEngineElementSceneObject(kPortrait);
    if (auto portrait = place ? place->GetComponent<PlayerPotoItem>() : Ref<PlayerPotoItem>{}) {
        portrait->Init(record->get_Icon(), record->get_UserName().value_or(""), true, 0, colour,
                       nullptr, 0);
        // The id is copied into the click handler, so the press does not depend on the record
        // still being the one shown here.
        const int32_t user = record->get_Userid();
        portrait->BindClick(Callback<void(Ref<PlayerPotoItem>)>(
            [user](Ref<PlayerPotoItem>) { Utils::OpenPlayerInfoView(user, true); }));
        // The player's own profile is not opened from here: his own portrait takes no press.
        if (auto box = place->GetComponent<widgets::BoxCollider>()) box->set_enabled(!mine);
    } else {
        // Without a portrait component the element is written as a plain label. The name is
        // escaped because it stands between colour tags: a name with square brackets in it could
        // otherwise change how the text is drawn.
        Ext::SetText(t, kPortrait,
                     colour + widgets::EscapeMarkup(record->get_UserName().value_or("")) + "[-]");
    }
    const bool dish = HasDish();
    Ext::SetVisiable(t, kEmpty, !dish);
    Ext::SetVisiable(t, kDish, dish);
    if (dish) {
        // The cell is built with the first dish and reused for later ones. The click handler is
        // set again each time and reads Resp when pressed, so it works on the newest record.
        if (!itemData)
            itemData = barbecue::DishCell(t.GetEngineElementSceneObject(kDish), cellTemplate_,
                                          record->get_ItemResource());
        else
            itemData->SetResponse(record->get_ItemResource());
        if (itemData) {
            Ref<BarbecueAllyItem> self(this);
            itemData->SetClickEvent(ItemData6::OnClick([self](ItemData6*) {
                if (self) self->ClickResponseItem();
            }));
        }
    }
    // State 0 shows the bar and state 1 the finished mark. Another value, or a place without a
    // dish, shows neither.
    Ext::SetVisiable(t, kBar, dish && record->get_State() == 0);
    Ext::SetVisiable(t, kDone, dish && record->get_State() == 1);
    remainingTime = record->get_Countdown();
    maxCountDown = static_cast<float>(record->get_MaxCountdown());
    Ext::SetText(t, kTime, Time(remainingTime));
    // A dish without a full time shows an empty bar.
    Ext::SetSliderValue(t, kBar, Ext::Ratio(remainingTime, record->get_MaxCountdown(), 0.f));
    Ext::SetVisiable(t, kOwn, mine);
    Ext::SetVisiable(t, kOthers, !mine);
    // The pause mark means a dish with time left over a dead fire. With 40 seconds left on the
    // dish it appears when the fire's count-down is 0 and stays hidden when that is 5.
    Ext::SetVisiable(t, kPause, isShowPuase && dish && remainingTime > 0);
}

// The view calls this once a second for each row, so repeated calls with the same value must do no
// harm; the IsInvoking test keeps a running timer from being started again. Switching off leaves
// remainingTime as it is, and switching on later goes on from there. A finished dish stands at -1
// and is not started again.
void BarbecueAllyItem::OnOffCountDwon(bool on) {
    auto table = RefData();
    if (on) {
        if (!IsInvoking(kTick) && remainingTime > 0) InvokeRepeating(kTick, 0.f, 1.f);
        if (table) Ext::SetVisiable(*table, kPause, false);
    } else {
        CancelInvoke(kTick);
        if (table) Ext::SetVisiable(*table, kPause, HasDish() && remainingTime > 0);
    }
}

// Shows the time first and counts down afterwards, so zero is shown for a full second before the
// dish is done. From 2 the calls show 2, 1 and 0, and the fourth one finds -1 and finishes.
void BarbecueAllyItem::TickTime() {
    auto table = RefData();
    if (remainingTime < 0) {
        CancelInvoke(kTick);
        if (table) {
            Ext::SetText(*table, kTime, "");
            Ext::SetVisiable(*table, kBar, false);
            Ext::SetVisiable(*table, kDone, true);
            Ext::SetVisiable(*table, kPause, false);
        }
        // The record is marked done at once, before the server answers, so a press in the meantime
        // already goes to the collect branch of ClickResponseItem.
        if (Resp) Resp->set_State(1);
        Ask(barbecue::kState);
        // The own dish panel listens for this event while it is open and asks for its dish list
        // again.
        if (IsMine()) GameEventManager::Instance().Dispatch(GameEventConst::MY_BARBECUE_DELI);
        return;
    }
    if (table) {
        Ext::SetText(*table, kTime, Time(remainingTime));
        Ext::SetSliderValue(*table, kBar,
                            Ext::Ratio(remainingTime, static_cast<int64_t>(maxCountDown), 0.f));
    }
    // The current time goes back into the shared record. OpenSubPanel passes that same record to
    // the other member's panel, which therefore opens with the time this row shows and not with
    // the one the server sent.
    if (Resp) Resp->set_Countdown(remainingTime);
    --remainingTime;
}

// A press on the dish itself. A finished dish is collected, with its owner's id in the request; an
// unfinished one opens a panel, the own one for the player's dish and the other one for anybody
// else's.
void BarbecueAllyItem::ClickResponseItem() {
    if (!Resp) return;
    if (Resp->get_State() == 1) {
        Ask(barbecue::kCollect, Resp->get_Userid());
        return;
    }
    // The callback runs from a copy, so OnOperation may be replaced while it is being called.
    if (auto f = OnOperation) f(IsMine() ? SubPanelType::Refresh : SubPanelType::Other, *this);
}

// The action button, as opposed to a press on the dish. On somebody else's place it sends a
// request with the owner's id and opens nothing; on the player's own place it opens the own panel.
void BarbecueAllyItem::OnFunction(int32_t code) {
    if (code != kActionCode || !Resp) return;
    if (!IsMine()) {
        Ask(barbecue::kOther, Resp->get_Userid());
        return;
    }
    if (auto f = OnOperation) f(SubPanelType::Create, *this);
}

void BarbecueAllyItem::PayAnimation() {
    if (auto table = RefData()) Ext::StartAnimation(*table, kUpdateAnim, false, true);
}

// ---- rows of the own panel

void BarbecueRelishItem::Init(const BarbecueKind& kind) {
    Rep = kind;
    auto table = RefData();
    if (!table || !kind) return;
    Ext::SetText(*table, kName, kind->get_Name().value_or(""));
    Ext::SetText(*table, kDesc, kind->get_Desc().value_or(""));
}

// Used for a press and also by the panel, which calls it on the first row to choose a seasoning
// without one.
void BarbecueRelishItem::OnSelection() {
    if (auto f = OnClickItem) f(*this);
}

void BarbecueDishesItem::SetDependItem(const Ref<engine::GameObject>& cellTemplate) {
    cellTemplate_ = cellTemplate;
}

// The dish is stored even when the element table is missing, because the tag tests and the trait
// comparison in AnimationDone work on the stored dish and not on the cell.
void BarbecueDishesItem::Init(const DishResource& dish) {
    ResourceResponse = dish;
    auto table = RefData();
    if (!table) return;
    if (!data6) {
        data6 = barbecue::DishCell(table->GetEngineElementSceneObject(kCell), cellTemplate_, dish);
        if (data6)
            data6->SetClickEvent(
                ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
    } else {
        data6->SetResponse(dish);
    }
}

// ---- the own dish panel

std::vector<std::pair<int32_t, GameEventHandler>> MyBarbecueIngredientPanel::Handlers() {
    const auto token = Token();
    return {
        {GameEventConst::MY_BARBECUE_DELI,
         GameEventHandler::Bind<&MyBarbecueIngredientPanel::OnDeli>(this, token)},
        {GameEventConst::CONFIRM_CANCLE_CLOSE,
         GameEventHandler::Bind<&MyBarbecueIngredientPanel::OnCancelClose>(this, token)},
    };
}

// The player's dish has finished, so the list of the chosen seasoning is asked for again. The
// answer arrives as response type 8 and ends in FillDishesList.
OutPtr MyBarbecueIngredientPanel::OnDeli(const InputPtr&) {
    InitCurrent();
    return nullptr;
}

// Gives the main button back after a reroll press that was called off. OnFunction disables it when
// the request is sent, and no new record would come to enable it.
OutPtr MyBarbecueIngredientPanel::OnCancelClose(const InputPtr&) {
    SetMain(false);
    return nullptr;
}

void MyBarbecueIngredientPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto table = RefData()) PlayGroup(*table, kOpen, false, nullptr);
    // OnClose takes the handlers off before it hides the panel, so they are put back each time the
    // panel opens. The flag keeps a second enable from registering them twice.
    if (!registered_) {
        registered_ = true;
        for (auto& [id, h] : Handlers()) GameEventManager::Instance().Register(id, h);
    }
    SetMain(false);
}

void MyBarbecueIngredientPanel::Unregister() {
    // HasInstance is asked first because at shutdown the manager may be gone before the panel. The
    // flag is cleared either way, so a second call, such as a destroy after a close, does nothing.
    if (registered_ && GameEventManager::HasInstance())
        for (auto& [id, h] : Handlers()) GameEventManager::Instance().UnRegister(id, h);
    registered_ = false;
}

void MyBarbecueIngredientPanel::_OnDestroy() {
    // Destroyed with the screen while open: the handlers must not outlive the panel.
    Unregister();
    SupportWindowBackButtonView::_OnDestroy();
}

// Locks the main button while a reroll is under way. It is released by a new dish list, by the end
// of the reroll animation, by a cancel, or by opening the panel again.
void MyBarbecueIngredientPanel::SetMain(bool busy) {
    mainBusy_ = busy;
    if (auto table = RefData())
        Ext::SetButtonState(*table, kMain,
                            busy ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Binds one row to each seasoning and reuses rows from earlier calls. If five rows exist and three
// kinds arrive, rows 0 to 2 are filled again and rows 3 and 4 are hidden but kept for a longer
// list.
void MyBarbecueIngredientPanel::Init(const std::shared_ptr<std::vector<BarbecueKind>>& kinds) {
    auto table = RefData();
    if (!kinds || !table) return;
    auto parent = table->GetEngineElementSceneObject(kRelishes);
    auto tmpl = table->GetEngineElementSceneObject(kRelishTemplate);
    if (!parent || !tmpl) return;
    Ref<MyBarbecueIngredientPanel> self(this);
    for (size_t i = 0; i < kinds->size(); ++i) {
        if (i >= barbecueRelishItems.size()) {
            auto row = SceneObjectExtension::InstantiateChild<BarbecueRelishItem>(parent, tmpl);
            if (!row) return;
            barbecueRelishItems.push_back(row);
        }
        auto& row = barbecueRelishItems[i];
        row->gameObject().SetActive(true);
        row->OnClickItem = [self](BarbecueRelishItem& r) {
            if (self) self->OnClickItem(r);
        };
        row->Init((*kinds)[i]);
    }
    for (size_t i = kinds->size(); i < barbecueRelishItems.size(); ++i)
        if (barbecueRelishItems[i]) barbecueRelishItems[i]->gameObject().SetActive(false);
    Ext::Reposition(*table, kRelishes, true);
    if (kinds->empty()) return;
    // The first seasoning is chosen one frame after the rows are bound.
    StartRoutineWaitEndOfFrame(
        [self] {
            if (self && !self->barbecueRelishItems.empty() && self->barbecueRelishItems[0])
                self->barbecueRelishItems[0]->OnSelection();
        },
        1);
}

// Pressing the chosen seasoning again sends nothing. Where a fresh list is wanted for the same
// seasoning, InitCurrent is called instead.
void MyBarbecueIngredientPanel::OnClickItem(BarbecueRelishItem& row) {
    if (currentSelect.Get() == &row) return;
    currentSelect = Ref<BarbecueRelishItem>(&row);
    if (row.Rep) Ask(barbecue::kDishes, 0, row.Rep->get_Id());
}

// The selection outlives closing the panel, so opening it again reloads the seasoning chosen last.
// Before the first choice there is nothing to ask for and the call does nothing.
void MyBarbecueIngredientPanel::InitCurrent() {
    if (currentSelect && currentSelect->Rep)
        Ask(barbecue::kDishes, 0, currentSelect->Rep->get_Id());
}

// A mark is a single object moved from row to row by changing its parent. An empty row sends it to
// the resting place under kMarkRest. The local position is set to zero afterwards so that it sits
// on its new parent and keeps no offset from the old one.
void MyBarbecueIngredientPanel::PutMark(int32_t mark, const Ref<BarbecueDishesItem>& row) {
    auto table = RefData();
    if (!table) return;
    auto m = table->GetEngineElementSceneObject(mark);
    auto rest = table->GetEngineElementSceneObject(kMarkRest);
    if (!m) return;
    auto parent = row ? Ref<engine::GameObject>(&row->gameObject()) : rest;
    if (!parent) return;
    m->transform().SetParent(Ref<engine::Transform>(&parent->transform()), false);
    m->transform().set_localPosition({0, 0, 0});
}

// Reads the result from where the mark hangs, as it is not stored anywhere else. The Ref is empty
// while the mark rests, because its parent then is no dish row.
Ref<BarbecueDishesItem> MyBarbecueIngredientPanel::ResultRow() const {
    auto self = const_cast<MyBarbecueIngredientPanel*>(this);
    auto table = self->RefData();
    auto m = table ? table->GetEngineElementSceneObject(kResultMark) : nullptr;
    if (!m) return {};
    auto parent = m->transform().parent();
    return parent ? parent->gameObject().GetComponent<BarbecueDishesItem>()
                  : Ref<BarbecueDishesItem>();
}

void MyBarbecueIngredientPanel::StopAnimation() {
    if (aniRoutine.IsRunning()) aniRoutine.Stop();
    aniRoutine = {};
}

// Replaces the whole dish list. A running reroll animation is stopped first, since it walks over
// the same row objects that are about to be given other dishes. A record without a list leaves the
// rows alone and updates only the prices, buttons and texts.
void MyBarbecueIngredientPanel::FillDishesList(const BarbecueRefresh& info) {
    if (!info) return;
    StopAnimation();
    auto table = RefData();
    if (!table) return;
    if (const auto& dishes = info->get_BarbecueResource()) {
        // Both marks are parked before the rows are reused. Otherwise a mark would stay on a row
        // that now shows another dish, or vanish with a row that gets hidden.
        PutMark(kCurrentMark, {});
        PutMark(kResultMark, {});
        auto parent = table->GetEngineElementSceneObject(kDishes);
        auto tmpl = table->GetEngineElementSceneObject(kDishTemplate);
        if (parent && tmpl) {
            for (size_t i = 0; i < dishes->size(); ++i) {
                if (i >= barbecueDishesItems.size()) {
                    auto row =
                        SceneObjectExtension::InstantiateChild<BarbecueDishesItem>(parent, tmpl);
                    if (!row) break;
                    row->SetDependItem(cellTemplate_);
                    barbecueDishesItems.push_back(row);
                }
                auto& row = barbecueDishesItems[i];
                row->gameObject().SetActive(true);
                row->Init((*dishes)[i]);
            }
            for (size_t i = dishes->size(); i < barbecueDishesItems.size(); ++i)
                if (barbecueDishesItems[i]) barbecueDishesItems[i]->gameObject().SetActive(false);
            Ext::Reposition(*table, kDishes, true);
        }
        // Marks are set after the rows are filled, because the tests look at the dish each row now
        // holds. The two ids are tested separately, so both marks can land on the same row.
        for (size_t i = 0; i < dishes->size() && i < barbecueDishesItems.size(); ++i) {
            const auto& row = barbecueDishesItems[i];
            if (row->IsHaveTag(info->get_BarbecueId())) PutMark(kCurrentMark, row);
            if (row->IsHaveSelectTag(info->get_RefreshId())) PutMark(kResultMark, row);
        }
    }
    UpdatePanel1(info);
    UpdatePanel(info);
    SetMain(false);
}

void MyBarbecueIngredientPanel::UpdatePanel1(const BarbecueRefresh& info) {
    auto table = RefData();
    if (!table || !info) return;
    auto& t = *table;
    auto& dict = ConstDict::Instance();
    const int8_t free = info->get_FreeNum();
    Ext::SetText(
        t, kFree,
        free < 1 ? std::string() : dict.Get(kFreeText) + Format(dict.Get(kFreeFormat), free));
    // The set flag tells a missing maximum from a maximum of 0: 3 of 10 is shown as 3/10, and a
    // record without a maximum shows no count at all.
    Ext::SetText(t, kCount,
                 info->__isset.maxRefreshNum
                     ? Format("{0}/{1}", info->get_RefreshNum(), info->get_MaxRefreshNum())
                     : std::string());
    // The cost bars are loaded once, then rebuilt with each record.
    cost1_ = info->get_RefreshConsume();
    cost2_ = info->get_BarbecueConsume();
    Ref<MyBarbecueIngredientPanel> self(this);
    // The load may finish after this method has returned, so its callback cannot use the
    // references ctrl and loading. It gets pointers to members and reaches the fields through
    // self. It also reads the price at that moment: if a second record arrives while the bar is
    // loading, the bar is built with the newer price.
    auto cost = [&](int32_t mount, Ref<ConsumableTemplateContrl>& ctrl, bool& loading,
                    DishResource MyBarbecueIngredientPanel::*res,
                    Ref<ConsumableTemplateContrl> MyBarbecueIngredientPanel::*slot,
                    bool MyBarbecueIngredientPanel::*flag) {
        if (ctrl) {
            if (auto r = this->*res) ctrl->Build(r);
            return;
        }
        if (loading) return;
        auto m = t.GetEngineElementTransform(mount);
        if (!m) return;
        // Set before the load is started, so that a callback that runs at once can clear it again.
        // If the load brings no bar, the flag is cleared and the slot stays empty, and the next
        // record tries once more.
        loading = true;
        Utils::LoadConsumable(m, [self, res, slot, flag](Ref<ConsumableTemplateContrl> c) {
            if (!self) return;
            (*self.Get()).*flag = false;
            (*self.Get()).*slot = c;
            if (c)
                if (auto r = (*self.Get()).*res) c->Build(r);
        });
    };
    cost(kRerollCost, ctrl1, loadingCost1_, &MyBarbecueIngredientPanel::cost1_,
         &MyBarbecueIngredientPanel::ctrl1, &MyBarbecueIngredientPanel::loadingCost1_);
    cost(kGrillCost, ctrl2, loadingCost2_, &MyBarbecueIngredientPanel::cost2_,
         &MyBarbecueIngredientPanel::ctrl2, &MyBarbecueIngredientPanel::loadingCost2_);
}

// Switches between the view with a dish on the grill and the one without. The grill button is
// enabled only when a reroll result is there to be grilled.
void MyBarbecueIngredientPanel::UpdatePanel(const BarbecueRefresh& info) {
    auto table = RefData();
    if (!table || !info) return;
    auto& t = *table;
    const bool current = info->get_BarbecueId() > 0;
    const bool result = info->get_RefreshId() >= 1;
    Ext::SetVisiable(t, kHasDish, current);
    Ext::SetVisiable(t, kNoDish, !current);
    Ext::SetButtonState(t, current ? kHasDish : kNoDish,
                        result ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    auto& dict = ConstDict::Instance();
    // The text ids come in pairs in opposite order: with a result the hint uses kHintText + 1 and
    // the button kMainText + 0, and without one it is kHintText + 0 and kMainText + 1.
    Ext::SetText(t, kHint, dict.Get(kHintText + (info->get_RefreshId() > 0 ? 1 : 0)));
    Ext::SetButtonText(t, kMain, dict.Get(kMainText + (result ? 0 : 1)));
}

// Climbs from the grid, itself included, to the nearest parent with a scroll view. Empty when
// there is none, and Refresh then plays no animation.
Ref<widgets::ScrollView> MyBarbecueIngredientPanel::DishScroll() {
    auto table = RefData();
    auto grid = table ? table->GetEngineElementTransform(kDishes) : Ref<engine::Transform>{};
    for (auto t = grid; t; t = t->parent())
        if (auto scroll = t->gameObject().GetComponent<widgets::ScrollView>()) return scroll;
    return {};
}

// Lists the first row of each line that is out of view, in order, leaving out the last of them.
// With ten rows, four to a line, rows 0, 4 and 8 are tested; if 4 and 8 are hidden, 4 remains, and
// the scroll made for it goes to the end and shows 8 as well. The answer depends on the current
// scroll position.
std::vector<Ref<BarbecueDishesItem>> MyBarbecueIngredientPanel::ScrollStops(
    const std::vector<Ref<BarbecueDishesItem>>& rows, const widgets::ScrollView& scroll) {
    std::vector<Ref<BarbecueDishesItem>> stops;
    auto table = RefData();
    auto grid =
        table ? table->GetEngineElement<widgets::Grid>(kDishes, true) : Ref<widgets::Grid>{};
    auto panel = scroll.panel();
    if (!panel) return stops;
    // Without a line length all the rows count as one line, and only row 0 is tested. With no rows
    // at all perLine becomes 0, and the loop condition keeps i from standing still forever.
    const size_t perLine =
        grid && grid->maxPerLine > 0 ? static_cast<size_t>(grid->maxPerLine) : rows.size();
    for (size_t i = 0; perLine > 0 && i < rows.size(); i += perLine) {
        const auto at = panel->transform().InverseTransformPoint(rows[i]->transform().position());
        if (!panel->IsVisible({at.x, at.y})) stops.push_back(rows[i]);
    }
    // The last line is reached by the scroll before it.
    if (!stops.empty()) stops.pop_back();
    return stops;
}

void MyBarbecueIngredientPanel::ScrollTo(widgets::ScrollView& scroll,
                                         const Ref<BarbecueDishesItem>& row, bool toEnd) {
    if (toEnd) {
        // Past the end, then held to it: the last line shows at the bottom.
        scroll.MoveRelative({0, 1e5f, 0});
        scroll.RestrictWithinBounds(true, false, true);
        return;
    }
    auto panel = scroll.panel();
    if (!panel || !row) return;
    // The row's place is measured in the panel's own space, and the content moves by the distance
    // to the centre of the view: with the centre at -100 and the row at -340 it moves up by 240.
    // The bounds call then takes back what would go beyond the content.
    const auto at = panel->transform().InverseTransformPoint(row->transform().position());
    scroll.MoveRelative({0, panel->finalClipCenter().y - at.y, 0});
    scroll.RestrictWithinBounds(true, false, true);
}

// Plays the reroll: the result mark runs over the visible rows and stops on the dish the server
// has already picked. The animation decides nothing; the result id is fixed before it starts.
void MyBarbecueIngredientPanel::Refresh(const BarbecueRefresh& info) {
    if (!info) return;
    StopAnimation();
    std::vector<Ref<BarbecueDishesItem>> rows;
    // Rows hidden by a shorter list or dropped by an earlier reroll are still in
    // barbecueDishesItems, so only the active ones take part.
    for (const auto& row : barbecueDishesItems)
        if (row && row->gameObject().activeSelf()) rows.push_back(row);
    auto table = RefData();
    auto scroll = DishScroll();
    if (!table || !table->GetEngineElementSceneObject(kDishes) || !scroll) return;
    // The view goes back to the top before the stops are worked out, because ScrollStops tests
    // what is visible at that moment and both laps begin at the top.
    scroll->ResetPosition();
    auto stops = ScrollStops(rows, *scroll);
    Ref<MyBarbecueIngredientPanel> self(this);
    const int32_t result = info->get_RefreshId();
    // The routine goes on after Refresh has returned, when the lambda object itself is gone.
    // Captured values would die with it, so everything is passed as a parameter, by value, and is
    // kept in the routine's own frame.
    aniRoutine = StartRoutine(
        [](Ref<MyBarbecueIngredientPanel> self, std::vector<Ref<BarbecueDishesItem>> rows,
           std::vector<Ref<BarbecueDishesItem>> stops, Ref<widgets::ScrollView> scroll,
           int32_t result, BarbecueRefresh info) -> engine::Routine {
            if (rows.empty()) {
                co_await engine::WaitForSeconds(1.f);
                if (self) self->AnimationDone(rows, info);
                co_return;
            }
            // A row that starts a line the view does not show scrolls it into view first; the
            // first lap spends its own copy of the stops, the second lap the stops themselves.
            auto scrollBefore = [&self, &scroll](std::vector<Ref<BarbecueDishesItem>>& pending,
                                                 const Ref<BarbecueDishesItem>& next) {
                auto it = std::find(pending.begin(), pending.end(), next);
                if (it == pending.end() || !self || !scroll) return;
                // The size is tested before the stop is removed: the last one left scrolls to the
                // very end, so that the final line comes into view too.
                self->ScrollTo(*scroll, next, pending.size() == 1);
                pending.erase(it);
            };
            // First lap: the marker over every row, one a frame.
            auto firstLap = stops;
            for (const auto& row : rows) {
                if (!self) co_return;
                scrollBefore(firstLap, row);
                self->PutMark(kResultMark, row);
                co_await engine::NextFrame();
            }
            for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
            if (!self) co_return;
            if (scroll) scroll->ResetPosition();
            self->PutMark(kResultMark, rows.front());
            // If the first row is the result, the mark is already there and the second lap is left
            // out. Otherwise a result at index 4 is reached ten frames after the jump to the top:
            // one frame of waiting, then three each on rows 1, 2 and 3.
            if (!rows.front()->IsHaveSelectTag(result)) {
                co_await engine::NextFrame();
                // Second lap: from the second row, three frames a row, to the result.
                for (size_t i = 1; i < rows.size(); ++i) {
                    if (!self) co_return;
                    self->PutMark(kResultMark, rows[i]);
                    if (rows[i]->IsHaveSelectTag(result)) break;
                    for (int f = 0; f < 3; ++f) co_await engine::NextFrame();
                    // The scroll for the next row comes at the end of the step, so the line is in
                    // view by the time the mark moves onto it. The test of i + 1 protects the last
                    // row.
                    if (i + 1 < rows.size()) scrollBefore(stops, rows[i + 1]);
                }
            }
            co_await engine::WaitForSeconds(1.f);
            if (self) self->AnimationDone(rows, info);
        }(self, std::move(rows), std::move(stops), scroll, result, info));
}

// Drops the dishes that rank below the result and updates the panel. The trait is the measure:
// with a result of trait 3, rows of trait 1 and 2 shrink away, while rows of trait 3 and above
// stay.
void MyBarbecueIngredientPanel::AnimationDone(const std::vector<Ref<BarbecueDishesItem>>& rows,
                                              const BarbecueRefresh& info) {
    Ref<BarbecueDishesItem> hit;
    for (const auto& row : rows)
        if (row && row->IsHaveSelectTag(info->get_RefreshId())) hit = row;
    // A result among no rows: the list stays and the main button waits for the next list.
    if (!hit || !hit->ResourceResponse) return;
    const int32_t trait = hit->ResourceResponse->get_Trait();
    Ref<MyBarbecueIngredientPanel> self(this);
    for (const auto& row : rows) {
        if (!row || !row->ResourceResponse || row->ResourceResponse->get_Trait() >= trait) continue;
        // The dish shrinks away, then stands hidden at its full size for a later list.
        auto shrink = row->gameObject().GetOrAddComponent<widgets::TweenScale>();
        shrink->from = row->transform().localScale();
        shrink->to = engine::Vector3::zero();
        shrink->duration = kDropTime;
        shrink->delay = 0;
        shrink->method = widgets::TweenMethod::Linear;
        shrink->style = widgets::TweenStyle::Once;
        shrink->PlayForward();
        shrink->ResetToBeginning();
        shrink->SetOnFinished(widgets::EventDelegate([row] {
            if (!row) return;
            row->gameObject().SetActive(false);
            row->transform().set_localScale(engine::Vector3::one());
        }));
    }
    // The grid is laid out again only after the dropped rows have been hidden, so that the rest
    // close the gaps. kDropTime has to stay below this wait, or rows would still be shrinking when
    // the grid is arranged. The main button stays locked until then.
    StartRoutineWaitForSeconds(0.6f, [self] {
        if (!self) return;
        if (auto table = self->RefData()) Ext::Reposition(*table, kDishes, true);
        self->SetMain(false);
    });
    UpdatePanel1(info);
    UpdatePanel(info);
}

// Moves the mark of the current dish to the new row and parks the result mark, since the result
// has been used up. The rows themselves are not filled again.
void MyBarbecueIngredientPanel::UpdatePanelData(const BarbecueRefresh& info) {
    if (!info) return;
    UpdatePanel(info);
    for (const auto& row : barbecueDishesItems)
        if (row && row->IsHaveTag(info->get_BarbecueId())) {
            PutMark(kCurrentMark, row);
            PutMark(kResultMark, {});
            break;
        }
}

// Without a chosen seasoning there is no id to send, so presses are ignored. A reroll locks the
// main button until an answer or a cancel; grilling closes the panel straight after its request.
void MyBarbecueIngredientPanel::OnFunction(int32_t code) {
    if (!currentSelect || !currentSelect->Rep) return;
    const int32_t id = currentSelect->Rep->get_Id();
    switch (code) {
        case kRerollCode:
            Ask(barbecue::kReroll, 0, id);
            SetMain(true);
            break;
        case kGrillCode:
        case kGrillCode2:
            Ask(barbecue::kGrill, 0, id);
            OnClose();
            break;
        default:
            break;
    }
}

void MyBarbecueIngredientPanel::OnClose() {
    // The handlers go first, so that an event during the closing animation does not reach a panel
    // on its way out. Hiding waits for the animation and happens at once when none can be played.
    Unregister();
    Ref<MyBarbecueIngredientPanel> self(this);
    auto hide = [self] {
        if (!self) return;
        self->StopAnimation();
        self->gameObject().SetActive(false);
    };
    auto table = RefData();
    if (!table || !PlayGroup(*table, kClose, true, hide)) hide();
}

// ---- another member's dish

void BarbecueIngredientPanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<BarbecueIngredientPanel> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

void BarbecueIngredientPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) PlayGroup(*table, kOpen, true, nullptr);
}

// Shows a dish that the player can look at but not change. It does not start the timer: the view's
// next tick does so while the fire burns, and over a dead fire the time stands still.
void BarbecueIngredientPanel::Init(SubPanelType type, const BonfirePlace& record) {
    auto table = RefData();
    if (!table || !record) return;
    auto& t = *table;
    // All three bodies are hidden first and only number 2 is shown again, for the type Other. Any
    // other type leaves the panel without a body.
    for (int32_t id : {1, 2, 3}) Ext::SetVisiable(t, id, false);
    const auto& dish = record->get_ItemResource();
    std::string desc;
    if (dish && dish->get_ItemDetail())
        desc = dish->get_ItemDetail()->get_Description().value_or("");
    if (type != SubPanelType::Other) return;
    Ext::SetVisiable(t, 2, true);
    if (!data6)
        data6 = barbecue::DishCell(t.GetEngineElementSceneObject(kCell), cellTemplate_, dish);
    else
        data6->SetResponse(dish);
    Ext::SetText(t, kName, data6 ? data6->ItemName() : std::string());
    remainingTime = record->get_Countdown();
    Ext::SetText(t, kTime, Time(remainingTime));
    Ext::SetText(t, kDesc, desc);
    Ext::SetText(t, kEmptied, "");
}

void BarbecueIngredientPanel::OnOffCountDwon(bool on) {
    if (!on) {
        CancelInvoke(kTick);
        return;
    }
    if (!IsInvoking(kTick) && remainingTime > 0) InvokeRepeating(kTick, 0.f, 1.f);
}

// Only changes the text. Finishing the dish and asking for the new state is left to the member's
// row, which counts the same time on its own.
void BarbecueIngredientPanel::TickTime() {
    if (remainingTime < 0) {
        CancelInvoke(kTick);
        return;
    }
    if (auto table = RefData()) Ext::SetText(*table, kTime, Time(remainingTime));
    --remainingTime;
}

void BarbecueIngredientPanel::Close() {
    Ref<BarbecueIngredientPanel> self(this);
    auto hide = [self] {
        if (self) self->gameObject().SetActive(false);
    };
    auto table = RefData();
    if (!table || !PlayGroup(*table, kClose, true, hide)) hide();
}

// ---- the screen

std::vector<std::pair<int32_t, GameEventHandler>> BarbecueView::Handlers() {
    const auto token = Token();
    return {
        {GameEventConst::JION_ALLY_RESPONSE,
         GameEventHandler::Bind<&BarbecueView::AllyChanged>(this, token)},
        {GameEventConst::LEAVE_ALLY_RESPONSE,
         GameEventHandler::Bind<&BarbecueView::AllyChanged>(this, token)},
    };
}

// The handlers stay on from here to _OnDestroy, also while the screen is hidden. That is why
// AllyChanged first looks whether the screen is active.
void BarbecueView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<BarbecueView> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
    RegisterInvokable(kTick1, [self] {
        if (self) self->TickTime1();
    });
    if (registered_) return;
    registered_ = true;
    for (auto& [id, h] : Handlers()) GameEventManager::Instance().Register(id, h);
}

void BarbecueView::_OnDestroy() {
    // Only this screen's handlers: the city map and the alliance screens follow them too.
    if (registered_ && GameEventManager::HasInstance())
        for (auto& [id, h] : Handlers()) GameEventManager::Instance().UnRegister(id, h);
    registered_ = false;
    QXSceneViewer::_OnDestroy();
}

// When the player joins or leaves an alliance the shown members no longer fit, so everything is
// asked for again instead of patching rows. A hidden screen sends nothing.
OutPtr BarbecueView::AllyChanged(const InputPtr&) {
    if (gameObject().activeInHierarchy()) Ask(barbecue::kAll);
    return nullptr;
}

// Entry point for the answers of the server. Type 0 rebuilds the screen, 1, 7 and 8 go to the own
// panel alone, and 3, 4 and 6 update parts of it and add their log lines. Answers for the own
// panel are dropped when it has not been loaded yet.
void BarbecueView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case 0:
            FillAllyItemData(*r);
            FillLogText(*r);
            // A full record restarts both timers, so the next second is counted from its arrival.
            // Type 3 passes false and lets running timers keep their beat with the new numbers.
            Fire(*r, true);
            break;
        case 1:
            if (myBarbecueIngredientPanel)
                myBarbecueIngredientPanel->Refresh(r->get_BarbecueRefreshInfo());
            break;
        case 3:
            Fire(*r, false);
            AddLogText(*r);
            break;
        case 4:
            UpdateRows(*r, false);
            AddLogText(*r);
            break;
        case 6:
            UpdateRows(*r, true);
            if (r->get_BarbecueRefreshInfo() && myBarbecueIngredientPanel)
                myBarbecueIngredientPanel->UpdatePanelData(r->get_BarbecueRefreshInfo());
            AddLogText(*r);
            break;
        case 7:
            if (myBarbecueIngredientPanel)
                myBarbecueIngredientPanel->Init(r->get_BarbecueTypeInfoList());
            break;
        case 8:
            if (myBarbecueIngredientPanel)
                myBarbecueIngredientPanel->FillDishesList(r->get_BarbecueRefreshInfo());
            break;
        default:
            break;
    }
}

// Rows are destroyed at once and not at the end of the frame, because FillAllyItemData puts new
// ones under the same places right after this.
void BarbecueView::Clear() {
    for (auto& row : items)
        if (row) engine::DestroyImmediate(Ref<engine::Object>(&row->gameObject()));
    items.clear();
}

// The index decides the place: record 0 goes to element 1, record 1 to element 2. A missing record
// leaves its place empty and does not move the later ones up.
void BarbecueView::FillAllyItemData(const Record& r) {
    Clear();
    auto table = RefData();
    const auto& list = r.get_AllyBonfireInfoList();
    if (!table || !list) return;
    auto tmpl = table->GetEngineElementSceneObject(kRowTemplate);
    auto cell = table->GetEngineElementSceneObject(kCellTemplate);
    Ref<BarbecueView> self(this);
    for (size_t i = 0; i < list->size(); ++i) {
        // Places are elements 1 up to the row template; a record without one is skipped.
        const auto place = static_cast<int32_t>(i) + 1;
        if (place >= kRowTemplate) break;
        auto parent = table->GetEngineElementSceneObject(place);
        if (!parent || !tmpl || !(*list)[i]) continue;
        auto row = SceneObjectExtension::InstantiateChild<BarbecueAllyItem>(parent, tmpl);
        if (!row) continue;
        row->gameObject().SetActive(true);
        row->OnOperation = [self](SubPanelType type, BarbecueAllyItem& item) {
            if (self) self->OpenSubPanel(type, item);
        };
        row->SetDependItem(cell);
        // The fire's time is read from the record because Fire runs after this method, so
        // countDwon still holds the old value.
        row->Init((*list)[i], r.get_Countdown() < 1);
        items.push_back(row);
    }
}

// Writes the full log into the existing labels, adds labels where they run out, and hides those
// left over.
void BarbecueView::FillLogText(const Record& r) {
    auto table = RefData();
    const auto& logs = r.get_LogMsgList();
    if (!table || !logs) return;
    auto parent = table->GetEngineElementSceneObject(kLog);
    auto tmpl = table->GetEngineElementSceneObject(kLogTemplate);
    if (!parent || !tmpl) return;
    for (size_t i = 0; i < logs->size(); ++i) {
        if (i >= uILabels.size()) {
            auto label = SceneObjectExtension::InstantiateChild<widgets::Label>(parent, tmpl);
            if (!label) break;
            uILabels.push_back(label);
        }
        uILabels[i]->gameObject().SetActive(true);
        uILabels[i]->set_text((*logs)[i]);
    }
    for (size_t i = logs->size(); i < uILabels.size(); ++i)
        if (uILabels[i]) uILabels[i]->gameObject().SetActive(false);
    Ext::Reposition(*table, kLog, true);
}

// Lines are only queued here; Update creates their labels. A record with many lines is therefore
// spread over several frames.
void BarbecueView::AddLogText(const Record& r) {
    if (const auto& logs = r.get_LogMsgList())
        for (const auto& line : *logs) updateLogs.push_back(line);
}

void BarbecueView::Update() {
    // New log lines, one a frame, newest on top.
    if (updateLogs.empty()) return;
    // Copied, because pop_front destroys the string a reference would point to. The line leaves
    // the queue before the elements are looked up, so one that cannot be shown is dropped and not
    // tried again in each frame.
    const std::string line = updateLogs.front();
    updateLogs.pop_front();
    auto table = RefData();
    if (!table) return;
    auto parent = table->GetEngineElementSceneObject(kLog);
    auto tmpl = table->GetEngineElementSceneObject(kLogTemplate);
    if (!parent || !tmpl) return;
    auto label = SceneObjectExtension::InstantiateChild<widgets::Label>(parent, tmpl);
    if (!label) return;
    label->gameObject().SetActive(true);
    label->set_text(line);
    label->transform().SetSiblingIndex(0);
    uILabels.push_back(label);
    Ext::Reposition(*table, kLog, true);
}

// Takes over the numbers for the burning time and for the wait until wood can be added again. No
// timer is started for a time that is already over; one still running finds the new value and ends
// itself a moment later. The rows' timers hang on the first of the two, so a fire that is out from
// the start leaves the dishes paused.
void BarbecueView::Fire(const Record& r, bool restart) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    countDwon = r.get_Countdown();
    maxCountDwon = static_cast<float>(r.get_MaxCountdown());
    Ext::SetVisiable(t, kFlame, countDwon > 0);
    if (countDwon < 1) {
        Ext::SetSliderValue(t, kBar, 0);
        Ext::SetText(t, kKindleTime, "");
    } else if (restart) {
        CancelInvoke(kTick);
        InvokeRepeating(kTick, 0.f, 1.f);
    } else if (!IsInvoking(kTick)) {
        InvokeRepeating(kTick, 0.f, 1.f);
    }
    Ext::SetVisiable(t, kOut, countDwon < 1);
    addCountDwon = r.get_KindleCountdown();
    if (addCountDwon > 0) {
        if (restart) {
            CancelInvoke(kTick1);
            InvokeRepeating(kTick1, 0.f, 1.f);
        } else if (!IsInvoking(kTick1)) {
            InvokeRepeating(kTick1, 0.f, 1.f);
        }
    } else {
        Ext::SetText(t, kKindleTime, "");
    }
}

// Finds the row by user id and not by position, so a record may carry just the members that
// changed. A member without a row is passed over; new rows come only with a full record.
void BarbecueView::UpdateRows(const Record& r, bool animate) {
    const auto& list = r.get_AllyBonfireInfoList();
    if (!list) return;
    for (const auto& rec : *list) {
        if (!rec) continue;
        for (auto& row : items) {
            if (!row || !row->Resp || row->Resp->get_Userid() != rec->get_Userid()) continue;
            row->Init(rec, countDwon < 1);
            if (animate) row->PayAnimation();
        }
    }
}

// The heart of the screen: a second of fire is also the signal for the dishes. At -1 the timer
// stops, the rows and the other panel are paused, and the new state is asked for. The count goes
// one further down even then, which has no effect, since Fire sets it anew.
void BarbecueView::TickTime() {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    if (countDwon < 0) {
        CancelInvoke(kTick);
        Ext::SetText(t, kFireTime, "");
        Ext::SetVisiable(t, kFlame, false);
        for (auto& row : items)
            if (row) row->OnOffCountDwon(false);
        if (barbecueIngredientPanel) barbecueIngredientPanel->OnOffCountDwon(false);
        Ask(barbecue::kState);
    } else {
        Ext::SetText(t, kFireTime, Time(countDwon));
        Ext::SetSliderValue(t, kBar,
                            Ext::Ratio(countDwon, static_cast<int64_t>(maxCountDwon), 0.f));
        auto& dict = ConstDict::Instance();
        const int32_t red = dict.GetI32DictValue(kBands, 1, 0);
        const int32_t yellow = dict.GetI32DictValue(kBands, 2, 0);
        engine::Color colour(1, 0, 0, 1);
        auto size = psmmc;
        // Both limits belong to the lower band, as the comparisons are strict. With limits of 60
        // and 300, a time of 301 is green, 300 down to 61 yellow, and 60 and below red.
        if (countDwon > yellow) {
            colour = engine::Color(0, 1, 0, 1);
            size = psmmc2;
        } else if (countDwon > red) {
            colour = engine::Color(1, 235.f / 255.f, 4.f / 255.f, 1);
            size = psmmc1;
        }
        Ext::SetColor(t, kColour, colour);
        if (auto flame = t.GetEngineElement<engine::ParticleSystem>(kFlame, true))
            flame->startSize = engine::Random::Range(std::min(size.first, size.second),
                                                     std::max(size.first, size.second));
        // Repeated each second on purpose: a row that was built or given a new dish since the last
        // tick gets its timer started here, and running ones are left alone.
        for (auto& row : items)
            if (row) row->OnOffCountDwon(true);
        if (barbecueIngredientPanel) barbecueIngredientPanel->OnOffCountDwon(true);
    }
    --countDwon;
}

// Keeps the kindle button locked as long as the wait runs. Zero is still shown and still locked;
// the button opens on the tick after that.
void BarbecueView::TickTime1() {
    auto table = RefData();
    if (!table) return;
    if (addCountDwon < 0) {
        CancelInvoke(kTick1);
        Ext::SetText(*table, kKindleTime, "");
        Ext::SetButtonState(*table, kKindle, QXUITriggerState::Normal);
    } else {
        Ext::SetText(*table, kKindleTime, Time(addCountDwon));
        Ext::SetButtonState(*table, kKindle, QXUITriggerState::ShowButDisable);
    }
    --addCountDwon;
}

void BarbecueView::OnFunction(int32_t code) {
    if (code == kKindleCode && QXThriftData()) Ask(barbecue::kKindle);
}

// Create and Refresh lead to the same own panel, and the type goes no further. The other member's
// panel gets the type and the record, since it shows a different dish each time.
void BarbecueView::OpenSubPanel(SubPanelType type, BarbecueAllyItem& row) {
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kPanels) : Ref<engine::Transform>();
    auto cell = table ? table->GetEngineElementSceneObject(kCellTemplate) : nullptr;
    Ref<BarbecueView> self(this);
    if (type == SubPanelType::Create || type == SubPanelType::Refresh) {
        if (myBarbecueIngredientPanel) {
            // The panel is activated first, which runs its opening and puts its handlers back, and
            // then reloads the seasoning it still remembers.
            myBarbecueIngredientPanel->gameObject().SetActive(true);
            myBarbecueIngredientPanel->InitCurrent();
            return;
        }
        // While a load is running, further presses are ignored, so a double press does not create
        // two panels. Both the success and the failure callback clear the flag, which leaves a
        // failed load open to another try.
        if (loadingOwn_ || !mount) return;
        loadingOwn_ = true;
        Utils::LoadComponent<MyBarbecueIngredientPanel>(
            MyBarbecueIngredientPanel::TemplateId, mount,
            [self, cell](const Ref<MyBarbecueIngredientPanel>& panel) {
                if (!self) return;
                self->loadingOwn_ = false;
                self->myBarbecueIngredientPanel = panel;
                panel->SetDependItem(cell);
                // A fresh panel knows no seasonings yet. The answer is response type 7, which
                // fills the rows and chooses the first one, and that in turn asks for its dishes.
                Ask(barbecue::kKinds);
            },
            QXLResType::TemplateUIComponent, {},
            [self] {
                if (self) self->loadingOwn_ = false;
            });
        return;
    }
    // The record is shared, not the row: a full record may destroy the rows while the panel is
    // loading, and the reference would then point at nothing. If another dish is pressed during
    // the load, the panel still opens with the first.
    const BonfirePlace record = row.Resp;
    if (barbecueIngredientPanel) {
        barbecueIngredientPanel->gameObject().SetActive(true);
        FillSubPanelData(type, record);
        return;
    }
    if (loadingOther_ || !mount) return;
    loadingOther_ = true;
    Utils::LoadComponent<BarbecueIngredientPanel>(
        BarbecueIngredientPanel::TemplateId, mount,
        [self, cell, type, record](const Ref<BarbecueIngredientPanel>& panel) {
            if (!self) return;
            self->loadingOther_ = false;
            self->barbecueIngredientPanel = panel;
            panel->SetDependItem(cell);
            self->FillSubPanelData(type, record);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->loadingOther_ = false;
        });
}

void BarbecueView::FillSubPanelData(SubPanelType type, const BonfirePlace& record) {
    // A panel that was hidden again before its data came is not filled; the next press fills it
    // with its own record.
    if (barbecueIngredientPanel && barbecueIngredientPanel->gameObject().activeInHierarchy())
        barbecueIngredientPanel->Init(type, record);
}

// The strings are the names by which components and press methods are found, so renaming a class
// or method here must leave them as they are. The other member's panel answers to OnClose as well,
// although its method is called Close.
void RegisterBarbecue() {
    engine::ComponentTypes::RegisterOnce<BarbecueBuilding>("BarbecueBuilding");
    engine::ComponentTypes::RegisterOnce<BarbecueAllyItem>("BarbecueAllyItem");
    engine::ComponentTypes::RegisterOnce<BarbecueRelishItem>("BarbecueRelishItem");
    engine::ComponentTypes::RegisterOnce<BarbecueDishesItem>("BarbecueDishesItem");
    engine::ComponentTypes::RegisterOnce<MyBarbecueIngredientPanel>("MyBarbecueIngredientPanel");
    engine::ComponentTypes::RegisterOnce<BarbecueIngredientPanel>("BarbecueIngredientPanel");
    engine::ComponentTypes::RegisterOnce<BarbecueView>("BarbecueView");
    QXTriggerDelegate::Register<BarbecueAllyItem>("OnFunction", &BarbecueAllyItem::OnFunction);
    QXTriggerDelegate::Register<BarbecueRelishItem>("OnFunction", &BarbecueRelishItem::OnFunction);
    QXTriggerDelegate::Register<MyBarbecueIngredientPanel>("OnFunction",
                                                           &MyBarbecueIngredientPanel::OnFunction);
    QXTriggerDelegate::Register<MyBarbecueIngredientPanel>("OnClose",
                                                           &MyBarbecueIngredientPanel::OnClose);
    QXTriggerDelegate::Register<BarbecueIngredientPanel>("OnClose",
                                                         &BarbecueIngredientPanel::Close);
    QXTriggerDelegate::Register<BarbecueView>("OnFunction", &BarbecueView::OnFunction);
    QXTriggerDelegate::Register<BarbecueView>("OnClose", &BarbecueView::OnClose);
}

}  // namespace qx::features::city
