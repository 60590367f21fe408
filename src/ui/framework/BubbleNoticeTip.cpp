/*
 * Runs a queue of warnings through two labels that take turns as the shown line. The queue doubles
 * as the busy state: a warning stays at its head until the open or roll animation that brings it
 * in has ended, so a non-empty queue means a step is running that will pick up later arrivals. An
 * event enters through Handler and OnNoticeBubble, which either queues it, opens the bubble, or
 * breaks into a closing one. From there Roll calls itself with the labels swapped until the queue
 * is empty, then starts the close animation.
 */
#include "ui/framework/BubbleNoticeTip.h"

#include <string>

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "network/GameEventConst.h"
#include "ui/framework/TipDialogSupport.h"
#include "widgets/EventDelegate.h"

namespace qx {

using engine::Ref;
using widgets::Label;

namespace {

int32_t HeightOf(Label& label) {
    // Layout is lazy: the text query lays the label out, so its height follows the text.
    (void)label.processedText();
    return label.height();
}

// The two groups are reused for each bubble, so they are rewound first, and the finish callback is
// in place before the group starts.
void StartGroup(const Ref<nTweenGroup>& group, std::function<void()> onFinish) {
    group->ResetToBegin();
    group->SetFinish(std::move(onFinish));
    group->OnStart(false, 1);
}

}  // namespace

// Called once to register and once to unregister. Both calls build the same token and pointer from
// this bubble, so the second handler can stand for the first. The lambda holds a plain pointer, so
// the handler must be unregistered before the bubble goes.
GameEventHandler BubbleNoticeTip::Handler() {
    auto* self = this;
    return GameEventHandler(
        Token(),
        [self](const InputPtr& in) -> OutPtr {
            std::shared_ptr<Warning> warning;
            if (in && !in->param.empty()) {
                // any_cast matches the exact stored type only, so a warning sent as a plain record
                // pointer needs the second cast. Any other payload leaves the warning null, which
                // OnNoticeBubble ignores.
                if (const auto* w = std::any_cast<std::shared_ptr<Warning>>(&in->param[0]))
                    warning = *w;
                else if (const auto* r =
                             std::any_cast<std::shared_ptr<thrift::Record>>(&in->param[0]))
                    warning = std::dynamic_pointer_cast<Warning>(*r);
            }
            self->OnNoticeBubble(std::move(warning));
            return nullptr;
        },
        static_cast<const void*>(self));
}

void BubbleNoticeTip::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (auto table = RefData()) {
        bubbleAnimationOpen = table->GetEngineElement<nTweenGroup>(kOpen, false);
        bubbleAnimationClose = table->GetEngineElement<nTweenGroup>(kClose, false);
        bubbleContent1 = table->GetEngineElement<Label>(kLine1, false);
        bubbleContent2 = table->GetEngineElement<Label>(kLine2, false);
        bubbleBackGround = table->GetEngineElement<widgets::Sprite>(kBubble, false);
    }
    // Measured from the template's own text before a warning replaces it; BubbleHeightFor uses
    // this as the height of one line.
    if (bubbleContent1) lineHeight = HeightOf(*bubbleContent1);
    if (bubbleBackGround) spriteHeight = bubbleBackGround->height();
    for (const auto& line : {bubbleContent1, bubbleContent2})
        if (line) line->transform().set_localPosition(bubbleLabelPos1);
    // Registered last, so an event finds the labels, heights and positions already set.
    GameEventManager::Instance().Register(GameEventConst::NOTICE_BUBBLE, Handler());
}

void BubbleNoticeTip::_OnDestroy() {
    // Only this bubble's handler: another bubble may still be listening.
    GameEventManager::Instance().UnRegister(GameEventConst::NOTICE_BUBBLE, Handler());
    QXRefBehaviour::_OnDestroy();
}

int32_t BubbleNoticeTip::BubbleHeightFor(const Label& line) const {
    const int32_t lines = lineHeight == 0 ? 0 : HeightOf(const_cast<Label&>(line)) / lineHeight;
    return spriteHeight + lines * kExtraLineHeight - kExtraLineHeight;
}

// Needs a non-empty queue. The text is set before the bubble is sized, because the height is taken
// from the label's new layout.
void BubbleNoticeTip::ShowHead(Label& line) {
    const auto& head = bubbleList.front();
    line.set_text(head ? head->get_WarningContent().value_or(std::string()) : std::string());
    if (bubbleBackGround) bubbleBackGround->set_height(BubbleHeightFor(line));
}

bool BubbleNoticeTip::StandsAt(const Ref<Label>& line, engine::Vector3 at) const {
    return line && tips::SamePosition(line->transform().localPosition(), at);
}

