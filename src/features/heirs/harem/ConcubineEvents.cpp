/*
 * Lists one concubine's events as sorted cards and opens a screen where a chosen event's
 * conditions are checked and the event can be finished. The rules at the top (order, condition
 * met, event ready) are shared by the cards, the condition rows and the grid's custom sort, so a
 * change there shows up in all of them. A click leads from the card to the list, which loads the
 * event screen, hands it the heart slider and the event record, and hooks its closing. When that
 * screen closes on a finished event after an update, the list fades the card, re-sorts the slots
 * and lets them glide. Much of this runs in delayed or load callbacks, which check again that
 * their objects still exist and mostly read the current record rather than the one they started
 * with.
 */
#include "features/heirs/harem/ConcubineEvents.h"

#include <algorithm>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/harem/ConcubineViews.h"
#include "features/heirs/harem/HaremEntryView.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/BattleRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using ResourceList = std::vector<std::shared_ptr<cmsg::QX8_ResourceResponse>>;
constexpr int32_t kDone = 1;  // an event's state once finished
constexpr int8_t kFavourType = 1;
constexpr int64_t kShortFrom = 99999;
constexpr int32_t kCellText = 8;

// Lives as long as the program, so ListOf can return a reference to it when there is no list.
const ResourceList kNoResources;

// Turns a missing list into an empty one. The reference points into the caller's shared list, so
// use it while that list is still held.
const ResourceList& ListOf(const std::shared_ptr<ResourceList>& l) { return l ? *l : kNoResources; }
}  // namespace

// ---- rules

bool EventBefore(const EventRecord& a, const EventRecord& b) {
    // Empty records go after real ones, and two empty ones compare as equal. std::sort needs this
    // strict ordering, and the grid's custom sort relies on it for slots that hold no card.
    if (!a || !b) return static_cast<bool>(a) && !b;
    // State decides first, then id: state 0 with id 9 comes before state 1 with id 2, so a
    // finished event sinks below those still in state 0.
    if (a->get_State() != b->get_State()) return a->get_State() < b->get_State();
    return a->get_Id() < b->get_Id();
}

void SortEvents(std::vector<EventRecord>& list) {
    std::sort(list.begin(), list.end(), EventBefore);
}

// A condition with a resource list is judged by the holdings alone and its counters are ignored;
// without a holds callback it counts as unmet. Other conditions compare counters: 3 of 5 is unmet,
// 5 of 5 or 6 of 5 is met.
bool ConditionMet(const cmsg::EventAward& award, const HoldsAll& holds) {
    if (award.__isset.resourceList && award.get_ResourceList())
        return holds && holds(*award.get_ResourceList());
    return award.get_Complete() >= award.get_Total();
}

// Tells whether an unfinished event has all its conditions met. A missing award list or an empty
// entry in it means not ready, while a list that is present but has no entries passes, since
// nothing in it fails.
bool EventReady(const cmsg::BelleEvent& event, const HoldsAll& holds) {
    if (event.get_State() == kDone || !event.get_AwardList()) return false;
    for (const auto& a : *event.get_AwardList())
        if (!a || !ConditionMet(*a, holds)) return false;
    return true;
}

// Builds the progress text with its colour codes. An open event at 2 of 5 gives a red 2 and a
// green /5; at 5 of 5 both parts are green. A finished event shows the total on both sides,
// whatever its counter says.
std::string ProgressText(const cmsg::EventAward& award, int32_t eventState) {
    const bool finished = eventState == kDone;
    const bool done = finished || award.get_Complete() >= award.get_Total();
    return std::string(done ? "[00FF00]" : "[FF0000]") +
           std::to_string(finished ? award.get_Total() : award.get_Complete()) + "[-][00FF00]/" +
           std::to_string(award.get_Total()) + "[-]";
}

// Returns the first condition of the favour type, or an empty record if the event has none.
// Callers test the result before using it.
AwardRecord FavourCondition(const cmsg::BelleEvent& event) {
    if (const auto& list = event.get_AwardList())
        for (const auto& a : *list)
            if (a && a->get_Type() == kFavourType) return a;
    return {};
}

// The holdings check that cards hand to EventReady and condition rows call directly, so both judge
// resources in the same way.
bool HoldsResources(const ResourceList& list) {
    return ItemData6::CheckSelfResources(list, nullptr);
}

