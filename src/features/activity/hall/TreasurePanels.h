#pragma once
// The treasure lottery's two panels: the point targets (awards for a number of draws, each with
// its claim) and the log of lucky winners with the lucky-hero quests below it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/LuckyHeroQuest.h"
#include "protocol/LuckyHeroResponse.h"
#include "protocol/ReceiveAwardResponse.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::activity {

using TargetPtr = std::shared_ptr<com::tolvo::messages::ReceiveAwardResponse>;
using LuckyLine = std::shared_ptr<com::tolvo::messages::LuckyHeroResponse>;
using LuckyQuest = std::shared_ptr<com::tolvo::messages::LuckyHeroQuest>;
using LuckyLines = std::shared_ptr<std::vector<LuckyLine>>;

// The winners' lines in blocks of `perBlock` lines, each without trailing white space.
std::vector<std::string> LogBlocks(const std::vector<LuckyLine>& lines, size_t perBlock);
// Claimable quests first, then open ones, then claimed ones (others last), each in received order.
std::vector<LuckyQuest> SortLuckyQuests(const std::vector<LuckyQuest>& quests);

class TreasureTargetAwardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTerm = 1, kAwards = 2, kButton = 3, kClaimed = 4;
    static constexpr int32_t kClaimText = 6009;
    static constexpr float kAwardScale = 0.6f, kSlide = 1000, kSlideSeconds = 0.2f;
    static constexpr int8_t kClaimKind = 3;

    TargetPtr Response;
    std::vector<engine::Ref<ItemData6>> rCtrl;

    void Init(const TargetPtr& entry);
    // The set fields of `entry` (text and state) over the held record.
    void UpData(const TargetPtr& entry);
    // Slides away to the right, then becomes the last row of its grid.
    void PlayGetAnimation(const std::function<void(TreasureTargetAwardItem&)>& onFinish);
    void OnFunction();
};

class TreasureTargetAwardPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kGrid = 1, kRow = 100;
    std::vector<engine::Ref<TreasureTargetAwardItem>> items;

    void Init(const std::vector<TargetPtr>& list);
    void UpdateData(const std::vector<TargetPtr>& list,
                    const std::function<void(TreasureTargetAwardItem&)>& callBack = nullptr);
    // Updates the rows and slides each updated one to the end.
    void Remove(const std::vector<TargetPtr>& list);
};

class TreasureLuckyAwardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kUser = 2, kQuest = 3, kDesc = 4, kGlow = 6, kButton = 7;
    static constexpr int8_t kClaimKind = 7;
    LuckyQuest Response;
    void Init(const LuckyQuest& quest);
    void OnFunction(int32_t code);
};

class TreasureLogPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 6009602;
    static constexpr int32_t kBlocks = 2, kBlock = 1, kQuestList = 4, kQuestRow = 3,
                             kBlocksScroll = 100, kQuestScroll = 101, kOpen = 150, kClose = 151;
    static constexpr size_t COUNT_NUM = 9;

    LuckyLines Response;
    std::vector<engine::Ref<widgets::Label>> labels;
    std::vector<engine::Ref<TreasureLuckyAwardItem>> treasureLuckyAwards;
    std::vector<LuckyQuest> luckyHeroQuests;

    void Init(const LuckyLines& lines);
    void FillText();
    // Brings the last block into view when the text runs past the clip.
    void ScrollToLastBlock();
    void Additional(const std::vector<LuckyLine>& lines);
    void OnHide(int32_t code);
    void FillAwardData(const std::shared_ptr<std::vector<LuckyQuest>>& quests);
    void ItemSort();
    void UpdateAwardData(const LuckyQuest& quest);
    // The texts of the shown blocks, for tests and the dump.
    std::vector<std::string> BlockTexts();

  protected:
    void _OnEable() override;
};

void RegisterTreasurePanels();

}  // namespace qx::features::activity
