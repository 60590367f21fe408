#pragma once
// The generals' skill-upgrade tip as other screens reach it: a component beside the tip on its
// template that hands the skill and the upgrade action on to it.
#include <functional>
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/SkillUpgradeTipSeams.h"

namespace qx::features::generals {

class SkillUpgradeTipSeam : public QXRefBehaviour, public ISkillUpgradeTip {
  public:
    void SetUpgradeSkill(
        const std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse>& skill,
        std::function<void()> upgrade) override;
};

void RegisterSkillUpgradeTipSeam();

}  // namespace qx::features::generals
