#pragma once
// The compact result page of a bandit fight (69085): one of two side panels with the player's
// name, the result text, stars on the first panel, and the generals with their remaining HP, the
// fallen ones first. Its one button calls the opening view back and closes the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/presentation/results/LegendOfEmpireGradingGeneralItem.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::battle::presentation::results {

class FightResultView : public QXSceneViewerNoneResponse {
  public:
    using GeneralPtr = std::shared_ptr<msg::QX8_GeneralResponse>;
    static constexpr int32_t SceneId = 69085;
    static constexpr int kPanel1 = 1, kPanel2 = 2, kTexture = 3, kTextureKey = 290;
    static constexpr int kGrid1 = 150, kGrid2 = 250, kCardItem = 50;
    static constexpr int kStarBase = 300, kStars = 3;
    static constexpr int kSeqPanel1 = 2000, kSeqPanel2 = 2001;
    static constexpr int32_t kButton = 101;
    static constexpr int32_t kImages = 10017, kResultTexts = 10806;
    static constexpr float kStarDelay = 0.6f;

    std::vector<engine::Ref<LegendOfEmpireGradingGeneralItem>> gradingGeneralItems;
    std::function<void()> OnClickButton;

    void Init(int32_t state, int32_t pId, const std::string& pName,
              const std::vector<GeneralPtr>* generalList);
    void StarAnimation(int32_t count);
    void OnFunction(int32_t code);
    void OnClose() override;

  protected:
    void _OnAwake() override;
};

}  // namespace qx::battle::presentation::results