// ---- favour panel

void ConcubineUpLVPanel::SetHeartElement(const Ref<widgets::Slider>& slider) {
    auto t = RefData();
    // The slider is taken only if the panel has no heart element yet: one already present is kept,
    // and repeated calls change nothing.
    if (t && slider && !t->Exist(kHeart)) t->SetElement(kHeart, slider);
}

void ConcubineUpLVPanel::UpdateData(const BelleRecord& belle, bool isUpdate) {
    auto t = RefData();
    if (!t || !belle) return;
    BindHearts(*this, kHearts, kHeart, _progressList, belle->get_RelationLevel(),
               belle->get_RelationMaxLevel(), 50);
    // Full means the degree has reached the maximum, so 100 of 100 counts. The same flag drives
    // the mark and is passed on to the favour items.
    const bool full = belle->get_FavorDegree() >= belle->get_MaxFavorDegree();
    Ext::SetVisiable(*t, kFullMark, full);
    BindFavourItems(*this, kItems, kItemTemplate, _items, belle, isUpdate, full, {});
}

void ConcubineUpLVPanel::AttributeBubble(const std::vector<std::string>& texts) {
    FloatAttributeBubbles(*this, kBubbles, texts);
}

// ---- event card

void ConcubineEventItem::Init(const EventRecord& event) {
    // Stored before the element check because clicks, state animations, sorting and the award load
    // callback all read the event from here.
    Response = event;
    auto t = RefData();
    if (!t || !event) return;
    Ext::SetText(*t, kName, event->get_Name().value_or(""));
    Ext::SetText(*t, kReward, event->get_RewardDesc().value_or(""));
    Ext::SetTexture(*t, kPicture, event->get_Image(), QXLResType::TextureUIImage);
    Ext::SetVisiable(*t, kFinished, event->get_State() == kDone);
    // Computed once per Init and used for both the ready mark and the picture's shine. A change in
    // the player's holdings shows after the card is bound again.
    ready_ = EventReady(*event, HoldsResources);
    Ext::SetVisiable(*t, kReady, ready_);
    Ext::SetTextureShinny(*t, kPicture, ready_);
    const auto& reward = event->get_RewardDesc();
    // Reward text and the award grid are alternatives: the grid's mount is visible only when the
    // event has no reward text.
    Ext::SetVisiable(*t, kAwardMount, !reward || reward->empty());
    // A card bound again reuses the grid it already has and just fills it with the new event's
    // resources.
    if (resourcePrefabContrl) {
        resourcePrefabContrl->Build(ListOf(event->get_ResourceList()));
        return;
    }
    auto mount = t->GetEngineElementTransform(kAwardMount);
    if (!mount) return;
    Ref<ConcubineEventItem> self(this);
    Utils::LoadAwards(mount, isLoading, [self](Ref<ResourceTemplateContrl> grid) {
        if (!self || !grid) return;
        self->resourcePrefabContrl = grid;
        grid->StyleItemScale(kAwardScale);
        // The card's event as it is now, not as it was when the load began.
        grid->Build(self->Response ? ListOf(self->Response->get_ResourceList()) : kNoResources);
    });
}

void ConcubineEventItem::OnFunction(int32_t code) {
    (void)code;
    // The trigger code plays no part. The card hands itself to the handler set in bindCard, and a
    // card without an event ignores the press.
    if (Response && OnClickItem) InvokeGuarded(OnClickItem, Ref<ConcubineEventItem>(this));
}

// Stops the waiting tween for a finished event and starts it for any other. The list calls this on
// all its cards together, after the entrance and again after a re-sort.
void ConcubineEventItem::StartStateAnimation() {
    auto t = RefData();
    if (!t || !Response) return;
    if (Response->get_State() == kDone)
        Ext::StopAnimation(*t, kWaitTween, true, true);
    else
        Ext::StartAnimation(*t, kWaitTween, false, true);
}

void ConcubineEventItem::StartCardAnimation() {
    if (auto t = RefData()) Ext::StartAnimation(*t, kCardTween, false, true);
}

void ConcubineEventItem::SetItemAlpha(float alpha) {
    if (auto t = RefData()) Ext::SetAlpha(*t, kFade, alpha);
}

