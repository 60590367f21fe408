#pragma once
// The star result screen: the general's new star beside the old one and its attributes before and
// after. Leaving it lets the detail screen's frozen card go.
#include <cstdint>
#include <memory>
#include <optional>

#include "dispatch/StepTargets.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::generals {

class GeneralWeaponUpgradeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68050;
    static constexpr int32_t kTitle = 1, kName = 2, kStars = 3, kAttributes = 4;
    static constexpr int32_t kTitleText = 16050001, kStarsText = 16050002;
    static constexpr int32_t kAttributeText = 16050003, kAttributeTemplate = 1004;

    // The general as it was before the star request, kept by the sender of the request.
    static std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> OldGeneral;

    void Init(std::shared_ptr<com::tolvo::messages::GeneralStarResponse> star, bool dispatch);
    const std::shared_ptr<com::tolvo::messages::GeneralStarResponse>& Star() const { return star_; }
    bool Dispatches() const { return dispatch_; }

    void OnBack() override;

  protected:
    void _OnDestroy() override;

  private:
    void release();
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
