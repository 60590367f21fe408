/*
 * Shows the children as a sorted list of cards and turns a press on a card into a configured goto
 * command. Slots and cards are separate: the list has a slot per child, and the card is put into
 * it afterwards, on the first showing with a delay. A power change reaches the card, then the list
 * through OnAttributeChange, which merely sets isNeedSort_; the new order is applied when the list
 * next comes to the foreground. The attribute summary is a second screen, filled from a reply that
 * is requested once it has loaded.
 */
#include "features/heirs/children/ChildListView.h"

#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildView.h"
#include "features/heirs/children/ChildrenManger.h"
#include "framework/QXTickHelper.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. With "a{0}b{0}" and "12", the first hit at 1 gives "a12b{0}", the search goes on
// from 3 and finds the next at 4. The pattern must not be empty, as that would match at every
// position.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
}  // namespace

// ---- card

void ChildCardItem::Init(const ChildRecord& child) {
    // Stored ahead of the early returns because the load callback binds whatever Resp holds by
    // then: if Init runs for a second child during the load, the second one is bound.
    Resp = child;
    auto table = RefData();
    if (!table || !child) return;
    // Element -1 is the card's own trigger: the one on its object.
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->SetGuid(child->get_General_id() + kGuideBase);
    gameObject().set_name("child-card-" + std::to_string(child->get_General_id()));
    showPower(child->get_General_fighting_capacity_long());
    if (card_) {
        bind();
        return;
    }
    // One load is enough for repeated calls. A failed load clears the flag and leaves card_ empty,
    // so the next Init tries again.
    if (isLoading_) return;
    isLoading_ = true;
    PlaceChildCard(*table, kCardMount, *this, [this](Ref<QXGeneralCard> card) {
        isLoading_ = false;
        if (!card) return;
        card_ = card;
        if (Resp) bind();
    });
}

// Needs both card_ and Resp. It runs again when the card is reused for another child, hence the
// UnRegister before the new general is set.
void ChildCardItem::bind() {
    card_->UnRegister();
    card_->SetGeneral(Resp, true);
    card_->SetOnAttributeChange(
        [self = Ref<ChildCardItem>(this)](int32_t a, AttributeValueType, const AttributeValue& v) {
            // Other attributes are ignored, since the list's order is marked stale for power
            // alone. The card updates its own number at once and leaves the sorting to its owner.
            if (!self || a != ChildLeftPanel::kPowerAttribute) return;
            self->showPower(AttributeNumber(v));
            if (self->OnAttributeChange) InvokeGuarded(self->OnAttributeChange);
        });
}

void ChildCardItem::showPower(int64_t power) {
    if (auto table = RefData()) Ext::SetText(*table, kPower, std::to_string(power));
}