// ---- event list

void ConcubineEventListView::SetHeartElement(const Ref<widgets::Slider>& slider) {
    auto t = RefData();
    if (t && slider && !t->Exist(kHeart)) t->SetElement(kHeart, slider);
}

void ConcubineEventListView::Init(const BelleRecord& belle) {
    Resp = belle;
    if (!Resp || !Resp->get_BelleEventList()) return;
    // Sorts in place inside the concubine's own record, so other holders of that record see the
    // new order too.
    SortEvents(*Resp->get_BelleEventList());
    FillItem(*Resp->get_BelleEventList());
}

// Ties a card to an event and replaces its click handler, so a reused card never keeps an old one.
// The handler notes the clicked card first, because OnClickEventItem and later ProcessAnimation
// read _currentItem.
void ConcubineEventListView::bindCard(const Ref<ConcubineEventItem>& card,
                                      const EventRecord& event) {
    Ref<ConcubineEventListView> self(this);
    card->OnClickItem =
        Callback<void(Ref<ConcubineEventItem>)>(Token(), [self](Ref<ConcubineEventItem> c) {
            if (!self) return;
            self->_currentItem = c;
            self->OnClickEventItem();
        });
    card->Init(event);
    if (event) card->gameObject().set_name("event-card-" + std::to_string(event->get_Id()));
}

void ConcubineEventListView::putCard(const Ref<AnimationGlueItem>& slot, const EventRecord& event,
                                     bool entry) {
    // Looks for a card already inside the slot and makes one from the template only if there is
    // none. Reused slots therefore keep their card, and the entrance animation plays just for new
    // cards.
    auto card = slot->gameObject().GetComponentInChildren<ConcubineEventItem>(true);
    if (!card) {
        auto t = RefData();
        if (!t) return;
        card = Ext::Instantiate<ConcubineEventItem>(Ref<engine::Transform>(&slot->transform()),
                                                    t->GetEngineElementSceneObject(kCardTemplate));
        if (!card) return;
        concubineEventItems.push_back(card);
        if (entry) card->StartCardAnimation();
    }
    bindCard(card, event);
}

// Counts down the cards still to appear. With three events the first two calls return early and
// the third starts the state animation on all cards, which keeps them in step.
void ConcubineEventListView::cardShown() {
    if (--dataCount > 0) return;
    for (const auto& c : concubineEventItems)
        if (c) c->StartStateAnimation();
}

void ConcubineEventListView::FillItem(const std::vector<EventRecord>& list) {
    // Must equal the number of slots about to be filled, as cardShown is called once per slot and
    // waits for this to reach zero.
    dataCount = static_cast<int32_t>(list.size());
    Ref<ConcubineEventListView> self(this);
    int32_t index = 0;
    Ext::UpdateListRef<AnimationGlueItem, EventRecord>(
        *this, kGrid, kSlotTemplate, animationGlueItems, list,
        [self, &index](Ref<AnimationGlueItem> slot, const EventRecord& e) {
            if (!self) return;
            if (auto t = self->RefData()) Ext::Reposition(*t, kGrid);
            slot->CalculateDelay(
                index++, std::any(e),
                [self, slot](float delay, Ref<engine::Transform>, const std::any& a) {
                    // The cast must name exactly the type stored in the any above; a different
                    // type would throw.
                    const auto event = std::any_cast<EventRecord>(a);
                    QXTickHelper::Waitfor(
                        [self, slot, event] {
                            if (!self || !slot) return;
                            self->putCard(slot, event, true);
                            self->cardShown();
                        },
                        delay, self.Get());
                });
        });
}

// With isUpdate set this only notes that an animation is due and leaves the cards alone until the
// event screen closes. Without it any pending animation is dropped and the cards are sorted and
// bound again at once.
void ConcubineEventListView::UpdateData(bool isUpdate) {
    _needPlayAnimation = isUpdate;
    if (isUpdate || !Resp || !Resp->get_BelleEventList()) return;
    SortEvents(*Resp->get_BelleEventList());
    Ref<ConcubineEventListView> self(this);
    Ext::UpdateListRef<ConcubineEventItem, EventRecord>(
        *this, kGrid, kCardTemplate, concubineEventItems, *Resp->get_BelleEventList(),
        [self](Ref<ConcubineEventItem> card, const EventRecord& e) {
            if (self) self->bindCard(card, e);
        });
}

