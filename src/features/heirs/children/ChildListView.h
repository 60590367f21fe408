#pragma once
// The player's children (screen 60911): one card per child by fight power, appearing one after
// another the first time, re-sorted when the list comes back to the top after a power change;
// and the summary of what all children add (6091101, family answer 396 kind 13).
#include <cstdint>
#include <vector>

#include "features/heirs/children/ChildRules.h"
#include "protocol/QX8_FamilyResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXActionItems.h"
#include "widgets/Controls.h"

namespace qx::features::heirs {

class ChildCardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTrigger = -1, kCardMount = 2, kPower = 3, kEntryTween = 100;
    static constexpr int32_t kGuideBase = 400000;
    // The goto template that opens the heir screen on the child "{0}".
    static constexpr int32_t kGotoText = 9021;

    ChildRecord Resp;
    Callback<void()> OnAttributeChange;

    void Init(const ChildRecord& child);
    void OnFunction(int32_t code);
    void StartCardAnimation();
    engine::Ref<QXGeneralCard> Card() const { return card_; }

  protected:
    void _OnDestroy() override;

  private:
    void bind();
    void showPower(int64_t power);
    engine::Ref<QXGeneralCard> card_;
    bool isLoading_ = false;
};

class ChildListView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60911;
    static constexpr int32_t kList = 1, kCardTemplate = 2, kSlotTemplate = 14;
    static constexpr int32_t kSummaryCode = 100;
    static constexpr float kRebindDelay = 0.15f;

    std::vector<engine::Ref<ChildCardItem>> childCardItems;
    std::vector<engine::Ref<AnimationGlueItem>> animationGlueItems;

    void _OnForceground(bool topViewerIsfullScreen) override;
    void OnFunction(int32_t code);
    bool IsNeedSort() const { return isNeedSort_; }
    // The card in a slot, none while its delay runs.
    static engine::Ref<ChildCardItem> CardOf(const engine::Ref<AnimationGlueItem>& slot);

  private:
    void firstBind(const std::vector<ChildRecord>& children);
    void rebind(const std::vector<ChildRecord>& children, bool createMissing);
    engine::Ref<ChildCardItem> putCard(const engine::Ref<AnimationGlueItem>& slot,
                                       const ChildRecord& child, bool animate);
    bool isNeedSort_ = true;
    bool isInit_ = false;
};

class ChildrenAttributeView : public QXSceneViewer<com::tolvo::messages::QX8_FamilyResponse> {
  public:
    static constexpr int32_t SceneId = 6091101;
    static constexpr int32_t kList = 1, kLabelTemplate = 2;
    static constexpr int8_t kSummaryKind = 13;
    std::vector<engine::Ref<widgets::Label>> labels;

  protected:
    void _OnInit() override;
};

void RegisterChildList();

}  // namespace qx::features::heirs
