#pragma once
// The godhead screen's show page: a general's godhead groups down one side, the chosen general's
// worn godheads by body part, the one on the chosen part as a glowing model, and the bag of the
// godheads that fit. Equipping goes through the godhead pop-up.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/OutlineHighlight.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventListen.h"
#include "protocol/GeneralArtifactGroup.h"
#include "protocol/GeneralArtifactInfo.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"

namespace qx::features::generals {

namespace godheadshow {
// An "RRGGBBAA" (or "RRGGBB") colour; none for anything else.
std::optional<engine::Color> ParseRgba(const std::string& text);
}  // namespace godheadshow

using GodheadGroupPtr = std::shared_ptr<com::tolvo::messages::GeneralArtifactGroup>;

// One group of the list: 2 its name, 100 the name of its godhead on the default part.
class GodheadShowMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 2, kPartName = 100;
    GodheadGroupPtr Resp;
    std::function<void(GodheadShowMenuItem&)> OnClickItem;
    int32_t defaultPart = 0;

    void Init(const GodheadGroupPtr& d);
    void SetDefaultPart(int32_t v);
    // The selection look: the item's toggle on or off (no press).
    void SetButtonState(bool isSelect);
    bool Selected() const { return selected_; }
    // A press made in code: the toggle turns on, then the item's click runs.
    void OnToggleClick();
    void OnFunction(int32_t code);

  private:
    bool selected_ = false;
};

class GodheadShowPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ArtifactMakeResponse> {
  public:
    static constexpr int32_t TemplateId = 6812011;
    static constexpr int32_t kGroups = 1, kName = 2, kInfo = 3, kNoInfo = 4, kIcon = 5, kFight = 6,
                             kItemTemplate = 10;
    static constexpr int32_t kNoModel = 100, kRole = 101, kNothingWorn = 200, kWornName = 201,
                             kWornModel = 202, kTakeOffButton = 300, kViewButton = 301;
    // The general's half-length picture in the role display, where no model of his stands.
    static constexpr int32_t kRolePicture = 105;
    static constexpr int32_t kPartToggle = 400, kGeneralTween = 450, kPlainTween = 460,
                             kEquipTween = 500, kTakeOffTween = 501;
    static constexpr int32_t kTakeOff = 100, kView = 101, kPartBase = 500;
    static constexpr int32_t kNoGeneral = -999, kItemViews = 10;
    static constexpr int32_t kDefaultPart = 10409, kColours = 10407, kTitle = 6232;
    static constexpr int16_t kAnswer = 391;
    static constexpr float kFadeRest = 0.3f, kGlowDelay = 0.2f, kRoleScale = 3.f;

    std::vector<engine::Ref<GodheadShowMenuItem>> menuItems;
    engine::Ref<GodheadShowMenuItem> currentSelectItem;
    GodheadGroupPtr currentSelectData;
    engine::Color weaponColor = engine::Color::white();
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>> currentequipDatas;
    std::optional<int32_t> currentSelectPart;
    engine::Ref<engine::OutlineHighlight> _ho;

    void ComponentLoadFinish();
    // The host's message when the page is shown.
    void OnComponentLoadFinish(const std::string&) { ComponentLoadFinish(); }
    void OnFunction(int32_t code);
    void SetModelData(bool playAnim);
    bool IsInit() const { return _isInit; }
    // The tween group the last part change played (0: none).
    int32_t LastPartTween() const { return lastPartTween_; }

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void choose(GodheadShowMenuItem& item);
    void showGroups(const com::tolvo::messages::QX8_ArtifactMakeResponse& answer);
    void showInfo(const com::tolvo::messages::QX8_ArtifactMakeResponse& answer);
    void onBagPress(const InputPtr& in);
    void showWorn(const std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>& worn);
    std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse> worn() const;
    int32_t groupId() const { return currentSelectData ? currentSelectData->get_GroupId() : 0; }

    bool _isInit = false;
    // Set by a take-off answer, used by its own redraw only: a later part change does not
    // replay the fade.
    bool takeOffFade_ = false;
    int32_t lastPartTween_ = 0;
    uint64_t modelLoad_ = 0;
    GameEventListen bagHandler_;
};

void RegisterGodheadShow();

}  // namespace qx::features::generals