void ConcubineEventListView::OnClickEventItem() {
    if (!_currentItem || !_currentItem->Response) return;
    Ref<ConcubineEventListView> self(this);
    // Copied before the load starts, so a click on another card meanwhile can't change which event
    // this screen shows.
    const EventRecord event = _currentItem->Response;
    SceneMgr::Instance().LoadAsync(
        ConcubineEventView::SceneId, SceneMgr::OnLoadedFn([self, event](Ref<IQXSceneViewer> v) {
            auto* screen = v ? dynamic_cast<ConcubineEventView*>(v.Get()) : nullptr;
            if (!screen || !self) return;
            // Closing the event screen is what starts the fade and re-sort, so the player sees the
            // list move once it is in front again.
            screen->OnCloseCallBack = [self] {
                if (self) self->ProcessAnimation();
            };
            if (auto t = self->RefData())
                screen->SetHeartElement(t->ProbeEngineElement<widgets::Slider>(kHeart));
            // The order matters: UpdateData builds the condition rows from Resp, and
            // UpdateLvPanelData then asks those rows whether the event can be finished. The slider
            // is handed over earlier because the favour panel receives it in that last call.
            screen->Resp = event;
            screen->UpdateData();
            screen->UpdateLvPanelData(self->Resp, false);
        }),
        false, false);
}

// Collects the cards of the active slots in slot order, which after a re-sort is the order on the
// grid.
std::vector<Ref<ConcubineEventItem>> ConcubineEventListView::ShownCards() const {
    std::vector<Ref<ConcubineEventItem>> out;
    for (const auto& slot : animationGlueItems)
        if (slot && slot->gameObject().activeSelf())
            if (auto c = slot->gameObject().GetComponentInChildren<ConcubineEventItem>(true))
                out.push_back(c);
    return out;
}

void ConcubineEventListView::ProcessAnimation() {
    auto card = _currentItem;
    // Plays only if the card last opened is now finished, an update was noted and no earlier run
    // is still going.
    const bool play = card && card->Response && card->Response->get_State() == kDone &&
                      _needPlayAnimation && !animating_;
    // Cleared whether or not the animation plays, so one noted update leads to at most one run.
    _needPlayAnimation = false;
    if (!play) return;
    animating_ = true;
    // While the re-sort runs the grid orders its slots by their cards' events.
    if (auto grid = Grid(); grid && grid->sorting != widgets::LayoutSorting::Custom) {
        grid->sorting = widgets::LayoutSorting::Custom;
        grid->onCustomSort = [](const engine::Transform& a, const engine::Transform& b) {
            // The comparison reads the events from the cards inside the slots, so a slot without a
            // card counts as an empty record and goes last.
            auto ca = a.gameObject().GetComponentInChildren<ConcubineEventItem>(true);
            auto cb = b.gameObject().GetComponentInChildren<ConcubineEventItem>(true);
            return EventBefore(ca ? ca->Response : EventRecord{},
                               cb ? cb->Response : EventRecord{});
        };
    }
    // The card fades out over kFadeTime, frame by frame, then takes its sorted place.
    Ref<ConcubineEventListView> self(this);
    // Shared between frames and with the stop condition below; plain locals would be gone by the
    // time the repeated callback runs.
    auto elapsed = std::make_shared<float>(0.f);
    auto done = std::make_shared<bool>(false);
    QXTickHelper::Repeat(
        [self, card, elapsed, done] {
            if (!self || *done) return;
            *elapsed += engine::Time::deltaTime();
            // Halfway through kFadeTime this gives 0.5. The lower bound stops a long frame from
            // producing a negative alpha and makes the end test exact.
            const float alpha = std::max(0.f, 1.f - *elapsed / kFadeTime);
            if (card) card->SetItemAlpha(alpha);
            if (alpha > 0.f) return;
            *done = true;
            // The done flag is set just before this, so the repeat ends and the move to the sorted
            // place happens once.
            self->afterFade(card);
        },
        1, FramePoint::UpdatePass, [done] { return *done; }, this);
}

