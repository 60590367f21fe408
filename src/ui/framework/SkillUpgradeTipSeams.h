#pragma once
// What a screen outside the general screens needs from the generals' skill-upgrade tip, found on
// the object it loads (template 1600020402): a general skill now and at its next level with the
// cost, and an upgrade button that runs the owner's request.
#include <cstdint>
#include <functional>
#include <memory>

#include "protocol/QX8_GeneralSkillResponse.h"

namespace qx {

class ISkillUpgradeTip {
  public:
    static constexpr int32_t MountTemplateId = 1600020402;
    virtual ~ISkillUpgradeTip() = default;
    // Shows the skill (again after each answer); the tip's upgrade button runs `upgrade`.
    virtual void SetUpgradeSkill(
        const std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse>& skill,
        std::function<void()> upgrade) = 0;
};

}  // namespace qx
