#pragma once
// One general target of an operational notice: its goals with their progress, the award and
// its claim button, and the player's strongest generals as shortcuts to where they are raised.
// A goto opens the screen with the notice id as its extra id; the screen asks for the target.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralTarget.h"
#include "protocol/QX8_GeneralTargetResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/AwardGrid.h"

namespace qx::features::activity {

class GeneralTaskItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 700010201;
    static constexpr int32_t kDesc = 1, kProgress = 2, kDone = 3;
    static constexpr int32_t kPlain = 8001, kDoneDesc = 8002, kDoneProgress = 8003;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralTarget> Response;
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_GeneralTarget>& record);
};

class GeneralTaskView : public QXSceneViewer<com::tolvo::messages::QX8_GeneralTargetResponse> {
  public:
    static constexpr int32_t SceneId = 97222;
    static constexpr int32_t kAwards = 1, kGenerals = 2, kGoals = 3, kClaim = 100;
    static constexpr int32_t kCardTemplate = 100020000, kMaxShortcuts = 5, kItemDialog = 79992;
    static constexpr float kCardScale = 0.85f;
    static constexpr int32_t kNotReached = 6008, kClaimable = 6009, kClaimed = 6010;
    static constexpr int8_t kAsk = 0, kTake = 1;

    engine::Ref<ResourceTemplateContrl> contrl;
    std::vector<engine::Ref<GeneralTaskItem>> items;
    // The shortcuts placed, by general in the store's sort order.
    std::vector<engine::Ref<QXGeneralCard>> cards;
    int32_t emptyCount = kMaxShortcuts;

    void LoadEmptySite(int32_t count);
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    void ShowAward();
    void ShowGenerals();
    bool awardLoading_ = false;
    int32_t cardsAsked_ = 0;
};

void RegisterGeneralTaskView();

}  // namespace qx::features::activity