Ref<widgets::LayoutBase> ConcubineEventListView::Grid() {
    auto t = RefData();
    return t ? t->ProbeEngineElement<widgets::LayoutBase>(kGrid) : Ref<widgets::LayoutBase>{};
}

void ConcubineEventListView::glide() {
    auto grid = Grid();
    if (!grid) return;
    // The grid places its slots at once; each moved slot is put back and springs to its place.
    std::vector<std::pair<Ref<engine::Transform>, engine::Vector3>> was;
    // Positions are taken before Reposition, which overwrites them; without them there would be no
    // starting point for the glide.
    for (auto* slot : grid->GetChildList())
        if (slot) was.emplace_back(Ref<engine::Transform>(slot), slot->localPosition());
    grid->Reposition();
    auto t = RefData();
    // The speed may be configured as a float element on the object; otherwise the default is used.
    const float strength =
        t && t->IsThat<float>(kSpringSpeed) ? t->GetElement<float>(kSpringSpeed) : kDefaultSpring;
    for (const auto& [slot, from] : was) {
        const engine::Vector3 to = slot->localPosition();
        // A slot that kept its place gets no spring. One that went from x 0 to x 200 is put back
        // at 0 and springs to 200.
        if (to.x == from.x && to.y == from.y && to.z == from.z) continue;
        slot->set_localPosition(from);
        widgets::SpringPosition::Begin(slot->gameObject(), to, strength);
    }
}

// Closes a re-sort run. The last glide has to come before the custom sorting is switched off,
// because it repositions the grid under that order. Clearing animating_ at the end allows the next
// run.
void ConcubineEventListView::endSorting() {
    if (auto grid = Grid()) {
        glide();
        grid->sorting = widgets::LayoutSorting::None;
        grid->onCustomSort = nullptr;
    }
    for (const auto& c : concubineEventItems)
        if (c) c->StartStateAnimation();
    animating_ = false;
}

// Say slots A, B, C hold three events and A's has just finished. The grid now gives B, C, A, which
// become siblings 0, 1, 2 and the new slot order. The sorted event list has the same order, so
// binding by position gives each slot the event it already had.
void ConcubineEventListView::afterFade(Ref<ConcubineEventItem> card) {
    // The cards glide to their sorted places first, then the slots are bound in that order: the
    // slots take the grid's order as their own, so each card keeps its event and the grid,
    // sorting by sibling again afterwards, keeps them where they went.
    glide();
    if (auto grid = Grid()) {
        std::vector<Ref<AnimationGlueItem>> ordered;
        int sibling = 0;
        for (auto* slot : grid->GetChildList()) {
            auto glue = slot ? slot->gameObject().GetComponent<AnimationGlueItem>()
                             : Ref<AnimationGlueItem>{};
            // Grid children that are not among the list's own slots are passed over and get no
            // sibling index here.
            if (!glue || std::find(animationGlueItems.begin(), animationGlueItems.end(), glue) ==
                             animationGlueItems.end())
                continue;
            ordered.push_back(glue);
            slot->SetSiblingIndex(sibling++);
        }
        // Slots the grid did not list are kept at the end, so the list still knows them and can
        // reuse them.
        for (const auto& glue : animationGlueItems)
            if (std::find(ordered.begin(), ordered.end(), glue) == ordered.end())
                ordered.push_back(glue);
        animationGlueItems = std::move(ordered);
    }
    // The card was left fully transparent by the fade and must be visible again for its glide.
    if (card) card->SetItemAlpha(1.f);
    if (!Resp || !Resp->get_BelleEventList()) {
        endSorting();
        return;
    }
    SortEvents(*Resp->get_BelleEventList());
    Ref<ConcubineEventListView> self(this);
    Ext::UpdateListRef<AnimationGlueItem, EventRecord>(
        *this, kGrid, kSlotTemplate, animationGlueItems, *Resp->get_BelleEventList(),
        [self](Ref<AnimationGlueItem> slot, const EventRecord& e) {
            // No entrance animation here: the cards are already on screen and are merely bound
            // again.
            if (self) self->putCard(slot, e, false);
        });
    // Leaves the springs some frames before endSorting switches the grid back. Until then
    // animating_ stays set and a second run can't start.
    QXTickHelper::Waitfor(
        [self] {
            if (self) self->endSorting();
        },
        kSettleFrames, FramePoint::EndOfFrame, this);
}

