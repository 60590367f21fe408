#pragma once
// The result of a child fight (60915): the battle field controller opens it instead of the
// ordinary result and sets the fight record. Win or loss, the winner's name and generals with
// their health left, a win's awards, and the statistics, the log, a replay and the comparison of
// the two players.
#include <cstdint>
#include <vector>

#include "battle/presentation/results/LegendOfEmpireGradingGeneralItem.h"
#include "battle/presentation/results/QXFightResultCountPage.h"
#include "battle/presentation/results/QXFightResultLogPage.h"
#include "battle/presentation/results/ResultSeams.h"
#include "protocol/RpgFightResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/AwardGrid.h"

namespace qx::features::heirs {

namespace rmsg = com::tolvo::messages;
using battle::presentation::results::IPlayerCompareView;

// Both sides of the comparison, or none when either lacks a user id.
std::optional<IPlayerCompareView::CompareDict> CompareSides(const rmsg::RpgFightResponse& fight);

class ChildFightResultView : public QXSceneViewer<rmsg::RpgFightResponse> {
  public:
    static constexpr int32_t SceneId = 60915;
    static constexpr int32_t kWin = 1, kLoss = 2, kGreyTexture = 3, kName = 4, kAwards = 6,
                             kAwardMount = 7, kCompare = 8, kCards = 10, kCardTemplate = 11,
                             kPages = 999, kWinTween = 2000, kLossTween = 2001;
    static constexpr int32_t kCountPageTemplate = 6091501, kLogPageTemplate = 6091502,
                             kCompareScreen = 69082, kResultTexts = 10806;
    static constexpr int32_t kFightView = 50106, kChildFightView = 50107;
    static constexpr int8_t kChildrenCompare = 1;

    std::vector<engine::Ref<battle::presentation::results::LegendOfEmpireGradingGeneralItem>>
        gradingGeneralItems;
    engine::Ref<battle::presentation::results::QXFightResultCountPage> resultCountPage;
    engine::Ref<battle::presentation::results::QXFightResultLogPage> resultLogPage;
    bool _isLoading = false;

    void OnFunction(int32_t code);
    void OnBack() override;

  protected:
    void _OnInit() override;

  private:
    template <class Page>
    void showPage(engine::Ref<Page>& page, int32_t templ);
    void compare();
    engine::Ref<ResourceTemplateContrl> awards_;
    bool awardsLoading_ = false;
};

void RegisterChildFightResult();

}  // namespace qx::features::heirs