void ChildCardItem::OnFunction(int32_t code) {
    (void)code;
    if (!Resp) return;
    // The child's id takes the place of {0} in the configured command, so a child with id 12 gets
    // a command with 12 in it. The trigger's code plays no part.
    const std::string cmd = ReplaceAll(ConstDict::Instance().Get(kGotoText), "{0}",
                                       std::to_string(Resp->get_General_id()));
    GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

void ChildCardItem::StartCardAnimation() {
    if (auto table = RefData()) Ext::StartAnimation(*table, kEntryTween, false, true);
}

void ChildCardItem::_OnDestroy() {
    // Unregistered before the base teardown, so the general card does not keep reporting changes
    // to an item that is going away.
    if (card_) card_->UnRegister();
    QXRefBehaviour::_OnDestroy();
}

// ---- list

Ref<ChildCardItem> ChildListView::CardOf(const Ref<AnimationGlueItem>& slot) {
    // An empty result also stands for a slot whose card has not been put in yet, as happens during
    // the first showing's delays. Callers must test it.
    return slot ? slot->gameObject().GetComponentInChildren<ChildCardItem>(true)
                : Ref<ChildCardItem>{};
}

void ChildListView::_OnForceground(bool topViewerIsfullScreen) {
    QXSceneViewerNoneResponse::_OnForceground(topViewerIsfullScreen);
    // After the first showing, coming back costs nothing unless a power change has marked the
    // order stale. Cards therefore do not swap places while the player is looking at the list.
    if (isInit_ && !isNeedSort_) return;
    auto children = GeneralMgr::Instance().GetGenerals(kChildType);
    SortChildren(children);
    if (!isInit_) {
        isInit_ = true;
        firstBind(children);
    } else {
        rebind(children, true);
    }
    isNeedSort_ = false;
}

Ref<ChildCardItem> ChildListView::putCard(const Ref<AnimationGlueItem>& slot,
                                          const ChildRecord& child, bool animate) {
    auto card = CardOf(slot);
    // A slot keeps its card for good and later calls just give it another child. The entry
    // animation is thus limited to new cards, and to callers that ask for it.
    if (!card) {
        auto table = RefData();
        if (!table) return {};
        card = Ext::Instantiate<ChildCardItem>(Ref<engine::Transform>(&slot->transform()),
                                               table->GetEngineElementSceneObject(kCardTemplate));
        if (!card) return {};
        childCardItems.push_back(card);
        if (animate) card->StartCardAnimation();
    }
    Ref<ChildListView> self(this);
    // Set before Init, so that a change reported while the child is being bound still marks the
    // list for sorting.
    card->OnAttributeChange = Callback<void()>(Token(), [self] {
        if (self) self->isNeedSort_ = true;
    });
    card->Init(child);
    return card;
}

void ChildListView::firstBind(const std::vector<ChildRecord>& children) {
    Ref<ChildListView> self(this);
    int32_t index = 0;
    Ext::UpdateListRef<AnimationGlueItem, ChildRecord>(
        *this, kList, kSlotTemplate, animationGlueItems, children,
        [self, &index](Ref<AnimationGlueItem> slot, const ChildRecord& child) {
            if (!self) return;
            if (auto table = self->RefData()) Ext::Reposition(*table, kList);
            // The slot works out its delay from its place in the list and hands the child back
            // through std::any, so the cards can enter one after another.
            slot->CalculateDelay(
                index++, std::any(child),
                [self, slot](float delay, Ref<engine::Transform>, const std::any& data) {
                    // The cast must name exactly the type that was wrapped above; any other type
                    // throws std::bad_any_cast.
                    const auto c = std::any_cast<ChildRecord>(data);
                    QXTickHelper::Waitfor(
                        [self, slot, c] {
                            // The slot or the view may be gone when the delay ends, so both are
                            // tested again.
                            if (self && slot) self->putCard(slot, c, true);
                        },
                        delay, self.Get());
                });
        });
}

// Gives the slots their children in the new order, without entry animations. With createMissing a
// slot that has no card gets one; without it such a slot is left alone.
void ChildListView::rebind(const std::vector<ChildRecord>& children, bool createMissing) {
    Ref<ChildListView> self(this);
    Ext::UpdateListRef<AnimationGlueItem, ChildRecord>(
        *this, kList, kSlotTemplate, animationGlueItems, children,
        [self, createMissing](Ref<AnimationGlueItem> slot, const ChildRecord& child) {
            if (!self) return;
            if (createMissing || CardOf(slot)) self->putCard(slot, child, false);
        },
        [self, children] {
            // Repeats the pass after kRebindDelay while there are fewer slots than children. With
            // 12 children and 8 slots another pass is scheduled; at 12 slots the chain ends. The
            // children are captured by value, so the repeats use the same order.
            if (!self || self->animationGlueItems.size() >= children.size()) return;
            QXTickHelper::Waitfor(
                [self, children] {
                    if (self) self->rebind(children, false);
                },
                kRebindDelay, self.Get());
        });
}

void ChildListView::OnFunction(int32_t code) {
    if (code != kSummaryCode) return;
    SceneMgr::Instance().LoadAsync(
        ChildrenAttributeView::SceneId, SceneMgr::OnLoadedFn([](Ref<IQXSceneViewer> v) {
            // Sent from the load callback and not beforehand, so the summary screen exists by the
            // time the reply comes.
            if (v) RequestFactory::SendQX8_FamilyRequest(ChildrenAttributeView::kSummaryKind, 0, 0);
        }),
        false, false);
}

// ---- attribute summary

void ChildrenAttributeView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // A reply of another kind, or one without a text list, leaves the labels as they are.
    if (!r || r->get_RespType() != kSummaryKind || !r->get_AttrUpdateList()) return;
    Ext::UpdateListRef<widgets::Label, std::string>(
        *this, kList, kLabelTemplate, labels, *r->get_AttrUpdateList(),
        [](Ref<widgets::Label> label, const std::string& text) { label->set_text(text); }, nullptr,
        nullptr, true);
}

// The card has no OnClose and the summary no OnFunction, so each is registered with just the
// triggers it answers.
void RegisterChildList() {
    engine::ComponentTypes::RegisterOnce<ChildListView>("ChildListView");
    engine::ComponentTypes::RegisterOnce<ChildCardItem>("ChildCardItem");
    engine::ComponentTypes::RegisterOnce<ChildrenAttributeView>("ChildrenAttributeView");
    QXTriggerDelegate::Register<ChildListView>("OnFunction", &ChildListView::OnFunction);
    QXTriggerDelegate::Register<ChildCardItem>("OnFunction", &ChildCardItem::OnFunction);
    QXTriggerDelegate::Register<ChildListView>("OnClose", &ChildListView::OnClose);
    QXTriggerDelegate::Register<ChildrenAttributeView>("OnClose", &ChildrenAttributeView::OnClose);
}

}  // namespace qx::features::heirs