// ---- condition row

void ConcubineEventProgressItem::Init(const AwardRecord& award, int32_t eventState) {
    // Both are stored first because the cost bar's callbacks read them later and must see the
    // row's latest condition and state.
    Resp = award;
    _state = eventState;
    auto t = RefData();
    if (!t || !award) return;
    Ext::SetText(*t, kId, std::to_string(award->get_Id()));
    Ext::SetText(*t, kName, award->get_Name().value_or(""));
    Ext::SetText(*t, kProgress, ProgressText(*award, eventState));
    // A resource condition shows its name, a met mark and a cost bar instead of a counter, so the
    // progress text is emptied.
    if (award->__isset.resourceList && award->get_ResourceList()) {
        Ext::SetText(*t, kProgress, "");
        showHolding();
        // The cost bar is loaded at most once per row. costLoading_ blocks a second request while
        // one is running and is cleared even if no bar arrives, so a later Init can try again.
        if (_ctrl || costLoading_) return;
        auto mount = t->GetEngineElementTransform(kCostMount);
        if (!mount) return;
        costLoading_ = true;
        Ref<ConcubineEventProgressItem> self(this);
        Utils::LoadConsumable(mount, [self](Ref<ConsumableTemplateContrl> bar) {
            if (!self) return;
            self->costLoading_ = false;
            if (!bar) return;
            self->_ctrl = bar;
            bar->StyleItemScale(kCostScale);
            bar->GetConcretenessItem(
                Callback<void(Ref<ItemData6>)>(self->Token(), [self](Ref<ItemData6> cell) {
                    QXTickHelper::Waitfor(
                        [self, cell] {
                            // The state is read when the delay ends, not when the cell arrived.
                            // For a finished event the cell shows the need on both sides in green,
                            // such as 500/500, whatever the player holds now.
                            if (!self || !cell || self->_state != kDone) return;
                            const std::string need =
                                Utils::GetValString(cell->ItemNumReq(), kShortFrom);
                            if (auto ct = cell->RefData())
                                Ext::SetText(*ct, kCellText,
                                             "[00FF00]" + need + "/" + need + "[-]");
                        },
                        kCellDelay, self.Get());
                }));
            if (self->Resp && self->Resp->get_ResourceList())
                bar->Build(self->Resp->get_ResourceList());
            self->showHolding();
        });
        return;
    }
    // Counted conditions show either the met mark or the progress text, never both. A finished
    // event counts as met even if its counter is short.
    const bool done = eventState == kDone || award->get_Complete() >= award->get_Total();
    Ext::SetVisiable(*t, kMet, done);
    Ext::SetVisiable(*t, kProgress, !done);
}

// Names the row after the first resource in the list but judges the whole list. When everything is
// held the mark replaces the cost bar.
void ConcubineEventProgressItem::showHolding() {
    auto t = RefData();
    if (!t || !Resp || !Resp->get_ResourceList()) return;
    const auto& list = *Resp->get_ResourceList();
    Ext::SetText(*t, kName,
                 list.empty() || !list.front() ? std::string("null")
                                               : list.front()->get_Resource().value_or(""));
    const bool met = HoldsResources(list);
    Ext::SetVisiable(*t, kMet, met);
    Ext::SetVisiable(*t, kCostMount, !met);
}

// Uses the visibility of the met mark as the row's state, so Init must have run first. It is more
// than a query: it also shows or hides the progress text and the cost mount to match.
bool ConcubineEventProgressItem::CanFinishState() {
    auto t = RefData();
    if (!t) return false;
    const bool met = Ext::GetVisiable(*t, kMet);
    Ext::SetVisiable(*t, kProgress, !met);
    Ext::SetVisiable(*t, kCostMount, !met);
    return met;
}

// ---- event screen

void ConcubineEventView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto t = RefData()) {
        // Both stay hidden until UpdateLvPanelData has decided which of them the event needs.
        Ext::SetVisiable(*t, kFavourPanel, false);
        Ext::SetVisiable(*t, kFinish, false);
    }
}

void ConcubineEventView::SetHeartElement(const Ref<widgets::Slider>& slider) {
    auto t = RefData();
    if (t && slider && !t->Exist(kHeart)) t->SetElement(kHeart, slider);
}

