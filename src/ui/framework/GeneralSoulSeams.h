#pragma once
// What the soldier pages need from the general screens' own components, found on the objects
// they load (templates 1600020404, 1600020403, 1600020505): the skill-upgrade tip for a soul
// skill, the soul's consume panel, and the small tip of one skill.
#include <cstdint>
#include <functional>
#include <memory>

#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/SoulFullView.h"

namespace qx {

class ISoulSkillUpgradeTip {
  public:
    static constexpr int32_t TemplateId = 1600020404;
    virtual ~ISoulSkillUpgradeTip() = default;
    // Shows the skill at the soul's level; the tip's upgrade button runs `upgrade`.
    virtual void SetSoulSkill(
        const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulSkillResponse>& skill,
        int32_t soulLevel, std::function<void()> upgrade) = 0;
};

class IGeneralSoulConsumePanel {
  public:
    static constexpr int32_t TemplateId = 1600020403;
    virtual ~IGeneralSoulConsumePanel() = default;
    virtual void Init(const std::shared_ptr<com::tolvo::messages::SoulFullView>& view) = 0;
    virtual void Show() = 0;
};

class IMiniSkillTip {
  public:
    static constexpr int32_t TemplateId = 1600020505;
    virtual ~IMiniSkillTip() = default;
    // The skill's name, description and icon.
    virtual void SetSkillData(const com::tolvo::messages::QX8_GeneralSkillResponse& skill) = 0;
};

}  // namespace qx