void BubbleNoticeTip::OnNoticeBubble(std::shared_ptr<Warning> warning) {
    if (!warning) return;
    // An animation is under way and will reach this warning in turn; starting another here would
    // move the same labels twice.
    if (!bubbleList.empty()) {
        bubbleList.push_back(std::move(warning));
        return;
    }
    if (colseingBubble) {
        colseingBubble = false;
        if (bubbleAnimationClose) {
            bubbleAnimationClose->Pause();
            bubbleAnimationClose->Clear();
        }
        bubbleList.push_back(std::move(warning));
        // The new text rolls in over the line the closing bubble still shows.
        if (StandsAt(bubbleContent1, bubbleLabelPos2))
            Roll(bubbleContent1, bubbleContent2);
        else
            Roll(bubbleContent2, bubbleContent1);
        return;
    }
    bubbleList.push_back(std::move(warning));
    StartBubbleAnimation();
}

void BubbleNoticeTip::StartBubbleAnimation() {
    if (!bubbleAnimationOpen || !bubbleContent1 || bubbleList.empty()) return;
    ShowHead(*bubbleContent1);
    Ref<BubbleNoticeTip> self(this);
    StartGroup(bubbleAnimationOpen, [self] {
        if (!self || self->bubbleList.empty()) return;
        self->bubbleList.pop_front();
        self->Roll(self->bubbleContent1, self->bubbleContent2);
    });
}

void BubbleNoticeTip::Roll(Ref<Label> first, Ref<Label> second) {
    if (bubbleList.empty()) {
        if (bubbleAnimationClose) {
            Ref<BubbleNoticeTip> self(this);
            StartGroup(bubbleAnimationClose, [self] {
                if (!self) return;
                for (const auto& line : {self->bubbleContent1, self->bubbleContent2})
                    if (line) line->set_text(std::string());
                self->colseingBubble = false;
            });
        }
        // Lets OnNoticeBubble tell a closing bubble, whose text still shows, from one at rest;
        // both have an empty queue.
        colseingBubble = true;
        return;
    }
    StartRoutineWaitForSeconds(wSeconds, [this, first, second] {
        if (bubbleList.empty() || !first || !second) return;
        ShowHead(*second);
        second->transform().set_localPosition(bubbleLabelPos2_1);
        tips::MoveLocal(second->gameObject(), bubbleLabelPos2, kRollTime);
        Ref<BubbleNoticeTip> self(this);
        tips::MoveLocal(first->gameObject(), bubbleLabelPos2_2, kRollTime, [self, first, second] {
            if (!self || !first) return;
            // The line that left goes below the bubble, ready to be the entering one in the next
            // roll.
            first->transform().set_localPosition(self->bubbleLabelPos2_1);
            if (self->bubbleList.empty()) return;
            self->bubbleList.pop_front();
            self->Roll(second, first);
        });
    });
}

void BubbleNoticeTip::BubbleAnimationMessage() {
    if (bubbleContent1) tips::MoveLocal(bubbleContent1->gameObject(), bubbleLabelPos2, 0.3f);
}

// Sends both lines back to the parked position. A line waiting below or gone out at the top is
// blanked first, so its old text does not slide across the bubble on the way.
void BubbleNoticeTip::BubbleAnimationMessage1() {
    for (const auto& line : {bubbleContent1, bubbleContent2}) {
        if (!line) continue;
        if (StandsAt(line, bubbleLabelPos2_1) || StandsAt(line, bubbleLabelPos2_2))
            line->set_text(std::string());
        if (!StandsAt(line, bubbleLabelPos1))
            tips::MoveLocal(line->gameObject(), bubbleLabelPos1, 0.2f);
    }
}

// Only positions and the wait are visited; the queue, measured heights and closing flag are built
// at run time.
void BubbleNoticeTip::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("bubbleLabelPos1", bubbleLabelPos1);
    v.Field("bubbleLabelPos2", bubbleLabelPos2);
    v.Field("bubbleLabelPos2_1", bubbleLabelPos2_1);
    v.Field("bubbleLabelPos2_2", bubbleLabelPos2_2);
    v.Field("wSeconds", wSeconds);
}

// The templates call these methods by the strings, so renaming a method must leave its string
// unchanged.
void RegisterBubbleNoticeComponents() {
    engine::ComponentTypes::Register<BubbleNoticeTip>("BubbleNoticeTip");
    widgets::EventDelegate::Register<BubbleNoticeTip>("BubbleAnimationMessage",
                                                      &BubbleNoticeTip::BubbleAnimationMessage);
    widgets::EventDelegate::Register<BubbleNoticeTip>("BubbleAnimationMessage1",
                                                      &BubbleNoticeTip::BubbleAnimationMessage1);
}

}  // namespace qx