void ConcubineEventView::Init(const EventRecord& event) {
    Resp = event;
    UpdateData();
}

Ref<ConcubineUpLVPanel> ConcubineEventView::FavourPanel() {
    auto t = RefData();
    return t ? t->ProbeEngineElement<ConcubineUpLVPanel>(kFavourPanel) : Ref<ConcubineUpLVPanel>{};
}

void ConcubineEventView::UpdateData() {
    auto t = RefData();
    if (!t || !Resp) return;
    Ext::SetText(*t, kName, Resp->get_Name().value_or(""));
    // An alternative background chosen earlier wins over the event's own picture and so survives a
    // refresh.
    Ext::SetTexture(*t, kBackground, _backgroundId ? *_backgroundId : Resp->get_Image(),
                    QXLResType::TextureUIImage);
    Ext::SetVisiable(*t, kFinished, Resp->get_State() == kDone);
    Ext::SetText(*t, kReward, Resp->get_RewardDesc().value_or(""));
    Ext::SetText(*t, kDesc, Resp->get_Describe().value_or(""));
    if (const auto& awards = Resp->get_AwardList()) {
        const int32_t state = Resp->get_State();
        Ext::UpdateListRef<ConcubineEventProgressItem, AwardRecord>(
            *this, kRows, kRowTemplate, concubineEventProgressItems, *awards,
            [state](Ref<ConcubineEventProgressItem> row, const AwardRecord& a) {
                // The event's state is copied into each row because a finished event shows its
                // conditions as met.
                row->Init(a, state);
            },
            nullptr, nullptr, true);
    }
    const auto& rewards = Resp->get_ResourceList();
    Ext::SetVisiable(*t, kNoAwards, !rewards || rewards->empty());
    if (resourcePrefabContrl) {
        resourcePrefabContrl->Build(ListOf(rewards));
        return;
    }
    auto mount = t->GetEngineElementTransform(kAwardMount);
    if (!mount) return;
    Ref<ConcubineEventView> self(this);
    Utils::LoadAwards(mount, isLoading, [self](Ref<ResourceTemplateContrl> grid) {
        if (!self || !grid) return;
        self->resourcePrefabContrl = grid;
        grid->StyleItemScale(kAwardScale);
        grid->StylePivot(static_cast<int>(widgets::Pivot::Center));
        // Reads the event again when the load completes, since the screen may have been given
        // another one by then.
        grid->Build(self->Resp ? ListOf(self->Resp->get_ResourceList()) : kNoResources);
    });
}

AwardRecord ConcubineEventView::GetFavorItem() const {
    return Resp ? FavourCondition(*Resp) : AwardRecord{};
}

// Decides between the favour panel and the finish button. It needs the condition rows, so
// UpdateData has to run before it.
void ConcubineEventView::UpdateLvPanelData(const BelleRecord& belle, bool isUpdate) {
    auto t = RefData();
    if (!t || !Resp) return;
    if (auto favour = GetFavorItem()) {
        // At 40 of 100 the panel is shown; at 100 of 100 it is hidden and the finish button can
        // take its place. An event without a favour condition leaves the panel as it was, hidden
        // since _OnAwake.
        Ext::SetVisiable(*t, kFavourPanel, favour->get_Complete() < favour->get_Total());
        if (auto panel = FavourPanel()) {
            panel->SetHeartElement(t->ProbeEngineElement<widgets::Slider>(kHeart));
            panel->UpdateData(belle, isUpdate);
        }
    }
    const bool finishShown = !Ext::GetVisiable(*t, kFavourPanel) && Resp->get_State() != kDone;
    Ext::SetVisiable(*t, kFinish, finishShown);
    // Reset first, so a press counts as not ready unless the check below passes in this same call.
    finishReady = false;
    if (finishShown) {
        bool all = true;
        // Inactive rows are leftovers from a longer list and are not asked. The first unmet
        // condition settles the answer.
        for (const auto& row : concubineEventProgressItems)
            if (row && row->gameObject().activeSelf() && !row->CanFinishState()) {
                all = false;
                break;
            }
        // Greyed but pressable: a press before every condition is met says why.
        Ext::SetButtonState(*t, kFinish,
                            all ? QXUITriggerState::Normal : QXUITriggerState::GrayButEnable);
        finishReady = all;
    }
    // The level-up dialog once, as the breach turns on: not again at every later refresh.
    if (breachFor_ != Resp) {
        breachFor_ = Resp;
        breachSeen_ = false;
    }
    // Opened with the breach off, a refresh that turns it on shows the dialog; the next refresh
    // finds breachSeen_ set and stays quiet. If the breach goes off in between, it can be
    // announced again.
    const bool breach = Resp->get_BreachState();
    if (isUpdate && breach && !breachSeen_ && belle)
        DialogMgr::Instance().ConcubineUpLvDialog(belle);
    // A breach already set when the screen opened was not raised by this visit.
    breachSeen_ = breach;
}

