#pragma once
// A two-line ticker in a speech bubble: warning texts that reach it through the bubble event
// queue up and roll through the bubble, the next sliding up from below while the shown one leaves
// at the top; after the last one the bubble closes.
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/WarningResponse.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {

class BubbleNoticeTip : public QXRefBehaviour {
  public:
    using Warning = com::tolvo::messages::WarningResponse;

    static constexpr int kOpen = 1;
    static constexpr int kClose = 2;
    static constexpr int kLine1 = 3;
    static constexpr int kLine2 = 4;
    static constexpr int kBubble = 5;
    // Each text line beyond the first adds this to the bubble.
    static constexpr int kExtraLineHeight = 20;
    static constexpr float kRollTime = 0.5f;

    // The head is the text shown or about to be.
    std::deque<std::shared_ptr<Warning>> bubbleList;
    engine::Ref<nTweenGroup> bubbleAnimationOpen;
    engine::Ref<nTweenGroup> bubbleAnimationClose;
    engine::Ref<widgets::Label> bubbleContent1;
    engine::Ref<widgets::Label> bubbleContent2;
    engine::Ref<widgets::Sprite> bubbleBackGround;
    int32_t lineHeight = 0;
    int32_t spriteHeight = 0;
    // Parked, shown, entering from below, leaving at the top.
    engine::Vector3 bubbleLabelPos1{-300, -12, 0};
    engine::Vector3 bubbleLabelPos2{13, -12, 0};
    engine::Vector3 bubbleLabelPos2_1{13, -45, 0};
    engine::Vector3 bubbleLabelPos2_2{13, 25, 0};
    bool colseingBubble = false;
    float wSeconds = 0.25f;

    void StartBubbleAnimation();
    // Called by name from the template's animations.
    void BubbleAnimationMessage();
    void BubbleAnimationMessage1();
    // The bubble event's handler: parameter 0 is the warning.
    void OnNoticeBubble(std::shared_ptr<Warning> warning);

    // The bubble's height for a line of the label's present height.
    int32_t BubbleHeightFor(const widgets::Label& line) const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    GameEventHandler Handler();
    void Roll(engine::Ref<widgets::Label> first, engine::Ref<widgets::Label> second);
    void ShowHead(widgets::Label& line);
    bool StandsAt(const engine::Ref<widgets::Label>& line, engine::Vector3 at) const;
};

void RegisterBubbleNoticeComponents();

}  // namespace qx
