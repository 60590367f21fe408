#pragma once
// The award popup: a dialog that plays its opening animation and then reveals the awards of a
// message one pooled item cell at a time, scrolling as rows fill, and finally shows its close
// control. The tip variant shows a ranking award with a yes/no answer.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

class RewardAniViewer : public AbstractDialogView {
  public:
    using ResourcePtr = ItemData6::ResourcePtr;

    static constexpr int32_t ComponentId = 78010;
    static constexpr int32_t OpenSound = 10009;
    // Elements: 1 cell layout, 3 close control, 4 scroll view, 5 seconds between awards, 6
    // scroll offset per frame, 7 frames of scrolling, 8 grid columns, 10 opening group, 11 group
    // after the first row, 12 message.
    static constexpr int32_t CellsElement = 1, DoneElement = 3, ScrollElement = 4, DelayElement = 5,
                             OffsetElement = 6, FramesElement = 7, ColumnsElement = 8,
                             OpenGroup = 10, OverflowGroup = 11, MessageElement = 12;

    std::vector<engine::Ref<ItemData6>> items;
    std::vector<ResourcePtr> listResponse;

    void SetListResponse(std::vector<ResourcePtr> value);
    void _OnInit() override;
    void SetReward();
    void AddAward();
    // Souls of generals lead (last found first), the others follow in order.
    void shuffle(int maxColumn);
    void OnBack() override;

  protected:
    void PlaySound();

  private:
    engine::Routine RepositionEachFrame();
    engine::Routine RevealRow(float delay, int columns, engine::Vector3 offset, int frames);
    engine::Routine RevealRest(float delay, int columns, int added, engine::Vector3 offset,
                               int frames);
    engine::Routine RevealAll(float delay);
    engine::Routine Scroll(engine::Vector3 offset, int frames);
    void ShowDone();
};

class RewardAniTip : public RewardAniViewer {
  public:
    static constexpr int32_t ComponentId = 78011;
    static constexpr int32_t RankingText = 7042, RankingShortText = 7043;
    static constexpr int32_t RankingElement = 100, RankingShortElement = 101, BarElement = 102,
                             OtherPlayerElement = 200;
    static constexpr float BarItemScale = 0.7f;

    // The counter bar under element 102, loaded on first use.
    engine::Ref<ConsumableTemplateContrl> contrl;

    void _OnInit() override;
    // 101 answers yes, 100 no; both close.
    void OnFunction(int32_t code);
    // Shows one resource in the counter bar; while the bar still loads, the latest resource wins.
    void ResoucesItem(ResourcePtr resp);

  private:
    bool contrlLoading_ = false;
    ResourcePtr pendingResource_;
};

// Component types and the close and answer handlers.
void RegisterRewardViewerComponents();

}  // namespace qx