void ConcubineEventView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // A response without attribute changes has nothing to float, so the panel is left alone.
    if (!r || !r->get_AttrUpdateList()) return;
    if (auto panel = FavourPanel()) panel->AttributeBubble(*r->get_AttrUpdateList());
}

void ConcubineEventView::OnFunction(int32_t code) {
    (void)code;
    if (!Resp) return;
    // The button can be pressed while greyed, so this flag, not the button's look, decides between
    // the hint and the request.
    if (!finishReady) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kNotReadyHint), 0, 0, true, 2, 0);
        return;
    }
    RequestFactory::SendQX8_FamilyRequest(kFinishKind, Resp->get_Belle_id(), Resp->get_Id());
}

void ConcubineEventView::OnChangeBackground() {
    auto t = RefData();
    if (!t || !t->IsThat<int32_t>(kAltBackground)) return;
    // Remembered so that UpdateData keeps using this background on later refreshes.
    _backgroundId = t->GetElement<int32_t>(kAltBackground);
    Ext::SetTexture(*t, kBackground, *_backgroundId, QXLResType::TextureUIImage);
}

void ConcubineEventView::OnChangeBackground1() {
    auto t = RefData();
    if (t && Resp) Ext::SetTexture(*t, kBackground, Resp->get_Image(), QXLResType::TextureUIImage);
}

void ConcubineEventView::OnBack() {
    // Taken out and cleared before the base class closes the screen: the call below then no longer
    // depends on the screen's own field, and a second OnBack can't run it again.
    auto callback = std::move(OnCloseCallBack);
    OnCloseCallBack = nullptr;
    QXSceneViewer::OnBack();
    if (callback) callback();
}

// Makes the components and their trigger handlers known by name. The strings are separate from the
// C++ names, so renaming a method does not change the name it is registered under.
void RegisterConcubineEvents() {
    engine::ComponentTypes::RegisterOnce<ConcubineUpLVPanel>("ConcubineUpLVPanel");
    engine::ComponentTypes::RegisterOnce<ConcubineEventItem>("ConcubineEventItem");
    engine::ComponentTypes::RegisterOnce<ConcubineEventListView>("ConcubineEventListView");
    engine::ComponentTypes::RegisterOnce<ConcubineEventProgressItem>("ConcubineEventProgressItem");
    engine::ComponentTypes::RegisterOnce<ConcubineEventView>("ConcubineEventView");
    QXTriggerDelegate::Register<ConcubineEventItem>("OnFunction", &ConcubineEventItem::OnFunction);
    QXTriggerDelegate::Register<ConcubineEventItem>("StartCardAnimation",
                                                    &ConcubineEventItem::StartCardAnimation);
    QXTriggerDelegate::Register<ConcubineEventListView>("OnClose",
                                                        &ConcubineEventListView::OnClose);
    QXTriggerDelegate::Register<ConcubineEventView>("OnFunction", &ConcubineEventView::OnFunction);
    QXTriggerDelegate::Register<ConcubineEventView>("OnClose", &ConcubineEventView::OnClose);
    QXTriggerDelegate::Register<ConcubineEventView>("OnChangeBackground",
                                                    &ConcubineEventView::OnChangeBackground);
    QXTriggerDelegate::Register<ConcubineEventView>("OnChangeBackground1",
                                                    &ConcubineEventView::OnChangeBackground1);
}

// The base class handles the background first; then a tap on it is kept from closing the list. The
// event screen below does the same.
void ConcubineEventListView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

void ConcubineEventView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

}  // namespace qx::features::heirs
