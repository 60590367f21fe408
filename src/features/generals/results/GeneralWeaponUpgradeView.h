#pragma once
// The star result screen: the general's card before and after the star, its attributes before and
// after and the skill gained. Leaving it lets the detail screen's frozen card go.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "dispatch/StepTargets.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXAttributeDiffItem.h"

namespace qx::features::generals {

class QXGeneralIconItem;

class GeneralWeaponUpgradeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68050;
    static constexpr int32_t kBefore = 1, kAfter = 2, kStars = 3, kTitle = 7, kName = 8;
    static constexpr int32_t kRows = 10, kRowTemplate = 11, kSkill = 20, kSkillIcon = 21,
                             kSkillName = 22, kSkillNode = 23, kFrame = 102;
    // Layout numbers of the template: the node's y with and without a skill, the frame's width,
    // its heights and its collider's centres.
    static constexpr int32_t kShortY = 100, kTallY = 101, kWidth = 103, kTallHeight = 104,
                             kShortHeight = 105, kTallCentre = 106, kShortCentre = 107;
    static constexpr int32_t kSkillFormat = 7001, kIconCard = 100020000;
    static constexpr float kDelay = 0.2f;
    static constexpr int32_t kTitleText = 16050001, kStarsText = 16050002;

    // The general as it was before the star request, kept by the sender of the request.
    static std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> OldGeneral;

    void Init(std::shared_ptr<com::tolvo::messages::GeneralStarResponse> star, bool dispatch);
    const std::shared_ptr<com::tolvo::messages::GeneralStarResponse>& Star() const { return star_; }
    bool Dispatches() const { return dispatch_; }
    // The cards and rows, once the delayed fill ran.
    engine::Ref<QXGeneralIconItem> BeforeCard() const { return beforeCard_; }
    engine::Ref<QXGeneralIconItem> AfterCard() const { return afterCard_; }
    const std::vector<engine::Ref<QXAttributeDiffItem>>& Rows() const { return rows_; }
    void DelayInvoke();

    void OnBack() override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void release();
    void skillSection();
    void afterCard();
    engine::Ref<QXGeneralIconItem> beforeCard_, afterCard_;
    std::vector<engine::Ref<QXAttributeDiffItem>> rows_;
    std::shared_ptr<com::tolvo::messages::GeneralStarResponse> star_;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> before_;
    bool dispatch_ = false;
    bool released_ = false;
};

// Opens the result screen for answers 245 and the detail screen.
class GeneralWeaponUpgradeService final : public dispatch::IGeneralWeaponUpgradeView {
  public:
    void Open(dispatch::steps::StarRecord star, bool dispatch) override;
    // The general whose "before" copy is kept for its star: the one the next result is for.
    std::optional<int32_t> LastShownGeneralId() override;
};

void RegisterWeaponUpgradeView();

}  // namespace qx::features::generals
