#pragma once
// The general card share: draws a general's half-length image, potential, name and skills, waits
// until the image and the skill rows are drawn, hands the card to the SDK's share and closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_NewGeneralSkillResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::shell {

// One skill row of the card: its name and icon.
class ShareGeneralSkillRow
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_NewGeneralSkillResponse> {
  public:
    static constexpr int32_t kName = 1;
    static constexpr int32_t kIcon = 2;

  protected:
    void _OnInit() override;
};

class ShareGeneralView : public QXSceneViewer<com::tolvo::messages::QX8_GeneralResponse> {
  public:
    static constexpr int32_t SceneId = 800001;
    static constexpr int32_t kImage = 1;
    static constexpr int32_t kPotential = 2;
    static constexpr int32_t kName = 3;
    static constexpr int32_t kSkills = 10;
    static constexpr int32_t kSkillRow = 20;
    static constexpr int32_t kTitleText = 25001;
    static constexpr int32_t kBodyText = 25002;
    // An address pattern ("{0}" the general's id); empty: the card itself is shared.
    static constexpr int32_t kAddressText = 25003;
    static constexpr float kStepDelay = 0.5f;

    std::vector<engine::Ref<ShareGeneralSkillRow>> skills;
    int32_t loadCount = 0;
    std::function<void()> onFinish;

    // One awaited drawing has finished.
    void OnLoadThing();
    // Takes the card and shares it.
    void Capture();

  protected:
    void _OnInit() override;
};

void RegisterShareScreen();

}  // namespace qx::shell
